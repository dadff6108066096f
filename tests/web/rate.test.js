// rate.test.js - 62.5 frames per second over 10 s, counted by the page's
// flips on its own clock.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

const SPAN_MS = 10000;

let server, browser, page, problems;

before(async () => {
  server = await web.serve();
  browser = await web.launch();
  ({ page, problems } = await web.openPage(browser, server.url));
});

after(async () => {
  await web.closeAll(browser, server);
});

test('62.5 frames per second over 10 s, within 0.5 %', async () => {
  await web.recordFrames(page);
  await web.waitUntil('10 s of frames', SPAN_MS * 2, () => page.evaluate((span) => {
    const log = window.frameLog;
    return log.length > 1 && log[log.length - 1].t - log[0].t >= span;
  }, SPAN_MS), 100);
  const log = await page.evaluate(() => window.frameLog);

  // Every frame reached the record, numbered in order.
  log.forEach((frame, i) => assert.equal(frame.n, log[0].n + i, `frame ${i} of the record`));
  // Frames counted over the 10 s from the first one.
  const inSpan = log.filter((frame) => frame.t - log[0].t <= SPAN_MS);
  const counted = (inSpan.length - 1) / ((inSpan[inSpan.length - 1].t - log[0].t) / 1000);
  // The frame period fitted through every flip, which a late first or last
  // flip barely moves.
  const n = log.length;
  const meanN = log.reduce((sum, f) => sum + f.n, 0) / n;
  const meanT = log.reduce((sum, f) => sum + f.t, 0) / n;
  const slope = log.reduce((sum, f) => sum + (f.n - meanN) * (f.t - meanT), 0) /
                log.reduce((sum, f) => sum + (f.n - meanN) ** 2, 0);
  const fitted = 1000 / slope;
  console.log(`# ${inSpan.length} frames in ${SPAN_MS / 1000} s: ${counted.toFixed(3)} fps counted, ` +
              `${fitted.toFixed(3)} fps fitted`);
  for (const [how, fps] of [['counted', counted], ['fitted', fitted]])
    assert.ok(Math.abs(fps / 62.5 - 1) <= 0.005, `${fps.toFixed(3)} frames per second ${how}`);
});

test('no errors in the page\'s console', () => {
  assert.deepEqual(problems, []);
});
