// host.cpp - the demo fitted to the systems it runs on: the xscreensaver
// display mode, the flip path of the SDL 1.2 layer over SDL2, a bounded
// start-up, the desktop checks, and the end of a run whose display went
// away. Each function says what it mends and why; vellarno.cpp calls them
// in order.
#include "host.h"
#include "swarm_state.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Where SDL draws through X11, that is on Unix systems but not in the
// browser (Emscripten calls itself Unix too), and never on Windows: the
// xscreensaver display mode and the bounded start-up, both with POSIX
// signals.
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define VELLARNO_X11 1
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>
#endif

// The picture's size, which the layer scales up to a full screen.
enum { PICTURE_W = 800, PICTURE_H = 600 };

/*
==================
shown_anywhere

False when SDL has fallen back, on its own, to a video driver that draws
into memory only: with no display, SDL 2's layer picks "offscreen", and the
demo would run unseen until killed. A driver asked for by name through
SDL_VIDEODRIVER is taken as wanted.
==================
*/
bool shown_anywhere(void)
{
    char name[32];
    if (!SDL_VideoDriverName(name, sizeof name))
        return true;
    if (SDL_strcasecmp(name, "dummy") != 0 && SDL_strcasecmp(name, "offscreen") != 0)
        return true;
    const char *asked = getenv("SDL_VIDEODRIVER");
    return asked && SDL_strcasecmp(asked, name) == 0;
}

/*
==================
draws_true_colour

Whether the renderer can draw on a screen of this pixel format: pixels of 2
or 4 bytes, no palette, and each of red, green and blue a channel that
SDL_MapRGB fills from an 8-bit component by keeping its top 8 - loss bits
at the channel's shift. A desktop whose channels are wider than 8 bits
(10 bits each at depth 30) has a negative loss, which SDL 1.2 stores as a
large unsigned one; SDL_MapRGB then maps every colour to black.
==================
*/
bool draws_true_colour(const SDL_PixelFormat *f)
{
    if ((f->BytesPerPixel != 2 && f->BytesPerPixel != 4) || f->palette)
        return false;
    const Uint32 pixel_bits = f->BytesPerPixel == 4 ? 0xffffffffu : 0xffffu;
    const Uint32 masks[3] = {f->Rmask, f->Gmask, f->Bmask};
    const Uint8 losses[3] = {f->Rloss, f->Gloss, f->Bloss};
    const Uint8 shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
    Uint32 used = 0;
    for (int i = 0; i < 3; i++) {
        if (losses[i] > 7 || shifts[i] > 31 - (7 - losses[i]))
            return false;
        const Uint32 mask = (0xffu >> losses[i]) << shifts[i];
        if (masks[i] != mask || (mask & ~pixel_bits) || (mask & used))
            return false;
        used |= mask;
    }
    return true;
}

#ifdef VELLARNO_X11
/*
==================
join_screensaver

xscreensaver runs a display mode with the id of the window to draw on, its
own, in XSCREENSAVER_WINDOW. SDL 1.2 draws into a window it did not make
when SDL_WINDOWID names it, so the id is copied there before SDL starts,
unless SDL_WINDOWID already names a window.

On unblank xscreensaver sends SIGTERM and destroys the window at once. The
next flip into the destroyed window would end classic SDL through Xlib's
BadDrawable handler with status 1, and hangs the layer over SDL 2 in its
X error handler, so in this mode SIGTERM ends the process there and then,
with status 0. The window and the video mode are xscreensaver's, so the
SDL_Quit that this skips has nothing to give back. SDL keeps a SIGTERM
handler that is there before SDL_Init in place of its own.
==================
*/
static void join_screensaver(void)
{
    const char *window = getenv("XSCREENSAVER_WINDOW");
    if (!window || !*window || getenv("SDL_WINDOWID"))
        return;
    setenv("SDL_WINDOWID", window, 1);
    signal(SIGTERM, [](int) { _exit(0); });
}
#endif

/*
==================
software_gl

Whether the OpenGL that the layer over SDL2 would draw through is a
software rasteriser: one that says it is not accelerated, or that names
one of Mesa's (llvmpipe, softpipe, the swrast driver they run in, and
lavapipe under zink). An OpenGL that did not answer (another vendor's
driver, which has no GLX_MESA_query_renderer, or no display) is taken for
hardware, whose path costs nothing to keep.
==================
*/
bool software_gl(const gl_renderer *gl)
{
    if (!gl->answered)
        return false;
    if (!gl->accelerated)
        return true;
    static const char *const names[] = {"llvmpipe", "softpipe", "swrast", "lavapipe"};
    for (const char *name : names)
        if (gl->device && strstr(gl->device, name))
            return true;
    return false;
}

/*
==================
asks_renderer

Only full screen and a window of someone else's on the layer depend on
what OpenGL is, and only while the user has chosen no path: elsewhere the
query and its cost (Mesa loads its driver for it) are skipped.
==================
*/
bool asks_renderer(const flip_case *k)
{
    return k->layer && k->view != VIEW_WINDOW && !k->user_renderer;
}

/*
==================
choose_flip

The settings for a run, before SDL starts.

A window of SDL's own is shown unscaled. On the layer its default flip goes
through one of SDL2's accelerated renderers, which under Mesa's software
rasteriser costs most of a core on 32 threads; SDL2's software renderer,
with the window's framebuffer left unaccelerated, makes the flip a pixel
conversion and an XShm put on this thread (either setting alone leaves the
flip on OpenGL). That holds on a GPU too, so a window takes it everywhere;
classic SDL reads neither name.

Full screen and a window that SDL_WINDOWID names are scaled up from
800 x 600 to fit, 4:3 kept. On a GPU the layer's OpenGL path does that for
nothing and is kept; under a software rasteriser the same pair scales on
this thread at a fraction of the CPU. Either way the picture is scaled by
nearest pixels, in whole-number steps where those fit (fit_picture): its
particles are single pixels, which smoothing turns into dim blurs. A
foreign window smaller than the picture (a settings preview) keeps the
smoothing, where nearest pixels would drop whole rows of particles.

The user's own SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION chooses
the path, and their SDL12COMPAT_SCALE_METHOD the scaling. Classic SDL has
no such path and is given nothing outside a window.
==================
*/
flip_settings choose_flip(const flip_case *k, const gl_renderer *gl)
{
    flip_settings f = {NULL, NULL, NULL, false};
    const bool pair = k->view == VIEW_WINDOW ? !k->user_renderer
                                             : asks_renderer(k) && software_gl(gl);
    if (pair) {
        f.render_driver = "software";
        f.framebuffer_acceleration = "0";
    }
    if (k->layer && k->view != VIEW_WINDOW && !k->user_scaling && !k->shrinks) {
        f.scale_method = "nearest";
        f.whole_steps = true;
    }
    return f;
}

/*
==================
whole_step

The whole-number scale of a w x h picture on an out_w x out_h output, 4:3
kept, where it is 2 or more: even blocks of pixels, with wider borders. At
a scale under 2 (1920 x 1080 is 1.8) the whole number is 1, which would
leave the picture a quarter of the screen, so the steps stay uneven there.
==================
*/
int whole_step(int out_w, int out_h, int w, int h)
{
    if (w <= 0 || h <= 0)
        return 0;
    const int across = out_w / w, down = out_h / h;
    const int step = across < down ? across : down;
    return step >= 2 ? step : 0;
}

#ifdef VELLARNO_X11
// The few Xlib and GLX names the query needs, declared here: libX11 and
// libGL are opened at run time, so the program builds, and runs, without
// either's headers or libraries.
struct x_display;
typedef x_display *(*x_open_display)(const char *);
typedef int (*x_close_display)(x_display *);
typedef int (*x_default_screen)(x_display *);
typedef int (*x_error_handler)(x_display *, void *);
typedef x_error_handler (*x_set_error_handler)(x_error_handler);
typedef int (*x_get_geometry)(x_display *, unsigned long, unsigned long *, int *, int *,
                              unsigned *, unsigned *, unsigned *, unsigned *);
typedef void *(*glx_get_proc_address)(const unsigned char *);
typedef const char *(*glx_query_extensions_string)(x_display *, int);
typedef int (*glx_query_renderer_integer)(x_display *, int, int, int, unsigned *);
typedef const char *(*glx_query_renderer_string)(x_display *, int, int, int);
enum {
    GLX_RENDERER_ACCELERATED_MESA = 0x8186,
    GLX_RENDERER_DEVICE_ID_MESA = 0x8184,
};

/*
==================
ask_gl

What the display's OpenGL says of itself through GLX_MESA_query_renderer:
one query on the display, with no context (the layer's own context is not
current on this thread, so glGetString cannot tell). The device name is
copied out, as the caller then lets the display and libGL go.
==================
*/
static gl_renderer ask_gl(void *x11, void *libgl, x_display *dpy)
{
    static char device[128];
    gl_renderer gl = {false, 1, NULL};
    const int screen = ((x_default_screen)dlsym(x11, "XDefaultScreen"))(dpy);
    auto proc = (glx_get_proc_address)dlsym(libgl, "glXGetProcAddress");
    auto extensions = (glx_query_extensions_string)dlsym(libgl, "glXQueryExtensionsString");
    const char *list = proc && extensions ? extensions(dpy, screen) : NULL;
    if (list && strstr(list, "GLX_MESA_query_renderer")) {
        auto integer = (glx_query_renderer_integer)proc((const unsigned char *)"glXQueryRendererIntegerMESA");
        auto text = (glx_query_renderer_string)proc((const unsigned char *)"glXQueryRendererStringMESA");
        unsigned accelerated = 1;
        if (integer && integer(dpy, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated)) {
            gl.answered = true;
            gl.accelerated = accelerated;
            const char *name = text ? text(dpy, screen, 0, GLX_RENDERER_DEVICE_ID_MESA) : NULL;
            if (name) {
                snprintf(device, sizeof device, "%s", name);
                gl.device = device;
            }
        }
    }
    return gl;
}

/*
==================
foreign_smaller

Whether the window that SDL_WINDOWID names is smaller than the picture in
either direction. An id that names no window is left for SDL to refuse,
so its X error is ignored here.
==================
*/
static bool foreign_smaller(void *x11, x_display *dpy, const char *id)
{
    auto geometry = (x_get_geometry)dlsym(x11, "XGetGeometry");
    auto handler = (x_set_error_handler)dlsym(x11, "XSetErrorHandler");
    if (!geometry || !handler)
        return false;
    char *end;
    const unsigned long window = strtoul(id, &end, 0);
    if (!*id || *end)
        return false;
    x_error_handler before = handler([](x_display *, void *) { return 0; });
    unsigned long root;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    const bool known = geometry(dpy, window, &root, &x, &y, &w, &h, &border, &depth) != 0;
    handler(before);
    return known && (w < PICTURE_W || h < PICTURE_H);
}

/*
==================
ask_display

Opens the X display that SDL will open (DISPLAY), asks it what its OpenGL
is (when ask) and how big the foreign window is (when foreign names one),
and closes it again, all before SDL_Init. About 20 to 50 ms under Mesa's
llvmpipe, most of it Mesa loading its driver. No display, or no libX11:
nothing known.
==================
*/
static void ask_display(bool ask, const char *foreign, gl_renderer *gl, bool *shrinks)
{
    void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!x11)
        return;
    auto open = (x_open_display)dlsym(x11, "XOpenDisplay");
    auto close = (x_close_display)dlsym(x11, "XCloseDisplay");
    x_display *dpy = open && close ? open(NULL) : NULL;
    if (dpy) {
        void *libgl = ask ? dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL) : NULL;
        if (libgl)
            *gl = ask_gl(x11, libgl, dpy);
        if (foreign)
            *shrinks = foreign_smaller(x11, dpy, foreign);
        // the display first: GLX lets go of what it keeps for a display as
        // the display closes, and libGL is then no longer needed
        close(dpy);
        if (libgl)
            dlclose(libgl);
    }
    dlclose(x11);
}
#endif

/*
==================
on_layer

Whether the SDL 1.2 in this process is the layer over SDL2, which reports
1.2.50 and up; classic SDL reports 1.2.15. SDL_Linked_Version needs no
SDL_Init. Only where SDL draws through X11: elsewhere there is no path to
choose outside a window.
==================
*/
static bool on_layer(void)
{
#ifdef VELLARNO_X11
    const SDL_version *v = SDL_Linked_Version();
    return v && v->major == 1 && v->minor == 2 && v->patch >= 50;
#else
    return false;
#endif
}

/*
==================
set_for_sdl

SDL_putenv of NAME=VALUE. SDL_putenv may keep the string itself (classic
SDL's is the C library's putenv), so it lives as long as the process.
==================
*/
static void set_for_sdl(const char *name, const char *value)
{
    static char kept[4][64];
    static int used;
    if (!value || used == 4)
        return;
    snprintf(kept[used], sizeof kept[used], "%s=%s", name, value);
    SDL_putenv(kept[used++]);
}

// Whether fit_picture scales by whole numbers where they fit.
static bool whole_steps_wanted;

/*
==================
prefer_software_flip

The flip path and the scaling (choose_flip), set before SDL_Init, where
SDL reads its settings from, although the video driver is known only after
it. Under SDL2's Wayland driver, which has no window framebuffer, the
software renderer cannot start and SDL2 takes its accelerated renderer, the
path it takes anyway, so no driver needs to be told apart.
==================
*/
static void prefer_software_flip(bool windowed)
{
    const char *foreign = SDL_getenv("SDL_WINDOWID");
    flip_case k;
    k.layer = on_layer();
    k.view = foreign ? VIEW_FOREIGN : windowed ? VIEW_WINDOW : VIEW_FULL_SCREEN;
    k.user_renderer = SDL_getenv("SDL_RENDER_DRIVER") || SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION");
    k.user_scaling = SDL_getenv("SDL12COMPAT_SCALE_METHOD") != NULL;
    k.shrinks = false;
    gl_renderer gl = {false, 1, NULL};
#ifdef VELLARNO_X11
    const bool ask = asks_renderer(&k);
    const bool measure = k.layer && k.view == VIEW_FOREIGN && !k.user_scaling;
    if (ask || measure)
        ask_display(ask, measure ? foreign : NULL, &gl, &k.shrinks);
#endif
    const flip_settings f = choose_flip(&k, &gl);
    set_for_sdl("SDL_RENDER_DRIVER", f.render_driver);
    set_for_sdl("SDL_FRAMEBUFFER_ACCELERATION", f.framebuffer_acceleration);
    set_for_sdl("SDL12COMPAT_SCALE_METHOD", f.scale_method);
    whole_steps_wanted = f.whole_steps;
}

/*
==================
fit_picture

Right after SDL_SetVideoMode: where choose_flip asked for whole-number
steps and the output fits the picture 2 times or more, SDL2's renderer
under the layer scales by the whole number (SDL_RenderSetIntegerScale on
the renderer of the layer's window, SDL12COMPAT_GetWindow). Elsewhere, or
where any of these is missing, the layer's own fit stays.
==================
*/
void fit_picture(void)
{
#ifdef VELLARNO_X11
    if (!whole_steps_wanted)
        return;
    typedef void *(*window_of)(void);
    typedef void *(*renderer_of)(void *);
    typedef int (*output_size)(void *, int *, int *);
    typedef int (*integer_scale)(void *, int);
    auto window = (window_of)dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow");
    void *sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!window || !sdl2) {
        if (sdl2)
            dlclose(sdl2);
        return;
    }
    auto renderer = (renderer_of)dlsym(sdl2, "SDL_GetRenderer");
    auto size = (output_size)dlsym(sdl2, "SDL_GetRendererOutputSize");
    auto scale = (integer_scale)dlsym(sdl2, "SDL_RenderSetIntegerScale");
    void *r = renderer && size && scale && window() ? renderer(window()) : NULL;
    int out_w = 0, out_h = 0;
    if (r && size(r, &out_w, &out_h) == 0 && whole_step(out_w, out_h, PICTURE_W, PICTURE_H))
        scale(r, 1);
    dlclose(sdl2);
#endif
}

/*
==================
end_without_shutdown

Registered with atexit once the frame loop is about to start, after
SDL_Quit, so that it runs first. The process is ending while the loop still
runs only from inside a library that gives up: Xlib does so when the
connection to the X server is lost (the server or the desktop session went
away), with status 1. The layer over SDL2 would then shut its video down
over the dead connection and wait there forever, at full CPU, so the run
ends here with Xlib's status, without SDL_Quit: there is nothing left to
give back to that server. (Classic SDL 1.2 forgets a lost display itself;
there the run ends with the same status.)
==================
*/
static void end_without_shutdown(void)
{
    if (!E)
        return; // the loop has ended: the ordinary way out
    fflush(NULL);
    _Exit(1);
}

/*
==================
init_video

SDL_Init of the video, given 10 s: an X server that accepts the
connection and never answers would keep SDL's X11 driver waiting for its
reply for ever, at no CPU and with no word (and the layer over SDL2 has by
then taken SIGTERM for a quit event of its own). Past the limit the
start-up fails as a refused SDL_Init does, with its line and status 1.
The alarm runs only for the call; nothing after it is bounded. Where SDL
does not draw through X11 (Windows, the page) it is the plain call.
==================
*/
int init_video(void)
{
#ifdef VELLARNO_X11
    void (*before)(int) = signal(SIGALRM, [](int) {
        static const char line[] = "SDL error.     \n";
        if (write(STDOUT_FILENO, line, sizeof line - 1) < 0) {
            // nowhere left to say it
        }
        _exit(1);
    });
    alarm(10);
    const int status = SDL_Init(SDL_INIT_VIDEO);
    alarm(0);
    signal(SIGALRM, before);
    return status;
#else
    return SDL_Init(SDL_INIT_VIDEO);
#endif
}

/*
==================
prepare_host

The settings SDL reads at its start, set before SDL_Init.
==================
*/
void prepare_host(bool windowed)
{
#ifdef VELLARNO_X11
    join_screensaver(); // before SDL reads SDL_WINDOWID and sets its handlers
#endif
    prefer_software_flip(windowed);
}

/*
==================
guard_frame_loop

Called once, right before the frame loop: the exit handler and the signal
that end a run whose X server has gone.
==================
*/
void guard_frame_loop(void)
{
    atexit(end_without_shutdown);
#ifdef VELLARNO_X11
    // Once the X server has gone, the next write to its connection can
    // raise SIGPIPE before Xlib sees the loss; the run then ends as a lost
    // connection ends it everywhere else, at once with status 1.
    signal(SIGPIPE, [](int) { _exit(1); });
#endif
}
