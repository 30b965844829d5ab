// The page's analytics: the endpoint comes from analytics.json beside the page; a collector that
// sends no CORS headers gets the batch (and one more copy to tell it from a dead network) and is not
// sent it again and again; an outbox write a full localStorage refused is made once space returns.
// Run through tests/web/run (BRICKGUARD_WEB_URL, CHROMIUM).
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, test } from 'node:test';

import { framesReached, launchBrowser, pageUrl, phone } from './browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// An outbox left by an earlier visit: one event waiting (seq 4), and an item a damaged write left.
const waiting = JSON.stringify({ install_id: '1b4e28ba-2fa1-4d2e-883f-0016d3cca427', session_id: 'earlier', ts: 1767225600123,
  build: '0.1.0', platform: 'web', event: 'tutorial', params: { step_name: '01_PickBrick_01' } });
const outbox = (items) => ({ 'brickguard-analytics': JSON.stringify({ next: 5, dropped: 0, events: items }) });

// A phone whose page finds `config` as its analytics.json, with `storage` in localStorage before the
// page starts (on its first load) and `init` run before the page's own code. No service worker, so
// the file comes from this test.
async function openWithConfig(config, { storage = {}, init } = {}) {
  const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
  await context.addInitScript((entries) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, storage);
  if (init) await context.addInitScript(init);
  await context.route('**/analytics.json*', (route) =>
    route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(config) }));
  const page = await context.newPage();
  const errors = [];
  const console = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => console.push(m.text()));
  await page.goto(pageUrl);
  return { context, page, errors, console };
}

// A collector on another port (another origin) that answers 200, without any CORS header unless
// `cors`; with `silentFirst` the first request never gets an answer.
async function startCollector({ cors = false, silentFirst = false } = {}) {
  const requests = [];
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (c) => { body += c; });
    req.on('end', () => {
      requests.push({ method: req.method, type: req.headers['content-type'], body, at: Date.now() });
      if (silentFirst && requests.length === 1) return;
      res.writeHead(200, { 'Content-Length': 0, ...(cors ? { 'Access-Control-Allow-Origin': '*' } : {}) });
      res.end();
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    requests, url: `http://127.0.0.1:${server.address().port}/events`,
    close: () => { server.closeAllConnections(); server.close(); },
  };
}

const outboxText = (page) => page.evaluate(() => localStorage.getItem('brickguard-analytics') || '');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test('a collector without CORS headers gets the batch, once more to tell it from no network, and then no more', async () => {
  const collector = await startCollector();
  const { context, page, errors, console } = await openWithConfig({ endpoint: collector.url },
    { storage: outbox([[4, waiting]]) });
  try {
    await framesReached(page, 5);
    const deadline = Date.now() + 15_000;
    while (collector.requests.length < 2 && Date.now() < deadline) await sleep(100);
    // Past the first retry delay (2 s) and more: a loop would have sent again by now.
    await sleep(5000);
    const posts = collector.requests.filter((r) => r.method === 'POST');
    assert.equal(posts.length, 2, JSON.stringify({ posts, console }));
    assert.equal(posts[0].body, posts[1].body);
    assert.equal(posts[0].body, `{"seq": 4, ${waiting.slice(1)}\n`);
    assert.equal(posts[0].type, 'text/plain;charset=UTF-8');
    // Counted as delivered: the outbox let it go, and said why once.
    assert.deepEqual(JSON.parse(await outboxText(page)).events, []);
    assert.equal(console.filter((line) => /answers cannot be read/.test(line)).length, 1, console.join('\n'));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    collector.close();
  }
});

test('an outbox write that localStorage refused is made again once it takes writes, without another event', async () => {
  const refuse = () => {
    window.refuseOutbox = true;
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key === 'brickguard-analytics' && window.refuseOutbox) {
        throw new DOMException('the quota has been exceeded', 'QuotaExceededError');
      }
      return setItem.call(this, key, value);
    };
  };
  // The damaged item is dropped at load; writing the outbox without it is refused at first.
  const seeded = outbox([[3, ''], [4, waiting]]);
  const { context, page, errors } = await openWithConfig({}, { storage: seeded, init: refuse });
  try {
    await framesReached(page, 5);
    assert.equal(await outboxText(page), seeded['brickguard-analytics']);
    await page.evaluate(() => { window.refuseOutbox = false; });
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('brickguard-analytics')).events.length === 1,
      null, { timeout: 15_000 });
    const stored = JSON.parse(await outboxText(page));
    assert.deepEqual(stored.events, [[4, waiting]]);
    assert.equal(stored.next, 5);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a request that never gets an answer is given up after 15 s and the batch goes again', async () => {
  const collector = await startCollector({ cors: true, silentFirst: true });
  const { context, page, errors } = await openWithConfig({ endpoint: collector.url }, { storage: outbox([[4, waiting]]) });
  try {
    await framesReached(page, 5);
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('brickguard-analytics')).events.length === 0,
      null, { timeout: 40_000 });
    assert.equal(collector.requests.length, 2);
    assert.equal(collector.requests[0].body, collector.requests[1].body);
    const waited = collector.requests[1].at - collector.requests[0].at;
    assert.ok(waited >= 15_000 && waited < 40_000, `the second try came ${waited} ms after the first`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    collector.close();
  }
});
