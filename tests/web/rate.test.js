// rate.test.js - 62.5 frames per second over 10 s, counted by the page's
// flips on its own clock.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

const SPAN_MS = 10000;

const run = web.servedPage();

test('62.5 frames per second over 10 s, within 0.5 %', async () => {
  await web.recordFrames(run.page);
  // From a frame shown on its slot to the one nearest its own slot in the
  // second after 10 s: a loop still catching up with its start, or held up
  // at the end, would otherwise lend the count frames of other seconds.
  const steady = await web.waitOnSchedule(run.page, 'at the start of the count');
  const late = web.lateness(steady);
  const first = steady.reduce((best, frame) => (late(frame) < late(best) ? frame : best));
  await web.waitUntil('11 s of frames', SPAN_MS + 10000, () => run.page.evaluate((until) =>
    window.frameLog[window.frameLog.length - 1].t > until, first.t + SPAN_MS + 1000), 200);
  const log = await run.page.evaluate(() => window.frameLog);
  const ending = log.filter((frame) => frame.t >= first.t + SPAN_MS && frame.t < first.t + SPAN_MS + 1000);
  assert.ok(ending.length > 0, 'no frame shown in the second after 10 s');
  const last = ending.reduce((best, frame) => (late(frame) < late(best) ? frame : best));
  const seconds = (last.t - first.t) / 1000;
  const fps = (last.n - first.n) / seconds;
  console.log(`# ${last.n - first.n} frames in ${seconds.toFixed(3)} s: ${fps.toFixed(3)} frames per second`);
  assert.ok(Math.abs(fps / 62.5 - 1) <= 0.005, `${fps.toFixed(3)} frames per second`);

  // Every frame in between was shown once, in order.
  const shown = log.filter((f) => f.n >= first.n && f.n <= last.n);
  assert.deepEqual(shown.map((f) => f.n), Array.from({ length: last.n - first.n + 1 }, (_, i) => first.n + i));
});

test('no errors in the page\'s console', () => {
  assert.deepEqual(run.problems, []);
});
