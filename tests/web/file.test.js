// file.test.js - the page opened as a file (the page archive unpacked and
// vellarno.html opened directly) rather than served: the browser refuses
// the page's fetch of vellarno.wasm, so the page itself must say that it
// has to be served, with the command that serves its own folder, whatever
// the folder is called: run in a shell, that command serves the folder and
// runs nothing else.
'use strict';

const { spawn } = require('node:child_process');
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

// Runs the command the page shows, in a shell in the folder cwd (where a
// name that ran something would leave its file), on a free port (a
// trailing 0), and resolves with what it serves as vellarno.html; rejects
// with what the shell said when it serves nothing.
async function serveAsShown(line, cwd) {
  const shell = spawn('sh', ['-c', `exec ${line} 0`],
    { cwd, stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, PYTHONUNBUFFERED: '1' } });
  let said = '';
  shell.stdout.on('data', (chunk) => { said += chunk; });
  shell.stderr.on('data', (chunk) => { said += chunk; });
  const exited = new Promise((resolve) => shell.once('exit', resolve));
  try {
    const port = await web.within(`the shown command to serve: ${line}`, 10000, Promise.race([
      web.waitUntil('its "Serving HTTP" line', 10000, () => /port (\d+)/.exec(said)?.[1]),
      exited.then((code) => { throw new Error(`the shown command exited with ${code}: ${said}`); }),
    ]));
    const response = await fetch(`http://127.0.0.1:${port}/vellarno.html`);
    return Buffer.from(await response.arrayBuffer());
  } finally {
    if (shell.exitCode === null && shell.signalCode === null) shell.kill('SIGTERM');
    await web.within('the shown command to stop', 5000, exited);
  }
}

// The folder the page is unpacked into: a plain name, shown as it is, and
// names that a shell would split, expand or run unless quoted.
const folders = ['vellarno-web', 'a page 日本', '$(touch ran)', '`touch ran`', 'a"b', "it's", "'$(touch ran)'"];

for (const folder of folders) {
  test(`opened as a file in the folder ${JSON.stringify(folder)}: the page says how to serve it`, async () => {
    const parent = fs.mkdtempSync(path.join(work, 'case-'));
    const dir = path.join(parent, folder);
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
      const command = lines.find((line) => line.startsWith('python3 -m http.server --bind 127.0.0.1 --directory '));
      assert.ok(command, `no command on the page: ${shown.status}`);
      if (folder === 'vellarno-web')
        assert.equal(command, `python3 -m http.server --bind 127.0.0.1 --directory ${dir}`);
      assert.ok(lines.includes('and open http://127.0.0.1:8000/vellarno.html'), shown.status);
      assert.ok(shown.howHidden, 'the page tells how to end a demo that never started');

      assert.deepEqual(await serveAsShown(command, parent), fs.readFileSync(path.join(dir, 'vellarno.html')),
        `${command} does not serve the page's folder`);
      assert.deepEqual(fs.readdirSync(parent), [folder], `${command} ran something`);
    } finally {
      await page.close();
    }
  });
}
