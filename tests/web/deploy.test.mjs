// Deploying a new build of the page to a static host, as a returning player sees it: the build the
// phone played comes back as the new one after one reload online, and as the new one offline after
// that; a server that answers 404 keeps the cached build playing; a worker whose page on the server
// is another build's (a copy caught half-way) does not install; a page left open that is shown
// again fetches the next build's worker, which takes over for the next load. The "updated" notice
// shows once a new build runs (artifacts/update-notice.png).
// The builds are the test's build with another version stamp in the served files (the page, the
// worker), as a deploy of changed code would be. Run through tests/web/run.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { artifacts, framesReached, launchBrowser, moreFrames, openPhone, startServer, tap } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(here, '../..', process.env.BRICKGUARD_WEB_DIR || 'build-web');
const builtId = fs.readFileSync(path.join(buildDir, 'build-id.txt'), 'utf8').trim();

let browser;
let site;

before(async () => {
  browser = await launchBrowser();
  site = fs.mkdtempSync(path.join(os.tmpdir(), 'brickguard-site-'));
});

after(async () => {
  await browser?.close();
  if (site) fs.rmSync(site, { recursive: true, force: true });
});

// Puts the page into the served folder as build `id` (null: an empty folder, every answer a 404):
// the page's files as the build made them (the precompressed copies left out), with the build id
// in index.html and sw.js replaced.
// Each deploy's files are stamped at least two seconds after the last one's: HTTP dates count whole
// seconds, and two deploys within one second would otherwise answer the browser's If-Modified-Since
// for sw.js with 304, so the new worker would never be found (a real deploy is never that quick).
let deployedAt = 0;
function deploy(id) {
  fs.rmSync(site, { recursive: true, force: true });
  fs.mkdirSync(site);
  if (id === null) return;
  for (const name of fs.readdirSync(buildDir)) {
    if (name === 'icons') {
      fs.cpSync(path.join(buildDir, name), path.join(site, name), { recursive: true });
    } else if (/\.(html|css|js|json|wasm|data|webmanifest)$/.test(name)) {
      const text = name === 'index.html' || name === 'sw.js';
      const content = fs.readFileSync(path.join(buildDir, name), text ? 'utf8' : null);
      fs.writeFileSync(path.join(site, name), text ? content.replaceAll(builtId, id) : content);
    }
  }
  deployedAt = Math.max(deployedAt + 2, Math.ceil(Date.now() / 1000));
  stampTree(site, deployedAt);
}

function stampTree(dir, seconds) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) stampTree(full, seconds);
    else fs.utimesSync(full, seconds, seconds);
  }
}

const shownBuild = (page) => page.evaluate(() => document.querySelector('meta[name="brickguard-build"]').content);

// Waits until the worker's caches are exactly [brickguard-<id>] and the page is under a worker:
// the worker of that build took over.
async function cachedBuildIs(page, id) {
  const want = `brickguard-${id}`;
  const look = () => page.evaluate(async () => ({
    caches: await caches.keys(), controlled: navigator.serviceWorker.controller !== null,
  }));
  const end = Date.now() + 30_000;
  let seen = await look();
  while (!(seen.controlled && seen.caches.length === 1 && seen.caches[0] === want) && Date.now() < end) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    seen = await look();
  }
  assert.deepEqual(seen, { caches: [want], controlled: true }, `the worker of build ${id} did not take over`);
}

// Asks for a new worker and answers how its install ended ('redundant': refused), or 'none'.
function installOfNewWorker(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing;
    if (!worker) return 'none';
    while (worker.state === 'installing') await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
    return worker.state;
  });
}

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a deployed build is served after one reload, offline after that, and to a page shown again; a half-copied one is not', { timeout: 240_000 }, async () => {
  const b = crypto.randomBytes(6).toString('hex');
  const c = crypto.randomBytes(6).toString('hex');
  const d = crypto.randomBytes(6).toString('hex');
  deploy(builtId);
  let server = await startServer(site);
  let context;
  try {
    let page;
    let errors;
    ({ context, page, errors } = await openPhone(browser, server.address));
    await framesReached(page, 5);
    await cachedBuildIs(page, builtId);
    await tap(page, 'Canvas/SkipWaveButton');  // the player starts a wave
    assert.equal(await page.evaluate(() => window.brickguard.updateNotice), undefined, 'a first visit is no update');

    // B goes up while the game runs; the next load is B, from the network, and says it was updated.
    deploy(b);
    const deployed = Date.now();
    await page.reload();
    await framesReached(page, 1);
    assert.equal(await shownBuild(page), b, 'one reload after the deploy still shows the old build');
    assert.equal(await page.evaluate(() => window.brickguard.updateNotice), true, 'no "updated" notice');
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('update-notice')).display), 'block');
    fs.mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: path.join(artifacts, 'update-notice.png') });
    await cachedBuildIs(page, b);
    console.log(`# update: the new build's worker took over ${((Date.now() - deployed) / 1000).toFixed(1)} s after the reload`);

    // A broken deploy (every answer a 404) and then no server at all: B from the cache both times.
    deploy(null);
    await page.reload();
    await framesReached(page, 1);
    assert.equal(await shownBuild(page), b, 'a 404 from the server won over the cached page');
    await server.stop();
    await page.reload();
    await framesReached(page, 1);
    assert.equal(await shownBuild(page), b, 'offline the page is not the new build');
    await moreFrames(page, 5);
    await page.waitForTimeout(5000);  // the browser's own check after a load has failed by now

    // Back online with a copy caught half-way (D's worker beside B's page): D's worker refuses to
    // install, and B stays.
    deploy(b);
    fs.writeFileSync(path.join(site, 'sw.js'), fs.readFileSync(path.join(buildDir, 'sw.js'), 'utf8').replaceAll(builtId, d));
    deployedAt += 2;
    fs.utimesSync(path.join(site, 'sw.js'), deployedAt, deployedAt);
    server = await startServer(site, server.port);
    assert.equal(await installOfNewWorker(page), 'redundant', 'a worker installed beside a page of another build');
    await cachedBuildIs(page, b);

    // C goes up whole while the page stays open; shown again, the page fetches C's worker, which
    // takes over without touching the running game, and the next load is C even offline.
    deploy(c);
    await setHidden(page, true);
    await setHidden(page, false);
    await cachedBuildIs(page, c);
    assert.equal(await shownBuild(page), b);
    await moreFrames(page, 5);
    await server.stop();
    await page.reload();
    await framesReached(page, 1);
    assert.equal(await shownBuild(page), c, 'the page shown again did not get the next build');
    assert.deepEqual(errors, []);
  } finally {
    await context?.close();
    await server.stop();
  }
});
