// Two tabs of the page in one phone browser: the first plays a wave; the second says the game is
// open elsewhere, starts nothing and writes nothing to localStorage, so the progress keys and the
// analytics outbox stay the first tab's; once the first tab is closed the second plays on from them
// by itself (artifacts/open-elsewhere.png). Run through tests/web/run.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { artifacts, framesReached, launchBrowser, moreFrames, pageUrl, phone, tap } from './browser.mjs';

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// The progress store's keys as the page's storage holds them, with their numbers.
function storedProgress(page) {
  return page.evaluate(() => Object.fromEntries(Object.keys(localStorage).filter((k) => k.startsWith('brickguard.'))
    .sort().map((k) => [k.slice('brickguard.'.length), Number(localStorage.getItem(k))])));
}

test('a second tab is told the game is open elsewhere, writes nothing, and plays on once the first closes', { timeout: 240_000 }, async () => {
  // A player past the wall tutorial at wave 1 (the turrets alone win it; later waves break an idle
  // player's wall), put in storage once: later loads find what the tabs saved.
  const context = await browser.newContext(phone);
  await context.addInitScript(() => {
    if (localStorage.getItem('test.saved') !== null) return;
    localStorage.setItem('test.saved', '1');
    localStorage.setItem('brickguard.IsWallTutorialCompliete', '1');
    localStorage.setItem('brickguard.CurrentWave', '1');
    localStorage.setItem('brickguard.CurrentMoney', '40');
  });
  const errors = [];
  try {
    const first = await context.newPage();
    first.on('pageerror', (e) => errors.push(String(e)));
    await first.goto(pageUrl);
    await framesReached(first, 5);
    await tap(first, 'Canvas/SkipWaveButton');  // wave 1 starts; the turrets fight it

    // Every storage write the second tab makes, from before its own scripts run.
    const second = await context.newPage();
    second.on('pageerror', (e) => errors.push(String(e)));
    await second.addInitScript(() => {
      window.storageWrites = [];
      for (const name of ['setItem', 'removeItem', 'clear']) {
        const original = Storage.prototype[name];
        Storage.prototype[name] = function (...args) {
          window.storageWrites.push([name, ...args]);
          return original.apply(this, args);
        };
      }
    });
    await second.goto(pageUrl);
    await second.waitForFunction(() => window.brickguard && window.brickguard.openElsewhere, null, { timeout: 30_000 });
    const message = await second.evaluate(() => {
      const box = document.getElementById('elsewhere');
      return { display: getComputedStyle(box).display, text: box.textContent.replace(/\s+/g, ' ').trim(),
               loading: getComputedStyle(document.getElementById('loading')).display };
    });
    assert.equal(message.display, 'flex');
    assert.equal(message.loading, 'none');
    assert.match(message.text, /open in another tab/);
    fs.mkdirSync(artifacts, { recursive: true });
    await second.screenshot({ path: path.join(artifacts, 'open-elsewhere.png') });

    // The first tab wins the wave meanwhile: money, wave and count saved, a level_finish queued.
    await first.waitForFunction(() => (window.brickguard.dump().store.CurrentWave ?? 0) >= 2, null,
      { timeout: 160_000, polling: 500 });
    await moreFrames(first, 3);
    const firstStore = (await first.evaluate(() => window.brickguard.dump())).store;
    assert.deepEqual(await storedProgress(first), firstStore, 'storage does not hold the first tab\'s progress');
    const outbox = JSON.parse(await first.evaluate(() => localStorage.getItem('brickguard-analytics')));
    assert.deepEqual(outbox.events.map(([seq, text]) => [seq, JSON.parse(text).event, JSON.parse(text).params.level_number]),
      [[outbox.events[0][0], 'level_finish', 1]], 'the outbox holds other events than the first tab\'s one');
    assert.deepEqual(await second.evaluate(() => window.storageWrites), [], 'the second tab wrote to storage');
    assert.equal(await second.evaluate(() => typeof window.brickguard.frames), 'undefined', 'the game started in the second tab');

    // Closing the first tab frees the game: the second reloads and plays on from what the first saved.
    await first.close();
    await second.waitForFunction(() => window.brickguard && window.brickguard.frames && window.brickguard.frames() >= 5,
      null, { timeout: 30_000 });
    const taken = await second.evaluate(() => ({
      store: window.brickguard.dump().store, elsewhere: getComputedStyle(document.getElementById('elsewhere')).display,
    }));
    assert.equal(taken.elsewhere, 'none');
    assert.deepEqual(taken.store, firstStore);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
