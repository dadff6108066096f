// input.test.js - mouse motion, clicks and key releases leave the demo
// running; a key press ends it after the frame in which it was seen, the
// page then tells the exit status, and the last frame stays on the canvas.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

let server, browser, page, problems;

before(async () => {
  server = await web.serve();
  browser = await web.launch();
  ({ page, problems } = await web.openPage(browser, server.url));
});

after(async () => {
  await web.closeAll(browser, server);
});

test('mouse motion, clicks, the wheel and key releases do not end it', async () => {
  const box = await (await page.$('#canvas')).boundingBox();
  for (const [x, y] of [[10, 10], [400, 300], [790, 590]])
    await page.mouse.move(box.x + x, box.y + y, { steps: 5 });
  for (const button of ['left', 'middle', 'right'])
    await page.mouse.click(box.x + 400, box.y + 300, { button });
  await page.mouse.wheel({ deltaY: 120 });
  for (const key of ['a', 'Enter', 'Shift', 'Escape'])
    await page.keyboard.up(key);
  // Every event above was delivered before its call returned; the frames
  // after it have polled them all.
  await web.waitFrames(page, 10);
  assert.equal(await web.exitStatus(page), null, 'still running');
  await web.waitFrames(page, 5, 'more frames: the demo goes on');
});

test('a key press ends it after the frame in which it was seen, with status 0', async () => {
  // The frame count when the key reaches the page; the pass that polls it
  // draws its frame and ends.
  await page.evaluate(() => {
    document.addEventListener('keydown', () => { window.framesAtKey = Module.flips; }, { capture: true, once: true });
  });
  await page.keyboard.press('a');
  assert.equal(await web.waitExit(page), 0);
  const { framesAtKey, framesAtEnd, text, howHidden } = await page.evaluate(() => ({
    framesAtKey: window.framesAtKey,
    framesAtEnd: Module.flips,
    text: document.getElementById('status').textContent,
    howHidden: document.getElementById('how').hidden,
  }));
  assert.equal(framesAtEnd, framesAtKey + 1, 'frames shown after the key press');
  assert.equal(text, 'It has ended, with exit status 0.');
  assert.ok(howHidden, 'the line on how to end it is gone');
});

test('the last frame stays on the canvas', async () => {
  const frames = await web.flips(page);
  const last = await web.readCanvas(page);
  assert.ok(web.checkPicture(assert, last) > 1024, 'the last frame is lit');
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal((await web.readCanvas(page)).digest, last.digest, 'the canvas changed after the end');
  assert.equal(await web.flips(page), frames, 'no frame after the end');
});

test('no errors in the page\'s console', () => {
  assert.deepEqual(problems, []);
});
