// The SHA-256 a page that is no secure context checks its packs with
// (sha256.js, beside the page) gives the digests crypto.subtle gives: over
// every pack of the built page, and over the lengths where its padding
// takes one more block.
//
//     node page_digests_test.js PAGE_DIR
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const vm = require('node:vm');
const {webcrypto} = require('node:crypto');

const page = process.argv[2];
// Its globals kept to itself (a context of their own would be slow to reach).
const script = vm.runInThisContext('(function () {\n' + fs.readFileSync(path.join(page, 'sha256.js'), 'utf8') +
                                   '\nreturn {rstr2hex, rstr_sha256};\n})', {filename: 'sha256.js'})();

// The script takes a string of one character a byte.
const scripted = (bytes) => script.rstr2hex(script.rstr_sha256(Buffer.from(bytes).toString('latin1')));
const browsers = async (bytes) => Buffer.from(await webcrypto.subtle.digest('SHA-256', bytes)).toString('hex');

test('every pack has the digest the build listed, by both', async () => {
  const listing = JSON.parse(fs.readFileSync(path.join(page, 'data', 'packs.json'), 'utf8'));
  assert.ok(listing.packs.length > 1);
  for (const pack of listing.packs) {
    const bytes = fs.readFileSync(path.join(page, 'data', pack.file));
    assert.strictEqual(await browsers(bytes), pack.sha256, pack.file);
    assert.strictEqual(scripted(bytes), pack.sha256, pack.file);
  }
});

test('the lengths around a block agree, every byte value included', async () => {
  for (const length of [0, 1, 55, 56, 63, 64, 65, 119, 120, 256, 1000]) {
    const bytes = Uint8Array.from({length}, (_, i) => (i * 167 + 13) & 0xff);
    assert.strictEqual(scripted(bytes), await browsers(bytes), `${length} bytes`);
  }
});
