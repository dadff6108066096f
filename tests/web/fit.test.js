// fit.test.js BROWSER - the page on phones (and a HiDPI desktop), in
// BROWSER (chromium or firefox): the canvas fits the viewport, 4:3, with
// nothing to scroll sideways; its pixels reach the screen as blocks, each
// a copy of a drawn pixel, not smoothed; a drag and the wheel over it
// scroll the page, and a pinch zooms it, as anywhere else; and the line on
// how to end it fits the device: a touch device is offered a button, which
// ends the demo as closing its window does.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const web = require('./harness.js');

const browserName = process.argv[2];
if (browserName !== 'chromium' && browserName !== 'firefox')
  throw new Error(`fit.test.js chromium|firefox, not ${browserName}`);

// Phones at two sizes and ratios 2 and 3, and, in Chromium, a desktop at
// ratio 2 (Firefox's touch device is the whole browser's, set at launch).
const cases = [
  { width: 360, height: 740, ratio: 2, touch: true },
  { width: 360, height: 740, ratio: 3, touch: true },
  { width: 390, height: 844, ratio: 2, touch: true },
  { width: 390, height: 844, ratio: 3, touch: true },
  ...(browserName === 'chromium' ? [{ width: 1280, height: 800, ratio: 2, touch: false }] : []),
];

// Firefox's WebDriver hands touches to the page's scripts but not to its
// scrolling and zooming: a drag scrolls no page there, however plain, nor
// a pinch zooms it. There the test sees that the touches reach the page
// uncancelled, which is what lets a real finger scroll and zoom it, and
// that the wheel scrolls it.
const touchScrolls = browserName === 'chromium';

let server, browser;

before(async () => {
  server = await web.serve();
  browser = await web.launch({ browser: browserName, touch: true });
});

after(async () => {
  await web.closeAll(browser, server);
});

// The canvas's picture held still (the demo runs on, but no frame reaches
// the canvas any more), the canvas as it is, and a screenshot of its box.
// Resolves with how many device pixels of the screenshot are no copy of
// the drawn pixel at their place or of one beside it (a smoothed picture
// has blends of them), how many are lit, and the device pixels per drawn
// pixel across.
async function compareShot(page, box) {
  await page.evaluate(() => {
    document.getElementById('canvas').getContext('2d').putImageData = () => {};
  });
  await web.waitFrames(page, 2, 'frames after the picture was held');
  const shot = await page.screenshot({ clip: box, encoding: 'base64' });
  return page.evaluate(async (png) => {
    const read = (source, width, height) => {
      const copy = document.createElement('canvas');
      copy.width = width;
      copy.height = height;
      const context = copy.getContext('2d', { willReadFrequently: true });
      context.drawImage(source, 0, 0);
      return new Uint32Array(context.getImageData(0, 0, width, height).data.buffer);
    };
    const canvas = document.getElementById('canvas');
    const drawn = read(canvas, canvas.width, canvas.height);
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const seen = read(image, image.width, image.height);
    const scale = image.width / canvas.width;
    let strays = 0, lit = 0;
    for (let y = 0; y < image.height; y++) {
      const cy = Math.floor((y + 0.5) / scale);
      for (let x = 0; x < image.width; x++) {
        const pixel = seen[y * image.width + x];
        if ((pixel & 0xffffff) !== 0) lit++;
        const cx = Math.floor((x + 0.5) / scale);
        let copy = false;
        for (let dy = -1; dy <= 1 && !copy; dy++) {
          for (let dx = -1; dx <= 1 && !copy; dx++) {
            const sx = cx + dx, sy = cy + dy;
            if (sx >= 0 && sy >= 0 && sx < canvas.width && sy < canvas.height)
              copy = drawn[sy * canvas.width + sx] === pixel;
          }
        }
        if (!copy) strays++;
      }
    }
    return { strays, lit, scale, size: [image.width, image.height] };
  }, shot);
}

// Two fingers on the line through (x, y), from apart px on either side of
// it to to px.
async function pinch(page, x, y, apart, to) {
  const fingers = [await page.touchscreen.touchStart(x - apart, y), await page.touchscreen.touchStart(x + apart, y)];
  for (let step = 1; step <= 10; step++) {
    const d = apart + ((to - apart) * step) / 10;
    await fingers[0].move(x - d, y);
    await fingers[1].move(x + d, y);
  }
  for (const finger of fingers) await finger.end();
}

// Waits for a scroll (or the fling after a drag) to come to rest, then
// scrolls back to the top. (A tap during a fling only stops it.)
async function backToTop(page) {
  let last = null;
  await web.waitUntil('the page to stop scrolling', 5000, async () => {
    const now = await page.evaluate(() => window.scrollY);
    const still = now === last;
    last = now;
    return still;
  }, 100);
  await page.evaluate(() => window.scrollTo(0, 0));
}

for (const { width, height, ratio, touch } of cases) {
  const device = touch ? 'phone' : 'desktop';
  test(`${browserName}, a ${device} of ${width} x ${height} at ratio ${ratio}`, async (t) => {
    const { page, problems } = await web.openPage(browser, server.url, {
      viewport: { width, height, deviceScaleFactor: ratio, isMobile: touch, hasTouch: touch },
    });
    try {
      const layout = await page.evaluate(() => {
        const root = document.documentElement;
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        return {
          viewport: [root.clientWidth, root.clientHeight],
          scrollWidth: root.scrollWidth,
          box: { x: box.x, y: box.y, width: box.width, height: box.height },
          size: [canvas.width, canvas.height],
          how: document.getElementById('how').innerText,
          button: document.getElementById('end').getClientRects().length > 0,
        };
      });
      const { box, viewport: [vw, vh] } = layout;
      assert.deepEqual(layout.size, [web.WIDTH, web.HEIGHT], 'the program draws 800 x 600');
      assert.ok(layout.scrollWidth <= vw, `the page is ${layout.scrollWidth} px wide in a viewport of ${vw}`);
      assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.005, `the canvas is ${box.width} x ${box.height}`);
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= vw && box.y + box.height <= vh,
        `the canvas at ${JSON.stringify(box)} is not inside the viewport of ${vw} x ${vh}`);
      // As wide as the viewport lets it be, up to 800 CSS px.
      assert.ok(box.width <= web.WIDTH && box.width >= 0.95 * Math.min(web.WIDTH, vw),
        `the canvas is ${box.width} CSS px wide in a viewport of ${vw}`);

      const shot = await compareShot(page, box);
      t.diagnostic(`canvas ${box.width} x ${box.height} CSS px, ${shot.scale} device px per pixel, ` +
        `${shot.strays} of ${shot.lit} lit device px no drawn pixel's`);
      assert.ok(shot.lit > 1024, `only ${shot.lit} lit device pixels on the screen: ${JSON.stringify(shot)}`);
      assert.ok(shot.strays <= shot.lit / 200,
        `${shot.strays} of ${shot.lit} lit device pixels are no drawn pixel's: the picture is smoothed`);
      if (!touch) assert.equal(shot.scale, ratio, 'device pixels per drawn pixel on the desktop');

      if (touch) {
        assert.equal(layout.how, 'Tap End to end it.');
        assert.ok(layout.button, 'the End button is shown');
      } else {
        assert.equal(layout.how, 'Press any key to end it.');
        assert.ok(!layout.button, 'the End button is not shown');
      }

      // Room to scroll below the page, whose own content fits the screen.
      await page.evaluate(() => {
        const room = document.createElement('div');
        room.style.height = '3000px';
        document.body.append(room);
        window.touchesCancelled = 0;
        for (const type of ['touchstart', 'touchmove', 'touchend'])
          window.addEventListener(type, (event) => { if (event.defaultPrevented) window.touchesCancelled++; });
      });
      const x = box.x + box.width / 2;
      const y = box.y + box.height * 0.9;
      if (touch) {
        const finger = await page.touchscreen.touchStart(x, y);
        for (let step = 1; step <= 10; step++) await finger.move(x, y - 15 * step);
        await finger.end();
        if (touchScrolls) {
          await web.waitUntil('the page to scroll under a drag of 150 px', 5000,
            () => page.evaluate(() => window.scrollY >= 50 && window.scrollY));
        }
        await backToTop(page);
        const middle = box.y + box.height / 2;
        await pinch(page, x, middle, 20, 100);
        if (touchScrolls) {
          await web.waitUntil('the page to zoom in under a pinch', 5000,
            () => page.evaluate(() => window.visualViewport.scale > 1.5 && window.visualViewport.scale));
        }
        await pinch(page, x, middle, 100, 20);
        if (touchScrolls) {
          // Pinched out again while the page is still zoomed: on a loaded
          // machine the browser can fold a pinch's first moves into its
          // touch slop, and one pinch out then ends short of scale 1.
          await web.waitUntil('the page to zoom back out', 5000, async () =>
            (await page.evaluate(() => window.visualViewport.scale === 1)) ||
              (await pinch(page, x, middle, 100, 20), false), 100);
        }
        assert.equal(await page.evaluate(() => window.touchesCancelled), 0,
          'touches of the drag and the pinches over the canvas cancelled');
      }
      await page.mouse.move(x, y);
      await page.mouse.wheel({ deltaY: 200 });
      await web.waitUntil('the wheel over the canvas to scroll the page', 5000,
        () => page.evaluate(() => window.scrollY > 0 && window.scrollY));
      await backToTop(page);

      if (touch) {
        await page.tap('#end');
        assert.equal(await web.waitExit(page), 0, 'the exit status after End');
      } else {
        assert.equal(await web.exitStatus(page), null, 'still running after the mouse and the wheel');
      }
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
}
