// web_bench.js - the web page's figures, run by bench/web: the page's
// sizes, its load time, and its CPU beside the floor page (bench/floor.cpp
// built the same way: the same canvas cleared and flipped every 16 ms,
// nothing plotted), both running at the same time in two headless
// Chromiums, measured from /proc.
//
// Usage: node bench/web_bench.js BUILD_DIR   (NODE_PATH must reach
// puppeteer-core; BENCH_SECONDS [20] sets the CPU measurement's length,
// BENCH_LOADS [5] the number of page loads timed.)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const web = require('../tests/web/harness.js');

const BUILD = path.resolve(process.argv[2] || 'build-web');
const SECONDS = Number(process.env.BENCH_SECONDS || 20);
const LOADS = Number(process.env.BENCH_LOADS || 5);
const TICK = Number(execFileSync('getconf', ['CLK_TCK']).toString());

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// ---- sizes ---------------------------------------------------------------
function sizes() {
  const rows = [];
  for (const ext of ['html', 'js', 'wasm']) {
    const data = fs.readFileSync(path.join(BUILD, 'page', `vellarno.${ext}`));
    rows.push([`vellarno.${ext}`, data.length, zlib.gzipSync(data, { level: 9 }).length]);
  }
  rows.push(['total', rows.reduce((s, r) => s + r[1], 0), rows.reduce((s, r) => s + r[2], 0)]);
  return rows;
}

// ---- load time -----------------------------------------------------------
// From the start of navigation to the first picture on the canvas, on a
// fresh page with the cache off, served over loopback.
async function loadTimes(browser, url) {
  const times = [];
  for (let i = 0; i < LOADS; i++) {
    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    await page.evaluateOnNewDocument(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (window.firstPicture === undefined) window.firstPicture = performance.now();
        return put.apply(this, args);
      };
    });
    await page.goto(url, { waitUntil: 'load', timeout: 30000 });
    times.push(await web.waitUntil('the first picture', 10000, () => page.evaluate(() => window.firstPicture)));
    await page.close();
  }
  return times;
}

// ---- CPU -------------------------------------------------------------------
// CPU seconds (user + system) of every process under pid, by type.
function cpuTimes(pid) {
  const children = new Map();
  const stat = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const text = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(fields[1]);
      stat.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / TICK);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch (error) {
      // gone meanwhile
    }
  }
  const totals = { renderer: 0, gpu: 0, all: 0 };
  const walk = (p) => {
    let type = 'browser';
    try {
      const cmdline = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
      type = (/--type=([a-z-]+)/.exec(cmdline) || [, 'browser'])[1];
    } catch (error) {
      // gone meanwhile
    }
    const seconds = stat.get(p) || 0;
    totals.all += seconds;
    if (type === 'renderer') totals.renderer += seconds;
    if (type === 'gpu-process') totals.gpu += seconds;
    for (const child of children.get(p) || []) walk(child);
  };
  walk(pid);
  return totals;
}

async function cpuSideBySide(server) {
  const runs = [];
  for (const name of ['vellarno', 'vellarno_floor']) {
    const browser = await web.launch();
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 800 });
    // The demo's page is in page/ of the build directory, the floor's beside it.
    const url = server.url.replace('vellarno.html', name === 'vellarno' ? 'page/vellarno.html' : `${name}.html`);
    await page.goto(url, { waitUntil: 'load', timeout: 30000 });
    runs.push({ name, browser, page });
  }
  await new Promise((resolve) => setTimeout(resolve, 3000)); // past start-up
  const start = [];
  for (const run of runs) start.push({ cpu: cpuTimes(run.browser.process().pid), flips: await web.flips(run.page) });
  const begun = Date.now();
  await new Promise((resolve) => setTimeout(resolve, SECONDS * 1000));
  const wall = (Date.now() - begun) / 1000;
  const rows = [];
  for (const [i, run] of runs.entries()) {
    const cpu = cpuTimes(run.browser.process().pid);
    const flips = await web.flips(run.page);
    rows.push({
      name: run.name,
      fps: (flips - start[i].flips) / wall,
      renderer: (cpu.renderer - start[i].cpu.renderer) / wall,
      gpu: (cpu.gpu - start[i].cpu.gpu) / wall,
      all: (cpu.all - start[i].cpu.all) / wall,
    });
  }
  for (const run of runs) await run.browser.close();
  return rows;
}

(async () => {
  const server = await web.serve(BUILD);
  try {
    console.log('Page sizes (bytes)          raw    gzip -9');
    for (const [name, raw, gz] of sizes())
      console.log(`  ${name.padEnd(20)} ${String(raw).padStart(8)} ${String(gz).padStart(10)}`);

    const browser = await web.launch();
    const times = await loadTimes(browser, server.url.replace('vellarno.html', 'page/vellarno.html'));
    await browser.close();
    console.log(`Load to first frame (ms)   median ${median(times).toFixed(0)} of ${times.map((t) => t.toFixed(0)).join(', ')}`);

    const rows = await cpuSideBySide(server);
    console.log(`CPU over ${SECONDS} s, side by side, % of one core`);
    console.log('  page              fps   renderer   gpu   whole browser');
    for (const r of rows)
      console.log(`  ${r.name.padEnd(15)} ${r.fps.toFixed(2).padStart(6)} ${(100 * r.renderer).toFixed(1).padStart(9)}` +
                  ` ${(100 * r.gpu).toFixed(1).padStart(6)} ${(100 * r.all).toFixed(1).padStart(10)}`);
    const [demo, floor] = rows;
    console.log(`  demo / floor: renderer ${(demo.renderer / floor.renderer).toFixed(2)} x, ` +
                `whole browser ${(demo.all / floor.all).toFixed(2)} x`);
  } finally {
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
