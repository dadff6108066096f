// vellarno_web.js - the SDL 1.2 calls that Emscripten's own SDL leaves
// short for this program, passed to emcc with --js-library. Each entry
// here replaces Emscripten's function of the same name; everything else is
// Emscripten's.
//
// The screen in a browser is a canvas of 32-bit RGBA pixels. The program
// writes every pixel of every frame into the locked surface memory, which
// SDL_UnlockSurface copies to the canvas in one putImageData.
//
// The entries give no signatures (__sig) of their own: each replaces an
// Emscripten function that has one, and later Emscripten releases refuse a
// replacement whose signature differs from theirs in how it spells pointers.

var LibraryVellarnoWeb = {
  // Shared state of the calls below, and two of Emscripten's SDL settings
  // that cost much for nothing here: reading the canvas back into memory on
  // every lock (every pixel is redrawn anyway), and a pass forcing every
  // pixel opaque (SDL_MapRGB already sets the alpha byte of every colour).
  //
  // The page's own time also lives here. A browser slows the timers of a
  // hidden page to about one a second (later one a minute) and freezes
  // pages it puts away; a frame loop that kept its deadlines through that
  // would, on the page's return, replay every frame it missed. So the tick
  // count stands still while the page is away (hidden or frozen), as a
  // desktop's does while the machine sleeps, and the program's waits are
  // held until the page is back: the loop goes on from where it was, and
  // while away it is given no turn at all.
  $VellarnoWeb__deps: ['$SDL', '$safeSetTimeout', '$runtimeKeepalivePush', '$runtimeKeepalivePop'],
  $VellarnoWeb__postset:
    'SDL.defaults.discardOnLock = true;\n' +
    'SDL.defaults.opaqueFrontBuffer = false;\n' +
    'VellarnoWeb.watchPage();\n' +
    'VellarnoWeb.leaveGestures();\n' +
    'Module["close"] = VellarnoWeb.close;\n',
  $VellarnoWeb: {
    videoInfo: 0,   // the SDL_VideoInfo handed out, made on the first call
    slept: true,    // whether SDL_Delay ran since the last clear of the screen
    flips: 0,       // frames shown so far
    frozen: false,  // between the page's freeze and resume events
    awaySince: -1,  // the page's clock when it went away, or -1 while it is back
    awayMs: 0,      // the time it spent away before that
    held: [],       // waits that came due, or were begun, while the page was away

    // Follows the page's visibility and its freezing (the events come
    // before the page stops and after it goes on again).
    watchPage: function() {
      var update = function(event) {
        if (event.type == 'freeze') VellarnoWeb.frozen = true;
        else if (event.type == 'resume') VellarnoWeb.frozen = false;
        var away = VellarnoWeb.frozen || document.visibilityState == 'hidden';
        if (away && VellarnoWeb.awaySince < 0) {
          VellarnoWeb.awaySince = performance.now();
        } else if (!away && VellarnoWeb.awaySince >= 0) {
          VellarnoWeb.awayMs += performance.now() - VellarnoWeb.awaySince;
          VellarnoWeb.awaySince = -1;
          var held = VellarnoWeb.held;
          VellarnoWeb.held = [];
          held.forEach(function(check) {
            runtimeKeepalivePop();
            safeSetTimeout(check, 0);
          });
        }
      };
      ['visibilitychange', 'freeze', 'resume'].forEach(function(type) {
        document.addEventListener(type, update);
      });
      update({ type: 'start' }); // a page opened in the background starts away
    },

    // Emscripten's SDL_SetVideoMode hangs SDL.receiveEvent on the canvas
    // for the mouse, and for touches and the wheel too; for those it cancels
    // every event (preventDefault), so over the canvas a finger could
    // neither scroll nor zoom the page, nor the wheel scroll it. The program
    // reads none of them (SDL would make mouse and touch events of them,
    // which it ignores), so from the start the canvas refuses that handler
    // for these events alone: they do there what they do on the rest of
    // the page, and no handler of them holds up the browser's scrolling.
    // The mouse's events still go to SDL as before, a tap's too (the mouse
    // events the browser makes of it), so a click does what it did.
    gestures: ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'wheel', 'mousewheel', 'DOMMouseScroll'],
    leaveGestures: function() {
      var canvas = Module['canvas'];
      var add = canvas.addEventListener;
      canvas.addEventListener = function(type, listener, options) {
        if (listener === SDL.receiveEvent && VellarnoWeb.gestures.indexOf(type) >= 0) return;
        add.call(this, type, listener, options);
      };
    },

    // What closing the window is on the desktop: the program's quit event,
    // taken at its next poll. The page's way to end the demo where there is
    // no keyboard (Module.close).
    close: function() {
      SDL.events.push({ type: 'unload' });
    },

    // Milliseconds of the page's time: its monotonic clock, less the time
    // it spent away, standing still while it is away. (Date.now(), which
    // Emscripten's SDL_GetTicks reads, follows changes of the wall clock:
    // a clock set back would stall the frame loop for as long.)
    now: function() {
      var clock = VellarnoWeb.awaySince >= 0 ? VellarnoWeb.awaySince : performance.now();
      return clock - VellarnoWeb.awayMs;
    },

    // Calls wake once ms of the page's time have passed, on a timer (so the
    // browser has its turn first, also for 0 ms) and never while the page
    // is away: a wait that comes due then is held until the page is back,
    // and goes on for what was left of it.
    wait: function(ms, wake) {
      var until = VellarnoWeb.now() + ms;
      var check = function() {
        if (VellarnoWeb.awaySince >= 0) {
          runtimeKeepalivePush(); // a held wait keeps the program alive
          VellarnoWeb.held.push(check);
          return;
        }
        var left = until - VellarnoWeb.now();
        if (left > 0) safeSetTimeout(check, left);
        else wake();
      };
      safeSetTimeout(check, Math.max(0, ms));
    }
  },

  // Emscripten's leaves the desktop's pixel format null. The canvas has one
  // format, 32-bit RGBA, which is also what SDL_SetVideoMode makes.
  SDL_GetVideoInfo__deps: ['$VellarnoWeb', '$zeroMemory'],
  SDL_GetVideoInfo: function() {
    if (VellarnoWeb.videoInfo) return VellarnoWeb.videoInfo;
    var info = _malloc({{{ C_STRUCTS.SDL_VideoInfo.__size__ }}});
    zeroMemory(info, {{{ C_STRUCTS.SDL_VideoInfo.__size__ }}});
    var format = _malloc({{{ C_STRUCTS.SDL_PixelFormat.__size__ }}});
    zeroMemory(format, {{{ C_STRUCTS.SDL_PixelFormat.__size__ }}});
    {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.format, cDefine('SDL_PIXELFORMAT_RGBA8888'), 'i32') }}};
    {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.BitsPerPixel, '32', 'i8') }}};
    {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.BytesPerPixel, '4', 'i8') }}};
    {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Rmask, '0x000000ff', 'i32') }}};
    {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Gmask, '0x0000ff00', 'i32') }}};
    {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Bmask, '0x00ff0000', 'i32') }}};
    {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Amask, '0xff000000', 'i32') }}};
    // Each channel 8 bits, none lost, at these shifts (the losses stay 0).
    // The shifts are the bytes Gshift, Bshift and Ashift after Amask and the
    // four losses and Rshift; later Emscripten releases no longer describe
    // them in their struct information, so they are placed from Amask.
    {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Amask + ' + 9', '8', 'i8') }}};
    {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Amask + ' + 10', '16', 'i8') }}};
    {{{ makeSetValue('format', C_STRUCTS.SDL_PixelFormat.Amask + ' + 11', '24', 'i8') }}};
    // vfmt is the pointer just before current_w (after the capability bits
    // and video_mem); the struct description names only current_w and _h.
    {{{ makeSetValue('info', C_STRUCTS.SDL_VideoInfo.current_w + ' - 4', 'format', 'i32') }}};
    {{{ makeSetValue('info', C_STRUCTS.SDL_VideoInfo.current_w, 'Module["canvas"].width', 'i32') }}};
    {{{ makeSetValue('info', C_STRUCTS.SDL_VideoInfo.current_h, 'Module["canvas"].height', 'i32') }}};
    VellarnoWeb.videoInfo = info;
    return info;
  },

  // Emscripten's fills the canvas and refuses a locked surface; the program
  // clears the screen while it holds it locked, so a locked surface is
  // filled in its pixel memory instead.
  //
  // This is also where the program gives the browser its turn: it clears
  // once at the start of every frame. A frame loop that is behind its
  // schedule skips SDL_Delay, and without a turn the page would not show a
  // frame nor take an event until it caught up. So when no SDL_Delay came
  // since the previous clear, the call waits for a 0 ms timer first (it is
  // listed in ASYNCIFY_IMPORTS). The frames and their schedule are the
  // program's; only the waiting is added. Emscripten's safeSetTimeout
  // resumes the program the way its other callbacks do, so an exit during
  // the catch-up ends the run cleanly. While the page is away the wait is
  // held, as every wait is (VellarnoWeb.wait).
  SDL_FillRect__deps: ['$VellarnoWeb', '$SDL'],
  SDL_FillRect: function(surf, rect, color) {
    if (!VellarnoWeb.slept) {
      Asyncify.handleSleep(function(wakeUp) { VellarnoWeb.wait(0, wakeUp); });
      // Unwinding now: this call runs again, and fills, when it resumes.
      if (Asyncify.state === Asyncify.State.Unwinding) return 0;
    }
    VellarnoWeb.slept = false;

    var data = SDL.surfaces[surf];
    var r = rect ? SDL.loadRect(rect) : { x: 0, y: 0, w: data.width, h: data.height };
    r = SDL.intersectionOfRects(data.clipRect || { x: 0, y: 0, w: data.width, h: data.height }, r);
    if (rect) SDL.updateRect(rect, r);
    if (r.w <= 0 || r.h <= 0) return 0;
    if (!data.locked) {
      data.ctx.fillStyle = SDL.translateColorToCSSRGBA(color);
      data.ctx.fillRect(r.x, r.y, r.w, r.h);
      return 0;
    }
    // A locked surface has 4-byte pixels, rows of width pixels.
    var first = (data.buffer >> 2) + r.y * data.width + r.x;
    if (r.w == data.width) {
      HEAP32.fill(color, first, first + r.w * r.h);
    } else {
      for (var row = 0; row < r.h; row++, first += data.width)
        HEAP32.fill(color, first, first + r.w);
    }
    return 0;
  },

  // Sleeps ms of the page's time on a browser timer (it is listed in
  // ASYNCIFY_IMPORTS), held while the page is away.
  SDL_Delay__deps: ['$VellarnoWeb'],
  SDL_Delay: function(ms) {
    VellarnoWeb.slept = true;
    Asyncify.handleSleep(function(wakeUp) { VellarnoWeb.wait(ms, wakeUp); });
  },

  // The frame reached the canvas when the surface was unlocked; a flip only
  // counts it, in Module.flips. Module.onFlip, where the page sets one,
  // hears of each frame.
  SDL_Flip__deps: ['$VellarnoWeb'],
  SDL_Flip: function(surf) {
    VellarnoWeb.flips++;
    Module['flips'] = VellarnoWeb.flips;
    if (Module['onFlip']) Module['onFlip'](VellarnoWeb.flips);
    return 0;
  },

  // Emscripten's hides the cursor only by locking the pointer, in full
  // screen. Over the canvas a style does it. Returns whether the cursor was
  // shown before the call, as SDL 1.2 does.
  SDL_ShowCursor: function(toggle) {
    var style = Module['canvas'].style;
    var shown = style.cursor == 'none' ? 0 : 1;
    if (toggle == 0) style.cursor = 'none';
    else if (toggle == 1) style.cursor = '';
    return shown;
  },

  // The tick count: the page's time (VellarnoWeb.now), which stands still
  // while the page is away. Wraps after 2^32 ms like SDL's.
  SDL_GetTicks__deps: ['$VellarnoWeb'],
  SDL_GetTicks: function() {
    return Math.floor(VellarnoWeb.now()) | 0;
  },

  // Nothing to close: the canvas is the page's and keeps the last frame.
  // (Emscripten's stops audio, which the program has none of, and prints
  // that it ignores the call.)
  SDL_Quit: function() {}
};

mergeInto(LibraryManager.library, LibraryVellarnoWeb);
