// away.test.js HOW - a page left in the background for 20 s, in a headed
// Chromium that throttles and freezes background pages as a user's does.
// HOW says how it is put away:
//   hidden  behind another tab, then brought back to the front
//   frozen  hidden that way, then frozen (as browsers freeze background
//           tabs), later made active again and brought to the front
// The demo's time stands still while it is away: it draws nothing then,
// and on its return it goes on from where it was, at its own pace (no
// frames replayed in a rush), with no frame skipped or shown twice.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

const how = process.argv[2];
if (how !== 'hidden' && how !== 'frozen') throw new Error(`away.test.js hidden|frozen, not ${how}`);

const AWAY_MS = 20000;
const AFTER_MS = 3000;

let server, xvfb, browser, page, problems;

before(async () => {
  server = await web.serve();
  ({ browser, xvfb } = await web.launchHeaded());
  ({ page, problems } = await web.openPage(browser, server.url));
  await web.recordFrames(page);
  // When the page went away and came back, on its clock.
  await page.evaluate(() => {
    window.visibilityLog = [];
    document.addEventListener('visibilitychange', () => {
      window.visibilityLog.push({ state: document.visibilityState, t: performance.now() });
    });
  });
});

after(async () => {
  await web.closeAll(browser, xvfb, server);
});

const visibility = () => page.evaluate(() => document.visibilityState);

test(`${how} for 20 s: nothing drawn meanwhile, then 62.5 frames per second again, none skipped or doubled`, async () => {
  const switches = browser.process().spawnargs.filter((arg) => web.KEEPS_BACKGROUND_RUNNING.includes(arg));
  assert.deepEqual(switches, [], 'Chromium runs with switches that keep background timers going');
  await web.waitOnSchedule(page, 'before it goes away');

  const cover = await browser.newPage();
  await cover.bringToFront();
  await web.waitUntil('the page to be hidden behind the other tab', 10000, async () => (await visibility()) === 'hidden');
  let cdp;
  if (how === 'frozen') {
    cdp = await page.createCDPSession();
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
  }
  await new Promise((resolve) => setTimeout(resolve, AWAY_MS));
  if (how === 'frozen') await cdp.send('Page.setWebLifecycleState', { state: 'active' });
  await page.bringToFront();
  await web.waitUntil('the page to be visible again', 10000, async () => (await visibility()) === 'visible');

  const back = await page.evaluate(() => window.visibilityLog.filter((entry) => entry.state === 'visible').pop().t);
  await web.waitUntil(`the ${AFTER_MS} ms after the page's return`, AFTER_MS + 15000, () => page.evaluate((until) =>
    window.frameLog[window.frameLog.length - 1].t > until, back + AFTER_MS + 100), 100);
  const { log, gone } = await page.evaluate(() => ({
    log: window.frameLog, gone: window.visibilityLog.find((entry) => entry.state === 'hidden').t,
  }));

  const away = log.filter((frame) => frame.t > gone && frame.t < back);
  const returned = log.filter((frame) => frame.t >= back && frame.t < back + AFTER_MS);
  console.log(`# away ${((back - gone) / 1000).toFixed(1)} s: ${away.length} frames drawn meanwhile; ` +
    `${returned.length} frames in the ${AFTER_MS} ms after the return, ` +
    `the first ${(returned[0].t - back).toFixed(0)} ms after it`);
  // The one frame whose timer came due as the page went away may be drawn.
  assert.ok(away.length <= 1, `${away.length} frames drawn while the page was away`);
  // 187.5 at 62.5 frames per second; a loop replaying the missed frames
  // draws several hundred.
  assert.ok(returned.length >= 150 && returned.length <= 225,
    `${returned.length} frames in the ${AFTER_MS} ms after the return, expected 150 to 225`);
  // Every frame shown once, in order, through it all.
  const numbers = log.map((frame) => frame.n);
  assert.deepEqual(numbers, Array.from({ length: numbers.length }, (_, i) => numbers[0] + i),
    'frames skipped or shown twice');
});

test('no errors in the page\'s console', () => {
  assert.deepEqual(problems, []);
});
