// freeze.test.js - a page frozen for 3 s: the frame loop, behind its
// never-reset schedule, draws the missed frames back to back without
// skipping or doubling one, gives the browser a turn between every two of
// them, and ends within two frames of a key pressed meanwhile.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

const FREEZE_MS = 3000;

const run = web.servedPage({}, ({ page }) => web.recordFrames(page));

// Blocks the page's only thread for ms; resolves with when, on its clock.
function freeze(ms) {
  return run.page.evaluate((ms) => {
    const start = performance.now();
    while (performance.now() - start < ms);
    return { start, end: performance.now() };
  }, ms);
}

// The frames of the record shown since `from`, on the page's clock.
const framesSince = (from) => run.page.evaluate((from) => window.frameLog.filter((frame) => frame.t > from), from);

test('after a 3 s freeze it catches up, no frame skipped or doubled, with a turn between frames', async () => {
  const late = web.lateness(await web.waitOnSchedule(run.page, 'before the freeze'));
  const steady = await framesSince(0);
  const frozen = await freeze(FREEZE_MS);
  // Caught up once a frame is back within half a frame of its slot (a
  // skipped frame would keep every later one late by a frame).
  let after, caughtUp;
  await web.waitUntil('the demo to catch up and draw 30 frames more', 20000, async () => {
    after = await framesSince(frozen.end);
    caughtUp = after.findIndex((frame) => late(frame) < web.FRAME_MS / 2);
    return caughtUp >= 0 && after.length >= caughtUp + 30;
  }, 100);

  // The missed frames were drawn: at least as many as the freeze had
  // deadlines, and more for those that passed during the catch-up.
  const missed = Math.floor(FREEZE_MS / web.FRAME_MS);
  assert.ok(caughtUp >= missed - 2, `${caughtUp} frames to catch up with ${missed} missed deadlines`);
  console.log(`# ${caughtUp} frames drawn to catch up, in ${(after[caughtUp].t - frozen.end).toFixed(0)} ms`);

  // Back on the schedule: a skipped frame would leave every later one a
  // frame late, a doubled one a frame early.
  const earliest = Math.min(...after.slice(caughtUp, caughtUp + 30).map(late));
  assert.ok(Math.abs(earliest) < web.FRAME_MS / 2,
    `frames after the catch-up lie ${earliest.toFixed(1)} ms off their slots`);

  // The page had a turn before every frame, also between the back-to-back
  // frames of the catch-up.
  const without = [...steady.slice(1), ...after].filter((frame) => !frame.turn).map((frame) => frame.n);
  assert.deepEqual(without, [], 'frames drawn without a turn of the browser since the one before');
});

test('a key pressed during the catch-up ends it within two frames', async () => {
  await run.page.evaluate(() => {
    document.addEventListener('keydown', () => { window.framesAtKey = Module.flips; }, { capture: true, once: true });
  });
  const late = web.lateness(await web.waitOnSchedule(run.page, 'before the freeze'));
  const frozen = await freeze(FREEZE_MS);
  await web.waitUntil('20 frames of the catch-up', 10000, async () => (await framesSince(frozen.end)).length >= 20);
  await run.page.keyboard.press('a');
  assert.equal(await web.waitExit(run.page), 0);

  const { framesAtKey, framesAtEnd } = await run.page.evaluate(() => ({
    framesAtKey: window.framesAtKey, framesAtEnd: Module.flips,
  }));
  const atKey = (await framesSince(frozen.start)).find((frame) => frame.n === framesAtKey);
  assert.ok(atKey, `frame ${framesAtKey}, the last before the key, was shown after the freeze began`);
  assert.ok(late(atKey) > 2 * web.FRAME_MS,
    `the key came ${late(atKey).toFixed(0)} ms behind the schedule, not during the catch-up`);
  assert.ok(framesAtEnd - framesAtKey <= 2, `${framesAtEnd - framesAtKey} frames after the key press`);
});

test('no errors in the page\'s console', () => {
  assert.deepEqual(run.problems, []);
});
