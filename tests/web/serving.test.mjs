// How scripts/web serves the page: a browser gets the build's brotli copies when it accepts br, the
// gzip ones when it accepts only gzip (the same bytes once unpacked), the plain files otherwise, and
// 304 for a file it already has; the page describes itself for search results and shared links.
// Prints what a phone downloads (a figure, not a check).
// Run through tests/web/run (BRICKGUARD_WEB_URL, BRICKGUARD_WEB_DIR).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(here, '../..', process.env.BRICKGUARD_WEB_DIR || 'build-web');
const pageUrl = process.env.BRICKGUARD_WEB_URL;

// A raw GET (node's http does not unpack bodies): status, headers and the bytes as sent.
function get(file, acceptEncoding, modifiedSince) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
    if (modifiedSince !== undefined) headers['If-Modified-Since'] = modifiedSince;
    http.get(new URL(file, pageUrl), { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      res.on('error', reject);
    }).on('error', reject);
  });
}

const pageFiles = ['index.html', 'brickguard.js?v=1', 'brickguard.wasm?v=1', 'brickguard.data?v=1', 'sw.js',
  'shell.js', 'style.css', 'manifest.webmanifest'];

test('a browser gets the brotli copies when it accepts br, else the gzip ones, else the plain files', async () => {
  assert.ok(pageUrl, 'BRICKGUARD_WEB_URL is not set: run tests/web/run');
  const sent = { br: 0, gzip: 0 };
  let plain = 0;
  const unpack = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
  for (const file of pageFiles) {
    const name = file.split('?')[0];
    const original = fs.readFileSync(path.join(buildDir, name));
    for (const [accept, coding] of [['gzip, deflate, br', 'br'], ['gzip, br;q=0', 'gzip'], ['*', 'br']]) {
      const packed = await get(file, accept);
      assert.equal(packed.status, 200, name);
      assert.equal(packed.headers['content-encoding'], coding, `${name} for ${accept}`);
      assert.equal(packed.headers.vary, 'Accept-Encoding', name);
      assert.equal(Number(packed.headers['content-length']), packed.body.length, name);
      assert.ok(unpack[coding](packed.body).equals(original), `${name}: the ${coding} copy unpacks to another file`);
      if (accept !== '*') sent[coding] += packed.body.length;
      if (name === 'brickguard.wasm') assert.equal(packed.headers['content-type'], 'application/wasm');
    }
    plain += original.length;
    for (const refusal of [undefined, 'identity', 'gzip;q=0']) {
      const raw = await get(file, refusal);
      assert.equal(raw.headers['content-encoding'], undefined, `${name} for ${refusal}`);
      assert.ok(raw.body.equals(original), `${name} for ${refusal}`);
    }
  }
  // The compressed copies themselves are not part of the page.
  assert.equal((await get('brickguard.wasm.gz', 'gzip')).status, 404);
  assert.equal((await get('brickguard.wasm.br', 'br')).status, 404);
  console.log(`# served page: ${(sent.gzip / 1024).toFixed(1)} KB gzip, ${(sent.br / 1024).toFixed(1)} KB brotli ` +
    `for ${(plain / 1024).toFixed(1)} KB of files`);
});

test('a file not modified since the browser\'s copy is answered 304, compressed or not', async () => {
  for (const accept of ['gzip, br', 'gzip', undefined]) {
    const first = await get('brickguard.wasm?v=1', accept);
    const stamp = first.headers['last-modified'];
    assert.ok(stamp, `no Last-Modified for ${accept}`);
    const again = await get('brickguard.wasm?v=1', accept, stamp);
    assert.equal(again.status, 304, `${accept}`);
    assert.equal(again.body.length, 0, `${accept}`);
    const older = new Date(Date.parse(stamp) - 1000).toUTCString();
    assert.equal((await get('brickguard.wasm?v=1', accept, older)).status, 200, `${accept}`);
    assert.equal((await get('brickguard.wasm?v=1', accept, 'not a date')).status, 200, `${accept}`);
  }
});

test('the page has a description', async () => {
  const html = (await get('index.html')).body.toString('utf8');
  const meta = html.match(/<meta name="description" content="([^"]+)">/);
  assert.ok(meta, 'no meta description');
  assert.ok(meta[1].length >= 50 && meta[1].length <= 160, `a description of ${meta[1].length} characters`);
});
