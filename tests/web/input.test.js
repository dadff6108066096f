// input.test.js - mouse motion, clicks and key releases leave the demo
// running; a key press ends it after the frame in which it was seen, the
// page then tells the exit status, and the last frame stays on the canvas.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

const run = web.servedPage();

test('mouse motion, clicks, the wheel and key releases do not end it', async () => {
  const box = await (await run.page.$('#canvas')).boundingBox();
  for (const [x, y] of [[10, 10], [400, 300], [790, 590]])
    await run.page.mouse.move(box.x + x, box.y + y, { steps: 5 });
  for (const button of ['left', 'middle', 'right'])
    await run.page.mouse.click(box.x + 400, box.y + 300, { button });
  await run.page.mouse.wheel({ deltaY: 120 });
  for (const key of ['a', 'Enter', 'Shift', 'Escape'])
    await run.page.keyboard.up(key);
  // Every event above was delivered before its call returned; the frames
  // after it have polled them all.
  await web.waitFrames(run.page, 10);
  assert.equal(await web.exitStatus(run.page), null, 'still running');
  await web.waitFrames(run.page, 5, 'more frames: the demo goes on');
});

test('a key press ends it after the frame in which it was seen, with status 0', async () => {
  // The frame count when the key reaches the page; the pass that polls it
  // draws its frame and ends.
  await run.page.evaluate(() => {
    document.addEventListener('keydown', () => { window.framesAtKey = Module.flips; }, { capture: true, once: true });
  });
  await run.page.keyboard.press('a');
  assert.equal(await web.waitExit(run.page), 0);
  const { framesAtKey, framesAtEnd, text, howHidden } = await run.page.evaluate(() => ({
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
  const frames = await web.flips(run.page);
  const last = await web.readCanvas(run.page);
  assert.ok(web.checkPicture(assert, last) > 1024, 'the last frame is lit');
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal((await web.readCanvas(run.page)).digest, last.digest, 'the canvas changed after the end');
  assert.equal(await web.flips(run.page), frames, 'no frame after the end');
});

test('no errors in the page\'s console', () => {
  assert.deepEqual(run.problems, []);
});
