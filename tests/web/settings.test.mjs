// The settings window in a phone-sized Chromium: the shadows and sound switches survive a reload of
// the page (saved progress in the browser), the window's restart starts the game again from wave 1 with no
// money, and a browser that keeps no storage still plays and says so once.
// Run through tests/web/run (BRICKGUARD_WEB_URL, CHROMIUM).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { artifacts, framesReached, launchBrowser, moreFrames, openPhone, pageUrl, phone, tap } from './browser.mjs';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

const dump = (page) => page.evaluate(() => window.brickguard.dump());
const shadowLabel = 'Canvas/SettingsWindow/Panel/ShadowsToggle/Value';
const soundLabel = 'Canvas/SettingsWindow/Panel/SoundToggle/Value';
const vibrationLabel = 'Canvas/SettingsWindow/Panel/VibrationToggle/Value';
const stats = (page) => page.evaluate(() => window.brickguard.stats());

test('shadows and sound stay off over a reload, and restart starts again from wave 1 with no money', async () => {
  const { context, page, errors } = await openPhone(browser);
  try {
    await framesReached(page, 5);
    await tap(page, 'Canvas/SettingsButton');
    const first = (await dump(page)).labels[shadowLabel];
    await tap(page, 'Canvas/SettingsWindow/Panel/ShadowsToggle');
    const switched = first === 'ON' ? 'OFF' : 'ON';
    assert.equal((await dump(page)).labels[shadowLabel], switched);
    // Leave shadows off for the reload whichever way the page started.
    if (switched === 'ON') await tap(page, 'Canvas/SettingsWindow/Panel/ShadowsToggle');
    assert.equal((await dump(page)).store.IsShadow, 0);
    // Sound and vibration start on (a fresh page has no saved key); the sound goes off.
    const fresh = await dump(page);
    assert.equal(fresh.labels[soundLabel], 'ON');
    assert.equal(fresh.labels[vibrationLabel], 'ON');
    assert.equal(fresh.store.IsSound, undefined);
    const sound = await stats(page);
    assert.equal(sound.sound, true);
    assert.match(sound.audio, /^(OpenAL|silent)/);
    fs.mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: path.join(artifacts, 'settings.png') });
    await tap(page, 'Canvas/SettingsWindow/Panel/SoundToggle');
    assert.equal((await dump(page)).labels[soundLabel], 'OFF');
    assert.equal((await dump(page)).store.IsSound, 0);
    assert.equal((await stats(page)).sound, false);

    await page.reload();
    await framesReached(page, 5);
    const reloaded = await dump(page);
    assert.equal(reloaded.labels[shadowLabel], 'OFF');
    assert.equal(reloaded.store.IsShadow, 0);
    assert.equal(reloaded.labels[soundLabel], 'OFF');
    assert.equal(reloaded.store.IsSound, 0);
    assert.equal(reloaded.labels[vibrationLabel], 'ON');
    assert.equal((await stats(page)).sound, false);

    await tap(page, 'Canvas/SettingsButton');
    await tap(page, 'Canvas/SettingsWindow/Panel/RestartButton');
    // It asks first; the picture of the question goes with the others.
    assert.equal((await page.evaluate(() => window.brickguard.query('Canvas/RestartQuestion'))).active, true);
    await page.screenshot({ path: path.join(artifacts, 'restart-question.png') });
    await tap(page, 'Canvas/RestartQuestion/Panel/Yes');
    await moreFrames(page, 10);
    const restarted = await dump(page);
    assert.equal(restarted.store.CurrentWave, 1);
    assert.equal(restarted.store.CurrentMoney, 0);
    assert.equal(restarted.labels['Canvas/Wave/Label'], 'Wave 1');
    assert.equal(restarted.labels[shadowLabel], 'OFF');  // the restart keeps the settings
    assert.equal(restarted.labels[soundLabel], 'OFF');
    // A fresh scene: the window it was pressed in is closed again.
    assert.equal((await page.evaluate(() => window.brickguard.query('Canvas/SettingsWindow'))).active, false);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('without storage the game plays on and says once, without blocking touches, that progress is not kept', async () => {
  const noticeOf = (page) => page.evaluate(() => {
    const n = document.getElementById('storage-notice');
    const r = n.getBoundingClientRect();
    return { hidden: n.hidden, text: n.textContent, x: r.left + r.width / 2, y: r.top + r.height / 2,
             pointerEvents: getComputedStyle(n).pointerEvents };
  });

  const normal = await browser.newContext(phone);
  try {
    const page = await normal.newPage();
    await page.goto(pageUrl);
    await framesReached(page, 5);
    assert.equal((await noticeOf(page)).hidden, true, 'a notice although the browser keeps storage');
  } finally {
    await normal.close();
  }

  const blocked = await browser.newContext(phone);
  await blocked.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', {
      configurable: true,
      get() { throw new DOMException('storage is blocked', 'SecurityError'); },
    });
  });
  try {
    const page = await blocked.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(pageUrl);
    await framesReached(page, 5);
    const notice = await noticeOf(page);
    assert.equal(notice.hidden, false);
    assert.match(notice.text, /will not be kept/);
    assert.equal(notice.pointerEvents, 'none');
    fs.mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: path.join(artifacts, 'storage-notice.png') });
    // A touch on the notice reaches the game.
    const before = await page.evaluate(() => window.brickguard.pointerEvents());
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: notice.x, y: notice.y, id: 3 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await moreFrames(page, 5);
    assert.equal(await page.evaluate(() => window.brickguard.pointerEvents()) - before, 2);
    // Play goes on from memory: a switched setting holds for this visit.
    await tap(page, 'Canvas/SettingsButton');
    await tap(page, 'Canvas/SettingsWindow/Panel/ShadowsToggle');
    const dumped = await dump(page);
    assert.equal(dumped.store.IsShadow, dumped.labels[shadowLabel] === 'ON' ? 1 : 0);
    assert.deepEqual(errors, []);
  } finally {
    await blocked.close();
  }
});
