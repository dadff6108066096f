// file.test.js - the page opened as a file (the page archive unpacked and
// vellarno.html opened directly) rather than served: the browser refuses
// the page's fetch of vellarno.wasm, so the page itself must say that it
// has to be served, with the command that serves its own folder.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const web = require('./harness.js');

let browser, work;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'file-test-'));
  browser = await web.launch();
});

after(async () => {
  await web.closeAll(browser);
  fs.rmSync(work, { recursive: true, force: true });
});

// The folder the page is unpacked into, and how the command names it.
const cases = [
  { folder: 'vellarno-web', quoted: (dir) => dir },
  { folder: 'a page 日本', quoted: (dir) => `"${dir}"` },
];

for (const { folder, quoted } of cases) {
  test(`opened as a file in the folder "${folder}": the page says to serve it`, async () => {
    const dir = path.join(work, folder);
    fs.mkdirSync(dir);
    for (const file of ['vellarno.html', 'vellarno.js', 'vellarno.wasm'])
      fs.copyFileSync(path.join(web.PAGE_DIR, file), path.join(dir, file));
    const page = await browser.newPage();
    try {
      const refused = new Promise((resolve) => page.on('requestfailed', (request) => {
        if (request.url().endsWith('/vellarno.wasm')) resolve();
      }));
      await page.goto(pathToFileURL(path.join(dir, 'vellarno.html')).href, { waitUntil: 'load', timeout: 30000 });
      // What the page shows once the runtime has met the refusal.
      await web.within('the browser to refuse the fetch of vellarno.wasm', 10000, refused);
      const shown = await page.evaluate(() => ({
        status: document.getElementById('status').innerText,
        howHidden: document.getElementById('how').hidden,
      }));
      assert.match(shown.status, /^This page must be served by a web server/);
      const lines = shown.status.split('\n');
      assert.ok(lines.includes(`python3 -m http.server --bind 127.0.0.1 --directory ${quoted(dir)}`),
        `the command that serves ${dir} is not on the page: ${shown.status}`);
      assert.ok(lines.includes('and open http://127.0.0.1:8000/vellarno.html'), shown.status);
      assert.ok(shown.howHidden, 'the page tells how to end a demo that never started');
    } finally {
      await page.close();
    }
  });
}
