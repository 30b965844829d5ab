// The page with ?bot in a phone-sized Chromium: the autoplay bot plays a fresh game for a minute through
// the page's pointer queue, with no error, on a store of its own: the player's saved progress and
// analytics outbox are neither read nor changed. The test prints the frame times it saw.
// Run through tests/web/run (BRICKGUARD_WEB_URL, CHROMIUM).
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { artifacts, framesReached, launchBrowser, pageUrl, phone } from './browser.mjs';
const playSeconds = 60;

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// A player's game in the browser: wave 3, money to spend, one event not sent yet.
const saved = {
  'brickguard.IsWallTutorialCompliete': '1',
  'brickguard.CurrentWave': '3',
  'brickguard.CurrentMoney': '100',
  'brickguard-analytics': JSON.stringify({ next: 8, dropped: 0, events: [[7, '{"event": "level_start", "params": {"level_number": 3}}']] }),
};

test('the bot plays a fresh game for a minute with no error, leaving the player\'s game alone', { timeout: (playSeconds + 60) * 1000 }, async () => {
  const context = await browser.newContext(phone);
  await context.addInitScript((entries) => {
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, saved);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  try {
    const url = new URL(pageUrl);
    url.searchParams.set('bot', '');
    await page.goto(url.toString());
    await framesReached(page, 5);
    assert.deepEqual((await page.evaluate(() => window.brickguard.dump())).store, {}, 'the bot did not start a fresh game');

    // Every frame's time for the minute, read in the page so the test's own round trips do not thin it.
    const frameMs = await page.evaluate((seconds) => new Promise((resolve) => {
      const times = [];
      let lastFrame = window.brickguard.frames();
      const end = performance.now() + seconds * 1000;
      const look = () => {
        const s = window.brickguard.stats();
        if (s.frames !== lastFrame) {
          times.push(s.frameMs);
          lastFrame = s.frames;
        }
        if (performance.now() < end) requestAnimationFrame(look); else resolve(times);
      };
      requestAnimationFrame(look);
    }), playSeconds);

    const state = await page.evaluate(() => window.brickguard.dump());
    const stats = await page.evaluate(() => window.brickguard.stats());
    await page.screenshot({ path: path.join(artifacts, 'bot-minute.png') });
    const sorted = [...frameMs].sort((a, b) => a - b);
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    console.log(`bot minute: ${sorted.length} frames (${(sorted.length / playSeconds).toFixed(1)} fps), frame time ` +
      `median ${at(0.5).toFixed(2)} ms, p95 ${at(0.95).toFixed(2)} ms, max ${sorted[sorted.length - 1].toFixed(2)} ms; ` +
      `wave ${state.store.CurrentWave ?? 1}, money ${state.store.CurrentMoney ?? 0}, bot ${stats.bot}`);

    assert.deepEqual(errors, []);
    assert.equal(state.errors, 0);
    assert.ok(stats.bot, 'the bot is not playing');
    assert.ok(sorted.length > 0, 'no frame ran');
    // Nothing comes until the tutorial wall is repaired: the bot gathered, carried and laid bricks.
    assert.equal(state.store.IsWallTutorialCompliete, 1, 'the bot did not get through the wall tutorial');
    const storage = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
    assert.deepEqual(storage, saved, 'the bot changed the player\'s saved game or outbox');
  } finally {
    await context.close();
  }
});
