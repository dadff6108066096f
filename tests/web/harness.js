// harness.js - what every web test shares: the page served by
// `python3 -m http.server` (as the README tells visitors), headless Chromium
// (or Firefox, over WebDriver BiDi) through puppeteer-core, bounded waits
// that say what they waited for, the page's console watched for errors, and
// the colours the renderer can make.
//
// ctest sets VELLARNO_PAGE_DIR (the folder holding vellarno.html, .js and
// .wasm: page/ of the build directory), VELLARNO_CHROMIUM,
// VELLARNO_FIREFOX and NODE_PATH (where puppeteer-core is installed).
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const PAGE_DIR = process.env.VELLARNO_PAGE_DIR;
const CHROMIUM = process.env.VELLARNO_CHROMIUM || '/usr/bin/chromium';
const FIREFOX = process.env.VELLARNO_FIREFOX || '/usr/bin/firefox-esr';
const WIDTH = 800;
const HEIGHT = 600;

// The program's own facts, as src/facts.h defines them on one line each
// (tools/facts.sh reads them the same way for the shell tests).
const FACTS = fs.readFileSync(path.join(__dirname, '..', '..', 'src', 'facts.h'), 'utf8').split('\n');
function programFact(name) {
  const found = FACTS.map((line) =>
    line.match(new RegExp(`^enum \\{ ${name} = ([0-9]+) \\};$`)) ||
    line.match(new RegExp(`^#define ${name} (\\{[0-9, {}]*\\})$`))).filter(Boolean);
  if (found.length !== 1) throw new Error(`src/facts.h defines no single ${name}`);
  return found[0][1];
}
const FRAME_MS = Number(programFact('FRAME_MS'));

if (!PAGE_DIR) throw new Error('VELLARNO_PAGE_DIR must name the directory holding vellarno.html');

// ---- bounded waits -------------------------------------------------------

// Resolves with what poll() returns once it is truthy; rejects after
// timeoutMs naming what it waited for and the last value seen.
async function waitUntil(what, timeoutMs, poll, intervalMs = 20) {
  const start = Date.now();
  let last;
  for (;;) {
    last = await poll();
    if (last) return last;
    if (Date.now() - start > timeoutMs)
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what} (last seen: ${JSON.stringify(last)})`);
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}

// Rejects with a message naming what took too long.
function within(what, timeoutMs, promise) {
  let timer;
  const timeout = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${timeoutMs} ms: ${what}`)), timeoutMs);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// ---- the static server ---------------------------------------------------

// Starts `python3 -m http.server` on a free loopback port, serving dir.
async function serve(dir = PAGE_DIR) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  server.stdout.on('data', (chunk) => { output += chunk; });
  server.stderr.on('data', (chunk) => { output += chunk; });
  const exited = new Promise((resolve) => server.once('exit', resolve));
  const port = await within('python3 -m http.server to report its port', 10000,
    Promise.race([
      waitUntil('the server\'s "Serving HTTP" line', 10000, () => {
        const match = /port (\d+)/.exec(output);
        return match && Number(match[1]);
      }),
      exited.then((code) => { throw new Error(`http.server exited with ${code}: ${output}`); }),
    ]));
  return {
    url: `http://127.0.0.1:${port}/vellarno.html`,
    async close() {
      if (server.exitCode === null && server.signalCode === null) {
        server.kill('SIGTERM');
        await within('http.server to stop', 5000, exited);
      }
    },
  };
}

// ---- the browser and the page --------------------------------------------

// The environment of a browser: puppeteer gives it a profile of its own in
// the test's TMPDIR, but Chromium still keeps its crash reports' settings
// under XDG_CONFIG_HOME and, headed, dconf its cache under XDG_CACHE_HOME:
// both go to a folder in TMPDIR too, removed when the test ends. Its D-Bus
// session bus is the test's own, from the shell tests' environment that
// CTest runs it in (tests/lib/clean_env.sh).
function browserEnv(extra = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'browser-home-'));
  process.once('exit', () => fs.rmSync(home, { recursive: true, force: true }));
  return {
    ...process.env,
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    ...extra,
  };
}

// Firefox's settings for a device whose one pointer is a finger: its media
// queries then say (pointer: coarse) and (hover: none), and it reports a
// touch point. (WebDriver BiDi has no touch emulation that Firefox takes.)
const FIREFOX_TOUCH_PREFS = {
  'ui.primaryPointerCapabilities': 1, // coarse, no hover
  'ui.allPointerCapabilities': 1,
  'dom.maxtouchpoints.testing.value': 1,
};

// Starts headless Chromium or, with { browser: 'firefox' }, Firefox;
// touch: true makes Firefox a touch device (Chromium is made one per page,
// by its viewport: openPage).
async function launch({ browser = 'chromium', touch = false } = {}) {
  // Every call into the browser fails, saying which, after 30 s.
  const limits = { timeout: 30000, protocolTimeout: 30000 };
  if (browser === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox', executablePath: FIREFOX, headless: true, env: browserEnv(),
      extraPrefsFirefox: touch ? FIREFOX_TOUCH_PREFS : {}, ...limits,
    });
  }
  const args = ['--window-size=1024,800'];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, env: browserEnv(), ...limits });
}

// Opens the page, records everything the console or the network reports as
// going wrong, and waits for the first frames. Resolves with the page and
// the list of problems, which a test checks at its end. viewport is
// puppeteer's (width, height, deviceScaleFactor, isMobile, hasTouch).
async function openPage(browser, url, { frames = 20, viewport = { width: 1024, height: 800 } } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn')
      problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.goto(url, { waitUntil: 'load', timeout: 30000 });
  await waitFrames(page, frames, 'the first frames');
  return { page, problems };
}

async function flips(page) {
  return page.evaluate(() => Module.flips || 0);
}

// Waits until count more frames have been shown (or the first count, when
// none was yet).
async function waitFrames(page, count, what = `${count} more frames`) {
  const from = await flips(page);
  return waitUntil(what, 10000 + count * FRAME_MS * 4, async () => {
    const now = await flips(page);
    return now >= from + count && now;
  });
}

// Waits for the page to say that the program ended; resolves with the
// exit status it gives.
async function waitExit(page, timeoutMs = 5000) {
  const ended = await waitUntil('the page to say that the demo ended', timeoutMs, async () => {
    const status = await exitStatus(page);
    return status !== null && { status };
  });
  return ended.status;
}

// The exit status the page shows once the program has ended, or null.
async function exitStatus(page) {
  return page.evaluate(() => {
    const status = document.getElementById('status');
    return status.dataset.exitStatus === undefined ? null : Number(status.dataset.exitStatus);
  });
}

// Starts a record of every frame from now on in window.frameLog, taken when
// the frame's picture reaches the canvas: its number (the flip it is shown
// by), the page's clock, and whether the browser had a turn since the
// picture before. A turn is seen by a message posted with each picture: the
// page had a turn before the next picture exactly when it was delivered.
async function recordFrames(page) {
  await page.evaluate(() => {
    const channel = new MessageChannel();
    let delivered = true;
    channel.port1.onmessage = () => { delivered = true; };
    window.frameLog = [];
    const context = document.getElementById('canvas').getContext('2d');
    const put = context.putImageData;
    context.putImageData = function (...args) {
      put.apply(this, args);
      window.frameLog.push({ n: Module.flips + 1, t: performance.now(), turn: delivered });
      delivered = false;
      channel.port2.postMessage(0);
    };
  });
}

// Waits until the record shows the frame loop keeping its schedule, and
// resolves with those frames: 40 in a row (0.64 s) that all lie within
// 12 ms of where 16 ms steps put them. A loop that waits for its deadlines
// keeps such a pace, each frame shown up to a few ms late by its timer or a
// busy machine; one behind its deadlines draws its frames back to back, as
// fast as the page and the machine let it, and drifts back toward them.
async function waitOnSchedule(page, what) {
  return waitUntil(`the demo to keep its schedule ${what}`, 20000, () => page.evaluate((frameMs) => {
    const log = window.frameLog.slice(-40);
    if (log.length < 40) return false;
    const offsets = log.map((frame) => frame.t - frame.n * frameMs);
    return Math.max(...offsets) - Math.min(...offsets) <= 12 && log;
  }, FRAME_MS), 50);
}

// How far each frame lies behind its slot on the 16 ms schedule: its time
// less 16 ms per frame number, against the earliest such of the frames
// given. A frame is never shown before its slot, only after it (by a
// timer's delay or a busy machine), so the earliest marks the slots.
function lateness(steady) {
  const offset = (frame) => frame.t - frame.n * FRAME_MS;
  const base = Math.min(...steady.map(offset));
  return (frame) => offset(frame) - base;
}

// ---- what the canvas shows -----------------------------------------------

// The renderer's colours as 0xRRGGBB, each with the number of particles
// that can wear it: leaders are white and followers their swarm's colour,
// both dimmed to age a (1 oldest, 64 newest) as component * a / 64.
const SWARM_COLOURS = JSON.parse(`[${programFact('SWARM_COLOURS').replace(/\{/g, '[').replace(/\}/g, ']')}]`);
function rendererColours() {
  const colours = new Map();
  const add = (rgb, age, particles) => {
    const [r, g, b] = rgb.map((c) => Math.floor((c * age) / 64));
    const key = (r << 16) | (g << 8) | b;
    colours.set(key, (colours.get(key) || 0) + particles);
  };
  for (let age = 1; age <= 64; age++) {
    add([255, 255, 255], age, 4);
    for (const rgb of SWARM_COLOURS) add(rgb, age, 255);
  }
  return colours;
}

// Reads the canvas in the page: how many pixels of each colour (0xRRGGBB),
// how many are not opaque, and a digest of the whole picture.
async function readCanvas(page) {
  return page.evaluate(() => {
    // Through a copy made for reading, so the page's own canvas keeps its
    // drawing context as the program uses it (and Chromium does not warn
    // about repeated reads).
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d', { willReadFrequently: true });
    context.drawImage(canvas, 0, 0);
    const data = context.getImageData(0, 0, copy.width, copy.height).data;
    const counts = {};
    let translucent = 0;
    let digest = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i + 3] !== 255) translucent++;
      const colour = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      counts[colour] = (counts[colour] || 0) + 1;
      digest = (Math.imul(digest, 31) + colour) | 0;
    }
    return { counts, translucent, digest };
  });
}

// Checks a picture against the renderer: every pixel opaque, every lit one
// in a colour the renderer makes and, since the screen is cleared before
// each frame, no colour on more pixels than there are particles that wear
// it (a screen left uncleared keeps every old dim pixel). Returns the
// number of lit pixels.
function checkPicture(assert, picture) {
  const colours = rendererColours();
  assert.strictEqual(picture.translucent, 0, 'every pixel of the canvas is opaque');
  let lit = 0;
  for (const [key, count] of Object.entries(picture.counts)) {
    const colour = Number(key);
    if (colour === 0) continue;
    lit += count;
    const hex = colour.toString(16).padStart(6, '0');
    assert.ok(colours.has(colour), `#${hex} on ${count} pixels is not a colour the renderer makes`);
    assert.ok(count <= colours.get(colour),
      `#${hex} is on ${count} pixels, more than the ${colours.get(colour)} particles that wear it: ` +
      'the screen was not cleared');
  }
  return lit;
}

// ---- a headed browser, as a user has it ----------------------------------

// Starts a private Xvfb on a display it picks itself (-noreset: the server
// stays up between its clients). Resolves with its DISPLAY and close().
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-noreset', '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let said = '', display = '';
  xvfb.stderr.on('data', (chunk) => { said += chunk; });
  xvfb.stdio[3].on('data', (chunk) => { display += chunk; });
  const exited = new Promise((resolve) => xvfb.once('exit', resolve));
  const number = await within('Xvfb to name its display', 10000, Promise.race([
    waitUntil('Xvfb\'s display number', 10000, () => /^\d+\n/.test(display) && display.trim()),
    exited.then((code) => { throw new Error(`Xvfb exited with ${code}: ${said}`); }),
  ]));
  return {
    display: `:${number}`,
    async close() {
      if (xvfb.exitCode === null && xvfb.signalCode === null) {
        xvfb.kill('SIGTERM');
        await within('Xvfb to stop', 5000, exited);
      }
    },
  };
}

// The switches of puppeteer's defaults that keep a hidden page's timers
// and rendering going at full speed; a user's browser has none of them.
const KEEPS_BACKGROUND_RUNNING = [
  '--disable-background-timer-throttling',
  '--disable-backgrounding-occluded-windows',
  '--disable-renderer-backgrounding',
];

// Chromium with a window, on a private Xvfb, without those switches: a tab
// behind another is hidden and its timers are throttled as in a user's
// browser. Resolves with the browser and the X server, to close both.
async function launchHeaded() {
  const xvfb = await startXvfb();
  const args = ['--window-size=1024,800'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  try {
    const browser = await puppeteer.launch({
      executablePath: CHROMIUM, headless: false, args, ignoreDefaultArgs: KEEPS_BACKGROUND_RUNNING,
      env: browserEnv({ DISPLAY: xvfb.display }), timeout: 30000, protocolTimeout: 30000,
    });
    return { browser, xvfb };
  } catch (error) {
    await xvfb.close();
    throw error;
  }
}

// servedPage([options], [then]): for a test file that looks at one served
// page in headless Chromium, registers node:test's before and after hooks
// that start the server and the browser, open the page (openPage's
// options), await then(run) where given, and close them all; returns what
// they set up, run = { server, browser, page, problems }, filled in once
// the before hook has run.
function servedPage(options, then) {
  const { before, after } = require('node:test');
  const run = {};
  before(async () => {
    run.server = await serve();
    run.browser = await launch();
    Object.assign(run, await openPage(run.browser, run.server.url, options));
    if (then) await then(run);
  });
  after(async () => {
    await closeAll(run.browser, run.server);
  });
  return run;
}

async function closeAll(...things) {
  for (const thing of things) if (thing) await within('closing the browser and the server', 15000, thing.close());
}

module.exports = {
  WIDTH, HEIGHT, FRAME_MS, PAGE_DIR,
  waitUntil, within, serve, launch, launchHeaded, KEEPS_BACKGROUND_RUNNING, openPage, flips, waitFrames, exitStatus, waitExit, recordFrames, waitOnSchedule, lateness,
  rendererColours, readCanvas, checkPicture, closeAll, servedPage,
};
