// How scripts/web serves the page: a browser that accepts gzip gets the build's compressed copies
// (the same bytes once unpacked), one that does not gets the plain files; the page describes itself
// for search results and shared links. Prints what a phone downloads (a figure, not a check).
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
function get(file, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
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

test('a browser that accepts gzip gets the compressed copies, one that does not the plain files', async () => {
  assert.ok(pageUrl, 'BRICKGUARD_WEB_URL is not set: run tests/web/run');
  let sent = 0;
  let plain = 0;
  for (const file of pageFiles) {
    const name = file.split('?')[0];
    const original = fs.readFileSync(path.join(buildDir, name));
    const zipped = await get(file, 'gzip, deflate, br');
    assert.equal(zipped.status, 200, name);
    assert.equal(zipped.headers['content-encoding'], 'gzip', name);
    assert.equal(zipped.headers.vary, 'Accept-Encoding', name);
    assert.equal(Number(zipped.headers['content-length']), zipped.body.length, name);
    assert.ok(zlib.gunzipSync(zipped.body).equals(original), `${name}: the copy unpacks to another file`);
    sent += zipped.body.length;
    plain += original.length;
    for (const refusal of [undefined, 'identity', 'gzip;q=0']) {
      const raw = await get(file, refusal);
      assert.equal(raw.headers['content-encoding'], undefined, `${name} for ${refusal}`);
      assert.ok(raw.body.equals(original), `${name} for ${refusal}`);
    }
    if (name === 'brickguard.wasm') assert.equal(zipped.headers['content-type'], 'application/wasm');
  }
  // The compressed copies themselves are not part of the page.
  assert.equal((await get('brickguard.wasm.gz', 'gzip')).status, 404);
  console.log(`# served page: ${(sent / 1024).toFixed(1)} KB gzip for ${(plain / 1024).toFixed(1)} KB of files`);
});

test('the page has a description', async () => {
  const html = (await get('index.html')).body.toString('utf8');
  const meta = html.match(/<meta name="description" content="([^"]+)">/);
  assert.ok(meta, 'no meta description');
  assert.ok(meta[1].length >= 50 && meta[1].length <= 160, `a description of ${meta[1].length} characters`);
});
