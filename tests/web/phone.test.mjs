// The web page in a phone-sized, touch-enabled Chromium: it starts and draws, touches reach the
// game exactly once each, hiding the page pauses it and lets go of held fingers, the canvas follows
// the window, the mouse works in a desktop window, a scene that does not load shows the error
// screen, the stress scene (?stress) holds its state, the turrets fight a wave on their own (with a
// burst of screenshots of it), and after one visit the page plays with the server gone.
// Run through tests/web/run, which serves the build and sets BRICKGUARD_WEB_URL, BRICKGUARD_WEB_DIR
// and CHROMIUM. Fails when the gzip download passes its budget; prints it (with brotli beside it), the
// time to the first frame and the CPU frame times of the main and the stress scene (figures, not checks).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { artifacts, framesReached, launchBrowser, moreFrames, openPhone, pageUrl, phone, startServer } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const buildDir = path.resolve(root, process.env.BRICKGUARD_WEB_DIR || 'build-web');
const figures = [];

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  for (const line of figures) console.log(`# ${line}`);
});

// What a phone downloads on its first visit: the build's compressed copies, which scripts/web sends.
const downloadBudgetKB = 450;

test('the download stays within its budget', () => {
  const files = ['brickguard.wasm', 'brickguard.js', 'brickguard.data'];
  const sized = (suffix) => files.map((f) => [f, fs.statSync(path.join(buildDir, f + suffix)).size]);
  const line = (sizes) => `${sizes.map(([f, n]) => `${f} ${kb(n)}`).join(' + ')} = ${kb(sum(sizes))}`;
  const gzip = sized('.gz');
  const brotli = sized('.br');
  figures.unshift(`web download: gzip ${line(gzip)} (budget ${downloadBudgetKB} KB); brotli ${line(brotli)}`);
  for (const f of files) {
    const original = fs.readFileSync(path.join(buildDir, f));
    assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(buildDir, `${f}.gz`))).equals(original), `${f}.gz is stale`);
    assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(buildDir, `${f}.br`))).equals(original),
      `${f}.br is stale`);
  }
  assert.ok(sum(gzip) <= downloadBudgetKB * 1024, `the gzip download is ${kb(sum(gzip))}, over ${downloadBudgetKB} KB`);
});

function sum(sizes) {
  return sizes.reduce((total, [, n]) => total + n, 0);
}

function kb(bytes) {
  return `${(bytes / 1024).toFixed(1)} KB`;
}

// Distinct colours of a PNG, decoded by the browser itself.
async function distinctColours(context, png) {
  const scratch = await context.newPage();
  try {
    return await scratch.evaluate(async (b64) => {
      const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
      const bitmap = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const pixels = new Uint32Array(g.getImageData(0, 0, bitmap.width, bitmap.height).data.buffer);
      return new Set(pixels).size;
    }, png.toString('base64'));
  } finally {
    await scratch.close();
  }
}

describe('on a phone', () => {
  let context;
  let page;
  let errors;

  before(async () => {
    ({ context, page, errors } = await openPhone(browser));
    await framesReached(page, 1);
    const firstFrameMs = await page.evaluate(() => window.brickguard.firstFrameMs);
    figures.push(`first frame ${firstFrameMs.toFixed(0)} ms after navigation (cold cache; target 1000 ms on an idle machine)`);
  });

  after(async () => {
    await context?.close();
  });

  test('starts, fills the screen at full resolution and draws the scene', async () => {
    await moreFrames(page, 10);
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height,
               loading: getComputedStyle(document.getElementById('loading')).display };
    });
    const { width, height } = phone.viewport;
    assert.deepEqual(layout, { width: width * 3, height: height * 3, cssWidth: width, cssHeight: height, loading: 'none' });

    fs.mkdirSync(artifacts, { recursive: true });
    const shot = await page.screenshot({ path: path.join(artifacts, 'phone.png') });
    const colours = await distinctColours(context, shot);
    assert.ok(colours >= 16, `the screen shows ${colours} colour(s): nothing is drawn but the clear colour`);

    const stats = await page.evaluate(() => window.brickguard.stats());
    figures.push(`renderer: ${stats.drawCalls} draw calls, ${stats.triangles} triangles, ` +
      `${stats.renderMs.toFixed(1)} ms render / ${stats.frameMs.toFixed(1)} ms frame CPU (swiftshader)`);
    assert.deepEqual(errors, []);
  });

  test('each touch reaches the game once, and a drag moves the joystick', async () => {
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const pointerEvents = () => page.evaluate(() => window.brickguard.pointerEvents());

    // A tap: one down and one up, and no emulated mouse click after it.
    let before = await pointerEvents();
    await touch('touchStart', [{ x: 195, y: 700, id: 1 }]);
    await touch('touchEnd', []);
    await moreFrames(page);
    assert.equal(await pointerEvents() - before, 2);

    const joystick = await page.evaluate(() => window.brickguard.query('Canvas/Joystick'));
    const parts = await joystickParts(page);
    const pose = () => joystickPose(page, parts);

    const rect = joystick?.rect ?? { left: 0, top: 422, width: 390, height: 422 };
    const x = rect.left + rect.width / 2;
    const y = rect.top + rect.height / 2;
    const rest = await pose();
    before = await pointerEvents();
    await touch('touchStart', [{ x, y, id: 7 }]);
    for (let step = 1; step <= 5; ++step) await touch('touchMove', [{ x: x + 12 * step, y: y - 12 * step, id: 7 }]);
    await moreFrames(page);
    const held = await pose();
    await touch('touchEnd', []);
    await moreFrames(page);
    assert.equal(await pointerEvents() - before, 7, 'down, five drags and up');

    if (joystick) {
      assert.notDeepEqual(held, rest, 'the joystick did not follow the drag');
      assert.deepEqual(await pose(), rest, 'the joystick did not return to rest when the finger lifted');
    }
    assert.deepEqual(errors, []);
  });

  test('dragging the joystick upward walks the character along world +z', async () => {
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const player = () => page.evaluate(() => window.brickguard.query('Player'));
    const start = await player();
    assert.ok(start, 'the scene has no Player');
    const { rect } = (await page.evaluate(() => window.brickguard.query('Canvas/Joystick'))) ??
      { rect: { left: 0, top: 422, width: 390, height: 422 } };
    const x = rect.left + rect.width / 2;
    const y = rect.top + rect.height / 2;
    await touch('touchStart', [{ x, y, id: 5 }]);
    for (let step = 1; step <= 4; ++step) await touch('touchMove', [{ x, y: y - 15 * step, id: 5 }]);
    await moreFrames(page, 8);
    const walked = await player();
    fs.mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: path.join(artifacts, 'phone-walk.png') });
    await touch('touchEnd', []);
    await moreFrames(page);
    const dx = walked.position[0] - start.position[0];
    const dz = walked.position[2] - start.position[2];
    assert.ok(dz > 1, `the character moved ${dz.toFixed(2)} along +z`);
    assert.ok(Math.abs(dx) < 0.2 * dz, `the character drifted ${dx.toFixed(2)} sideways`);
    figures.push(`joystick up: the character walked ${dz.toFixed(2)} along +z`);
    assert.deepEqual(errors, []);
  });

  test('hiding the page stops the frames and lets go of a held finger', async () => {
    const parts = await joystickParts(page);
    const { rect } = (await page.evaluate(() => window.brickguard.query('Canvas/Joystick'))) ??
      { rect: { left: 0, top: 422, width: 390, height: 422 } };
    const x = rect.left + rect.width / 2;
    const y = rect.top + rect.height / 2;
    const rest = await joystickPose(page, parts);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 3 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + 50, y, id: 3 }] });
    await moreFrames(page);
    const before = await page.evaluate(() => window.brickguard.pointerEvents());

    // The phone switches apps with the finger still down: no touchend ever comes.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    try {
      const frames = await page.evaluate(() => window.brickguard.frames());
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
      assert.equal(await page.evaluate(() => window.brickguard.frames()), frames, 'frames ran while hidden');
      assert.equal(await page.evaluate(() => window.brickguard.pointerEvents()) - before, 1, 'one lift for the held finger');
    } finally {
      await setHidden(false);
    }
    await moreFrames(page);
    assert.deepEqual(await joystickPose(page, parts), rest, 'the joystick stayed held');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await moreFrames(page);
    assert.equal(await page.evaluate(() => window.brickguard.pointerEvents()) - before, 1, 'the touchend after the release is not a second lift');
  });

  test('the drawing buffer follows the window, held either way', async () => {
    await page.setViewportSize({ width: 915, height: 412 });
    await moreFrames(page);
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, css: [r.width, r.height], expected: [Math.round(r.width * 3), Math.round(r.height * 3)] };
    });
    assert.deepEqual([layout.width, layout.height], layout.expected);
    assert.deepEqual(layout.css, [915, 412], 'the game fills a phone lying on its side');
    await page.setViewportSize(phone.viewport);
  });
});

// Anchored positions of the joystick's UI objects, or [] when the scene has no joystick.
async function joystickParts(page) {
  if (!(await page.evaluate(() => window.brickguard.query('Canvas/Joystick')))) return [];
  return Object.keys((await page.evaluate(() => window.brickguard.dump())).objects)
    .filter((p) => p === 'Canvas/Joystick' || p.startsWith('Canvas/Joystick/'));
}

function joystickPose(page, parts) {
  return page.evaluate((paths) => paths.map((p) => window.brickguard.query(p)?.anchoredPosition ?? null), parts);
}

test('on a desktop the mouse drives the joystick, the game filling the window', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  try {
    const page = await context.newPage();
    await page.goto(pageUrl);
    await framesReached(page, 1);
    const parts = await joystickParts(page);
    if (!parts.length) return;
    const { rect } = await page.evaluate(() => window.brickguard.query('Canvas/Joystick'));
    assert.ok(rect.width > 1000, 'the joystick spans a wide window');
    const x = rect.left + rect.width / 2;
    const y = rect.top + rect.height / 2;
    const rest = await joystickPose(page, parts);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 40, y - 40, { steps: 4 });
    await moreFrames(page);
    assert.notDeepEqual(await joystickPose(page, parts), rest, 'the joystick did not follow the mouse');
    await page.mouse.up();
    await moreFrames(page);
    assert.deepEqual(await joystickPose(page, parts), rest);
  } finally {
    await context.close();
  }
});

// The keys of the desktop program work on the page too: W walks up the screen (world +z), the arrow
// keys and WASD alike, and the character stops when they are let go.
test('on a desktop W/A/S/D and the arrow keys walk the character', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  try {
    const page = await context.newPage();
    await page.goto(pageUrl);
    await framesReached(page, 5);
    const at = async () => (await page.evaluate(() => window.brickguard.query('Player'))).position;
    for (const [key, axis, sign] of [['w', 2, 1], ['ArrowRight', 0, 1], ['s', 2, -1], ['ArrowLeft', 0, -1]]) {
      const before = await at();
      await page.keyboard.down(key);
      await moreFrames(page, 8);
      await page.keyboard.up(key);
      await moreFrames(page, 3);
      const moved = (await at())[axis] - before[axis];
      assert.ok(sign * moved > 0.3, `${key} moved the character by ${moved} along axis ${axis}`);
      const still = await at();
      await moreFrames(page, 4);
      assert.ok(Math.abs((await at())[axis] - still[axis]) < 0.05, `${key} let go, the character walks on`);
    }
  } finally {
    await context.close();
  }
});

test('a phone whose drawing buffer has the reference size (360 x 640 at 3x) gets it', async () => {
  // The screen record starts at 1080 x 1920: the canvas must be sized all the same.
  const context = await browser.newContext({ ...phone, viewport: { width: 360, height: 640 } });
  try {
    const page = await context.newPage();
    await page.goto(pageUrl);
    await framesReached(page, 2);
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(size, [1080, 1920]);
  } finally {
    await context.close();
  }
});

test('a scene that does not load shows the error screen', async () => {
  const { context, page } = await openPhone(browser, `${pageUrl}?scene=scenes/missing.scene.json`);
  try {
    await page.waitForFunction(() => window.brickguard && window.brickguard.error, null, { timeout: 30_000 });
    const screen = await page.evaluate(() => ({
      visible: !document.getElementById('error').hidden,
      text: document.querySelector('#error pre').textContent,
      exitCode: window.brickguard.exitCode,
      frames: window.brickguard.frames(),
    }));
    assert.equal(screen.visible, true);
    assert.match(screen.text, /missing\.scene\.json/);
    assert.equal(screen.exitCode, 1);
    assert.equal(screen.frames, 0);
  } finally {
    await context.close();
  }
});

test('an address naming a file outside the assets opens the game\'s scene, nothing else', async () => {
  for (const scene of ['/dev/tty', '/dev/urandom', '../index.html', 'scenes/../../sw.js']) {
    const { context, page, errors } = await openPhone(browser, `${pageUrl}?scene=${encodeURIComponent(scene)}`);
    const dialogs = [];
    page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
    try {
      await framesReached(page, 3);
      assert.ok(await page.evaluate(() => window.brickguard.query('Canvas')), `${scene}: the game's scene is not shown`);
      assert.deepEqual(dialogs, [], `${scene}: the page opened a dialog`);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});

test('the stress scene holds its crowd and bullet stream, and its frame time is printed', async () => {
  // The frame benchmark's stress state on this browser: the figure sits beside the others; the
  // checks are only that the page entered the state and kept it.
  const { context, page, errors } = await openPhone(browser, `${pageUrl}?stress`);
  try {
    await framesReached(page, 1);
    await page.waitForFunction(() => {
      const s = window.brickguard.stress && window.brickguard.stress();
      return window.brickguard.error || (s && s.bullets >= 90 && s.attacking >= 40);
    }, null, { timeout: 60_000 });
    assert.equal(await page.evaluate(() => window.brickguard.error), undefined, 'the page shows its error screen');
    const samples = [];
    for (let i = 0; i < 30; ++i) {
      await moreFrames(page, 1);
      samples.push(await page.evaluate(() => window.brickguard.stats()));
    }
    // The game's frame alone, 60 Hz frames back to back without drawing, as the native benchmark runs it.
    const timed = [];
    for (let i = 0; i < 11; ++i) timed.push(await page.evaluate(() => window.brickguard.timeStressFrames(20)));
    timed.sort((a, b) => a - b);
    assert.ok(timed[0] > 0, 'the stress frames could not be timed');
    const counts = await page.evaluate(() => window.brickguard.stress());
    assert.equal(counts.enemies, 300);
    assert.ok(counts.bullets >= 90, `${counts.bullets} bullets in flight`);
    assert.equal(counts.inside, 0, 'enemies got behind the walls');
    fs.mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: path.join(artifacts, 'stress.png') });
    const median = (key) => samples.map((s) => s[key]).sort((a, b) => a - b)[samples.length >> 1];
    figures.push(`stress scene (${counts.enemies} enemies, ${counts.attacking} at the walls, ${counts.bullets} ` +
      `bullets in flight, ${counts.bricks} bricks): frame CPU ${median('frameMs').toFixed(1)} ms, of it simulation ` +
      `${median('simulationMs').toFixed(1)} ms and render ${median('renderMs').toFixed(1)} ms (median of ` +
      `${samples.length} frames, swiftshader); the game's frame alone at 60 Hz, nothing drawn: ` +
      `${timed[5].toFixed(2)} ms, fastest ${timed[0].toFixed(2)} ms (11 runs of 20 frames; natively ` +
      'BM_FramePass/stress/300)');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the turrets fight a wave on their own, and the fight is on screen', async () => {
  // Wave 8 for a player some way in (the walls four upgrades up): START, the character walks straight
  // up to stand inside the top wall, where the wave comes in, and does nothing more.
  // Kills pay, so the money rises. A burst of screenshots catches the enemies at and through the
  // wall, tracers and muzzle flashes (artifacts/turrets-NN.png, for the eye).
  const { context, page, errors } = await openPhone(browser, pageUrl, {
    storage: {
      'brickguard.IsWallTutorialCompliete': '1', 'brickguard.CurrentWave': '8', 'brickguard.UpgradeValueId_4': '4',
    },
  });
  try {
    await framesReached(page, 5);
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const centre = async (objectPath) => {
      const { rect } = await page.evaluate((p) => window.brickguard.query(p), objectPath);
      return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
    };
    const start = await centre('Canvas/SkipWaveButton');
    await touch('touchStart', [{ ...start, id: 1 }]);
    await touch('touchEnd', []);
    await moreFrames(page);
    const stick = await centre('Canvas/Joystick');
    // Holds the stick pushed (dx, dy) until the character's coordinate `axis` passes `until`.
    const walk = async (dx, dy, axis, until) => {
      await touch('touchStart', [{ ...stick, id: 2 }]);
      for (let k = 1; k <= 4; ++k) await touch('touchMove', [{ x: stick.x + dx * k / 4, y: stick.y + dy * k / 4, id: 2 }]);
      await page.waitForFunction(([a, v, up]) => {
        const p = window.brickguard.query('Player').position[a];
        return up ? p >= v : p <= v;
      }, [axis, until, dx > 0 || dy < 0], { timeout: 30_000 });
      await touch('touchEnd', []);
      await moreFrames(page);
    };
    // Up the middle, between the field pads and the sell point. Frames are slow here, so the walk
    // may overshoot by a unit or two.
    await walk(0, -60, 2, 13);
    const money = () => page.evaluate(() => Number(window.brickguard.dump().labels['Canvas/Money/Text']));
    const before = await money();
    fs.mkdirSync(artifacts, { recursive: true });
    for (let i = 0; i < 32; ++i) {
      await page.waitForTimeout(250);
      await page.screenshot({ path: path.join(artifacts, `turrets-${String(i).padStart(2, '0')}.png`) });
    }
    assert.ok(await money() > before, 'no kill paid while the turrets fought the wave');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('after one visit the page plays offline', async () => {
  const server = await startServer(buildDir);
  let context;
  try {
    let page;
    ({ context, page } = await openPhone(browser, server.address));
    await framesReached(page, 1);
    const buildId = fs.readFileSync(path.join(buildDir, 'build-id.txt'), 'utf8').trim();
    const cached = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const entries = names.length ? (await (await caches.open(names[0])).keys()).length : 0;
      return { names, entries };
    });
    assert.deepEqual(cached.names, [`brickguard-${buildId}`]);
    assert.equal(cached.entries, 12);  // the page, its 10 files and analytics.json

    await server.stop();
    await page.reload();
    await framesReached(page, 1);
  } finally {
    await context?.close();
    await server.stop();
  }
});
