// Takes the phone-sized pictures in docs/shots that show the framing (docs/shots/README.md): a fresh
// start, a full backpack and the sell point on the phone, then a small phone, a phone lying on its side
// and a desktop window. The character is steered by touch on the joystick, as a player does.
//   BRICKGUARD_WEB_URL=http://127.0.0.1:PORT/ node tests/web/shots.mjs [out-dir]
// (scripts/web --no-build --port PORT serves build-web/).
import path from 'node:path';

import { framesReached, launchBrowser, moreFrames, openPhone, pageUrl, phone } from './browser.mjs';

const out = path.resolve(process.argv[2] || 'docs/shots');
const browser = await launchBrowser();

async function centre(page, objectPath) {
  const { rect } = await page.evaluate((p) => window.brickguard.query(p), objectPath);
  return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
}

// Holds the stick pushed (dx, dy) CSS pixels until the character's coordinate `axis` (0 x, 2 z)
// passes `until`.
async function walk(page, cdp, dx, dy, axis, until) {
  const stick = await centre(page, 'Canvas/Joystick');
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ ...stick, id: 2 }]);
  for (let k = 1; k <= 4; ++k) await touch('touchMove', [{ x: stick.x + dx * k / 4, y: stick.y + dy * k / 4, id: 2 }]);
  await page.waitForFunction(([a, v, up]) => {
    const p = window.brickguard.query('Player').position[a];
    return up ? p >= v : p <= v;
  }, [axis, until, dx > 0 || dy < 0], { timeout: 120_000 });
  await touch('touchEnd', []);
  await moreFrames(page);
  if (process.env.SHOTS_TRACE) console.log('at', (await page.evaluate(() => window.brickguard.query('Player'))).position.map((v) => v.toFixed(2)));
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(out, name), scale: 'css' });
  console.log(`wrote ${path.join(out, name)}`);
}

try {
  {
    const { context, page } = await openPhone(browser);
    await framesReached(page, 20);
    await shot(page, 'start.png');
    const cdp = await context.newCDPSession(page);
    // The lower field: three lines of four bricks at z -1.4, -2.5 and -3.6, x -9 to -5.6.
    await walk(page, cdp, 0, -18, 2, -1.4);
    await walk(page, cdp, -18, 0, 0, -9.6);
    await walk(page, cdp, 0, 18, 2, -2.5);
    await walk(page, cdp, 18, 0, 0, -5.0);
    await walk(page, cdp, 0, 18, 2, -3.6);
    await walk(page, cdp, -18, 0, 0, -9.6);
    // A step up the screen: the character turns its back, and the stack, to the camera.
    await walk(page, cdp, 0, -18, 2, -4.3);
    await moreFrames(page, 20);
    await shot(page, 'full-backpack.png');
    // To the sell zone at the table's left end, (7.15, 1.5).
    await walk(page, cdp, 18, 0, 0, 7.15);
    await walk(page, cdp, 0, -18, 2, 1.5);
    await page.waitForTimeout(1500);
    await shot(page, 'sell-point.png');
    await context.close();
  }
  for (const [name, options] of [
    ['phone-360x640.png', { ...phone, viewport: { width: 360, height: 640 } }],
    ['landscape-915x412.png', { ...phone, viewport: { width: 915, height: 412 } }],
    ['desktop-1280x800.png', { viewport: { width: 1280, height: 800 } }],
  ]) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    await page.goto(pageUrl);
    await framesReached(page, 20);
    await shot(page, name);
    await context.close();
  }
} finally {
  await browser.close();
}
