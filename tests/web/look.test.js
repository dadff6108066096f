// look.test.js - what a visitor sees on a desktop: the 800 x 600 canvas
// on black with the title and how to end it, trails in the renderer's
// colours on a screen cleared every frame, motion, the hidden cursor, a
// quiet console, and the folder served, which holds the page alone.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

const run = web.servedPage({ frames: 100 });

test('the folder served is the page\'s own: its three files and nothing else', async () => {
  // What a visitor who asks for the folder gets: the server's listing of it.
  const response = await fetch(new URL('./', run.server.url));
  const listing = await response.text();
  const served = [...listing.matchAll(/href="([^"]*)"/g)].map((match) => match[1]).sort();
  assert.deepEqual(served, ['vellarno.html', 'vellarno.js', 'vellarno.wasm']);
});

test('the page: title, an 800 x 600 canvas on black, how to end it', async () => {
  const layout = await run.page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return {
      heading: document.querySelector('h1').textContent,
      size: [canvas.width, canvas.height],
      box: [box.width, box.height],
      background: getComputedStyle(document.body).backgroundColor,
      how: document.getElementById('how').innerText, // as shown: the desktop's line
      status: document.getElementById('status').textContent,
      output: document.getElementById('output').textContent,
    };
  });
  assert.equal(layout.heading, 'Vellarno');
  assert.deepEqual(layout.size, [web.WIDTH, web.HEIGHT], 'canvas pixels');
  assert.deepEqual(layout.box, [web.WIDTH, web.HEIGHT], 'canvas size on the page, unscaled');
  assert.equal(layout.background, 'rgb(0, 0, 0)');
  assert.equal(layout.how, 'Press any key to end it.');
  assert.equal(layout.status, '', 'no status while it runs');
  assert.equal(layout.output, '', 'the program printed nothing');
});

test('every lit pixel is a renderer colour, on a screen cleared every frame', async () => {
  const lit = web.checkPicture(assert, await web.readCanvas(run.page));
  // 1024 particles, most of them on the screen, with trails.
  assert.ok(lit > 1024, `only ${lit} lit pixels`);
});

test('two reads 500 ms apart differ: the swarms move', async () => {
  const first = await web.readCanvas(run.page);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const second = await web.readCanvas(run.page);
  assert.notEqual(first.digest, second.digest);
  web.checkPicture(assert, second);
});

test('the cursor is hidden over the canvas', async () => {
  const cursor = await run.page.evaluate(() => getComputedStyle(document.getElementById('canvas')).cursor);
  assert.equal(cursor, 'none');
  // and only there
  assert.notEqual(await run.page.evaluate(() => getComputedStyle(document.body).cursor), 'none');
});

test('no errors in the page\'s console', () => {
  assert.deepEqual(run.problems, []);
});
