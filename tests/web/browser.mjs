// What the browser tests share: the phone they run on, the browser, and waiting on and touching the
// game through window.brickguard. Run through tests/web/run (BRICKGUARD_WEB_URL, CHROMIUM).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

export const pageUrl = process.env.BRICKGUARD_WEB_URL;
const here = path.dirname(fileURLToPath(import.meta.url));
export const artifacts = path.join(here, 'artifacts');
// The shape of most phones sold today (about 9:20).
export const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// The system's Chromium, headless, drawing with SwiftShader.
export async function launchBrowser() {
  assert.ok(pageUrl, 'BRICKGUARD_WEB_URL is not set: run tests/web/run');
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
}

// Waits until the page has rendered `count` frames in all, or shows its error screen.
export async function framesReached(page, count) {
  await page.waitForFunction(
    (n) => window.brickguard && (window.brickguard.error || (window.brickguard.frames && window.brickguard.frames() >= n)),
    count, { timeout: 30_000 });
  assert.equal(await page.evaluate(() => window.brickguard.error), undefined, 'the page shows its error screen');
}

export async function moreFrames(page, count = 3) {
  await framesReached(page, (await page.evaluate(() => window.brickguard.frames())) + count);
}

// A phone of the shape most sold today (about 9:20).
export const tallPhone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true };

// A fresh phone (its own context, `device` or the default phone) on `address`, collecting the page's
// uncaught errors. `storage` (key → value) is in localStorage before the page's own code runs, at
// every load.
export async function openPhone(browser, address = pageUrl, { storage, device = phone } = {}) {
  const context = await browser.newContext(device);
  if (storage) {
    await context.addInitScript((entries) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, storage);
  }
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(address);
  return { context, page, errors };
}

// A finger's tap in the middle of a UI object, as a player gives it; then a few frames for it to act.
export async function tap(page, objectPath, frames = 5) {
  const found = await page.evaluate((p) => window.brickguard.query(p), objectPath);
  assert.ok(found?.rect, `no UI object at ${objectPath}`);
  assert.ok(found.active, `${objectPath} is not shown`);
  const { left, top, width, height } = found.rect;
  const cdp = await page.context().newCDPSession(page);
  const point = { x: left + width / 2, y: top + height / 2, id: 1 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await moreFrames(page, frames);
}

// scripts/web serving `dir` on its own (port 0: a free one), so that a test can stop it under the
// page, and start it again on the same port (the same origin: the page's storage and worker stay).
export async function startServer(dir, port = 0) {
  const server = spawn('python3', [path.join(here, '../../scripts/web'), '--dir', dir, '--port', String(port)],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const orphanGuard = () => server.kill();
  process.once('exit', orphanGuard);
  const address = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(out);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server exited (${code})`)));
  });
  return { address, port: Number(new URL(address).port), stop: () => new Promise((resolve) => {
    process.removeListener('exit', orphanGuard);
    if (server.exitCode !== null || server.signalCode !== null) return resolve();
    server.once('exit', resolve);
    server.kill();
  }) };
}
