// host.cpp - the demo fitted to the systems it runs on: the xscreensaver
// display mode, the flip path of the SDL 1.2 layer over SDL2, a bounded
// start-up, the desktop checks, and the end of a run whose display went
// away. Each function says what it mends and why; vellarno.cpp calls them
// in order.
#include "facts.h"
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
#include <SDL_syswm.h> // with Xlib's types, for the calls loaded below
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "icon_pixels.h"
#endif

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
own_window

False when SDL draws into a window of someone else's, the one SDL_WINDOWID
names: xscreensaver's (join_screensaver copies its id there), its settings
preview, a program that embeds the demo, or the root window itself, as
desktop-background tools run it. The caption is for the program's own
window only: set on a window of someone else's, it outlives the run (the
root window kept it).
==================
*/
bool own_window(void)
{
    const char *window = SDL_getenv("SDL_WINDOWID");
    return !window || !*window;
}

#ifdef VELLARNO_X11
static bool draws_on_root(void);
#endif

/*
==================
hides_cursor

Whether the cursor is hidden over the window: the program's own, or
xscreensaver's (SDL_WINDOWID names the window XSCREENSAVER_WINDOW names).
Classic SDL 1.2 puts its own arrow on the window it draws into, over the
blank cursor that xscreensaver gives its window, so there it must be hidden
again; xscreensaver destroys the window once the demo has had SIGTERM, and
the hidden cursor with it. Anywhere else the invisible cursor would stay
defined on the window after the run: on the root window, the pointer would
be gone over the whole desktop, so a XSCREENSAVER_WINDOW that names the
root (as a desktop-background tool may set it) is not taken for
xscreensaver's window here.
==================
*/
bool hides_cursor(void)
{
    const char *window = SDL_getenv("SDL_WINDOWID");
    if (!window || !*window)
        return true;
#ifdef VELLARNO_X11
    const char *saver = SDL_getenv("XSCREENSAVER_WINDOW");
    return saver && strcmp(saver, window) == 0 && !draws_on_root();
#else
    return false; // xscreensaver's window is an X11 one
#endif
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
end_by_term

The SIGTERM handler of the display mode: the process ends by the signal
itself, as xscreensaver expects of its modes (its log then says the mode
exited normally with SIGTERM, where an exit status would read as a fault).
The default action is put back and the signal raised again; it is blocked
while this handler runs, so it lands as the handler returns. Both calls are
async-signal-safe.
==================
*/
static void end_by_term(int)
{
    signal(SIGTERM, SIG_DFL);
    raise(SIGTERM);
}

/*
==================
join_screensaver

xscreensaver runs a display mode with the id of the window to draw on, its
own, in XSCREENSAVER_WINDOW (mate-screensaver and xfce4-screensaver run it
the same way). SDL 1.2 draws into a window it did not make when
SDL_WINDOWID names it, so the id is copied there before SDL starts, unless
SDL_WINDOWID already names a window.

As a screen saver the demo must let the screen saver and the monitor's
power saving work: SDL otherwise keeps them away while its video runs.
Classic SDL resets the X server's idle timer every few seconds, so the
monitor never sleeps; the layer over SDL 2 asks the session's
org.freedesktop.ScreenSaver to inhibit, which xscreensaver's own helper
answers by unblanking the screen and killing the mode. Both runtimes read
SDL_VIDEO_ALLOW_SCREENSAVER as SDL starts; it is set unless the user has
set it.

On unblank xscreensaver sends SIGTERM and destroys the window at once. The
next flip into the destroyed window would end classic SDL through Xlib's
BadDrawable handler with status 1, and hangs the layer over SDL 2 in its
X error handler, so in this mode SIGTERM ends the process there and then,
by the signal (end_by_term). The window and the video mode are
xscreensaver's, so the SDL_Quit that this skips has nothing to give back.
SDL keeps a SIGTERM handler that is there before SDL_Init in place of its
own.
==================
*/
static void join_screensaver(void)
{
    const char *window = getenv("XSCREENSAVER_WINDOW");
    if (!window || !*window || getenv("SDL_WINDOWID"))
        return;
    setenv("SDL_WINDOWID", window, 1);
    // SDL_putenv may keep the string itself: it lives as long as the process.
    static char allow[] = "SDL_VIDEO_ALLOW_SCREENSAVER=1";
    if (!SDL_getenv("SDL_VIDEO_ALLOW_SCREENSAVER"))
        SDL_putenv(allow);
    signal(SIGTERM, end_by_term);
}

/*
==================
name_the_inhibit

In a window of its own the demo keeps the screen saver away while it is
open, as SDL does by default: the layer over SDL 2 holds an inhibit on the
session bus's org.freedesktop.ScreenSaver for as long as its video runs.
A desktop shows that inhibit to the user by the names it carries, which
SDL 2 takes from its hints SDL_APP_NAME and
SDL_SCREENSAVER_INHIBIT_ACTIVITY_NAME, read from the environment of the same
names (SDL 2.26 and 2.32 alike); unset, they say "My SDL application" and
"Playing a game". Each is set unless the user has set it. Classic SDL 1.2
reads neither.
==================
*/
static void name_the_inhibit(void)
{
    static char app[] = "SDL_APP_NAME=Vellarno";
    static char activity[] = "SDL_SCREENSAVER_INHIBIT_ACTIVITY_NAME=Showing the swarms";
    if (!SDL_getenv("SDL_APP_NAME"))
        SDL_putenv(app);
    if (!SDL_getenv("SDL_SCREENSAVER_INHIBIT_ACTIVITY_NAME"))
        SDL_putenv(activity);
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
    const char *name = gl->device;
    return name && (strstr(name, "llvmpipe") || strstr(name, "softpipe") ||
                    strstr(name, "swrast") || strstr(name, "lavapipe"));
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
/*
==================
end_without_shutdown

Registered with atexit right after SDL_Quit, so that it runs first. Every
way the program ends on its own after SDL_Init shuts SDL down before it
returns (a start-up failure, the end of the frame loop); a process that is
ending with SDL's video still up is ending from inside a library that gives
up: Xlib does so when the connection to the X server is lost (the server
or the desktop session went away), with status 1, at start-up or while the
loop runs. The layer over SDL2 would then shut its video down over the
dead connection and wait there forever, at full CPU, so the run ends here
with Xlib's status, without SDL_Quit: there is nothing left to give back
to that server. (Classic SDL 1.2 forgets a lost display itself; there the
run ends with the same status.)
==================
*/
static void end_without_shutdown(void)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return; // SDL is shut down: the program's own way out
    fflush(NULL);
    _Exit(1);
}

/*
==================
start_bound, end_bound

Steps of the start-up that wait on the X server, given 10 s: a server that
accepts the connection and never answers, or stops answering while the
demo starts, would keep the wait going for ever, at no CPU and with no
word (and the layer over SDL2 has by then taken SIGTERM for a quit event of
its own, so only SIGKILL would end it). Past the limit the start-up fails
as a refused SDL_Init does, with its line and status 1, written directly
from the signal handler.
==================
*/
static void (*alarm_before)(int);

static void start_bound(void)
{
    alarm_before = signal(SIGALRM, [](int) {
        static const char line[] = SDL_ERROR_LINE "\n";
        if (write(STDOUT_FILENO, line, sizeof line - 1) < 0) {
            // nowhere left to say it
        }
        _exit(1);
    });
    alarm(10);
}

static void end_bound(void)
{
    alarm(0);
    signal(SIGALRM, alarm_before);
}

// The X server's local socket, where SDL's X11 driver talks to one through
// it (DISPLAY ":N" or "unix:N"); an empty path otherwise.
static struct sockaddr_un server_socket;

// SDL's connection to that server (server_connection), -1 where none was
// found.
static int server_fd = -1;

// The SIGSEGV action that was there before the start-up's, put back when
// it ends (SDL's own, a sanitizer's, or the default).
static struct sigaction before_crash;

/*
==================
server_connection

The descriptor of this process's connection to the X server's socket: a
socket whose peer is server_socket, the abstract one or the one in the
file system. -1 where there is none.
==================
*/
static int server_connection(void)
{
    const size_t length = strlen(server_socket.sun_path);
    for (int fd = 0; fd < 1024; fd++) {
        struct sockaddr_un peer;
        socklen_t size = sizeof peer;
        memset(&peer, 0, sizeof peer);
        if (getpeername(fd, (struct sockaddr *)&peer, &size) != 0 || peer.sun_family != AF_UNIX ||
            size <= offsetof(struct sockaddr_un, sun_path))
            continue;
        const size_t path = size - offsetof(struct sockaddr_un, sun_path);
        const size_t abstract = peer.sun_path[0] == 0;
        if (path >= abstract + length && memcmp(peer.sun_path + abstract, server_socket.sun_path, length) == 0 &&
            (path == abstract + length || peer.sun_path[abstract + length] == 0))
            return fd;
    }
    return -1;
}

/*
==================
server_gone

Whether the X server has ended: it has hung up SDL's connection; where
that connection was not found, nothing listens on its socket any more,
neither the abstract one, where Xlib looks first on Linux, nor the one in
the file system. (The connection is the surer sign: the abstract name
belongs to the machine, not to a /tmp, and another server can take it as
soon as it is free: one started in a chroot or another root with a /tmp
of its own, or one that finds the gone server's lock file stale.)
Only system calls, for a signal handler.
==================
*/
static bool server_gone(void)
{
    if (server_fd >= 0) {
        struct pollfd connection = {server_fd, POLLRDHUP, 0};
        return poll(&connection, 1, 0) == 1 && (connection.revents & (POLLHUP | POLLRDHUP));
    }
    for (int abstract = 0; abstract < 2; abstract++) {
        struct sockaddr_un address;
        memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        const size_t length = strlen(server_socket.sun_path);
        memcpy(address.sun_path + abstract, server_socket.sun_path, length);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        const socklen_t size = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + abstract + length);
        const bool listening = connect(fd, (struct sockaddr *)&address, size) == 0;
        close(fd);
        if (listening)
            return false;
    }
    return true;
}

/*
==================
crashed_at_start

SIGSEGV during the start-up. When the X server goes away while SDL sets
the video mode, the layer over SDL2 can take a reply that never came for
one that did, inside Mesa's GLX, and crash there (5 runs in 60 in full
screen, the server killed 0 to 0.3 s after the start). Where the server is
gone the run ends as Xlib ends it when it sees the loss, with status 1.
Where it still listens, the crash is none of a lost display's: the action
that was there before is put back, and the fault, raised again on return,
ends the run as it would have without this handler.
==================
*/
static void crashed_at_start(int)
{
    if (server_gone())
        _exit(1);
    sigaction(SIGSEGV, &before_crash, NULL);
}

/*
==================
local_server

Fills server_socket with the path of the X server's local socket, when
SDL's video driver is X11 and DISPLAY names a server on this machine;
false otherwise.
==================
*/
static bool local_server(void)
{
    char driver[32];
    const char *display = getenv("DISPLAY");
    if (!SDL_VideoDriverName(driver, sizeof driver) || SDL_strcasecmp(driver, "x11") != 0 ||
        !display)
        return false;
    const char *colon = strrchr(display, ':');
    const size_t host = colon ? (size_t)(colon - display) : 0;
    if (!colon || !(host == 0 || (host == 4 && strncmp(display, "unix", 4) == 0)))
        return false;
    char *end;
    const long number = strtol(colon + 1, &end, 10);
    if (end == colon + 1 || (*end && *end != '.') || number < 0)
        return false;
    snprintf(server_socket.sun_path, sizeof server_socket.sun_path - 1, "/tmp/.X11-unix/X%ld",
             number);
    return true;
}
#endif

/*
==================
init_video

SDL_Init of the video. Where SDL draws through X11 it starts the start-up's
bound (start_bound), which runs from here to the first frame shown
(first_frame_shown): every step of the way talks to the X server, and each
would wait for a server that stops answering. Where SDL does not draw
through X11 (Windows, the page) it is the plain call.
==================
*/
int init_video(void)
{
#ifdef VELLARNO_X11
    start_bound();
#endif
    return SDL_Init(SDL_INIT_VIDEO);
}

/*
==================
guard_display

Called once, right after SDL_Init and atexit(SDL_Quit): from here on, to
the end of the run, a lost X server ends it at once with status 1, through
the exit handler that runs before SDL_Quit and the signal below.
==================
*/
void guard_display(void)
{
#ifdef VELLARNO_X11
    atexit(end_without_shutdown);
    // Once the X server has gone, the next write to its connection can
    // raise SIGPIPE before Xlib sees the loss; the run then ends as a lost
    // connection ends it everywhere else, at once with status 1.
    signal(SIGPIPE, [](int) { _exit(1); });
    // Until the first frame, a crash while the local X server is gone ends
    // the run as the lost server does (crashed_at_start).
    if (local_server()) {
        server_fd = server_connection();
        struct sigaction crash;
        memset(&crash, 0, sizeof crash);
        crash.sa_handler = crashed_at_start;
        sigemptyset(&crash.sa_mask);
        sigaction(SIGSEGV, &crash, &before_crash);
    }
#endif
}

/*
==================
first_frame_shown

Called after each frame is drawn and flipped; after the first, the
start-up's bound ends, and later calls do nothing. (Once the loop runs, a
server that stops answering is waited for: a server grab or a suspended
desktop may hold it as long as it likes.)
==================
*/
void first_frame_shown(void)
{
#ifdef VELLARNO_X11
    static bool shown;
    if (shown)
        return;
    shown = true;
    end_bound();
    if (server_socket.sun_path[0])
        sigaction(SIGSEGV, &before_crash, NULL);
#endif
}

#ifdef VELLARNO_X11
/*
==================
xlib, load_xlib

The few calls of Xlib the program makes itself, looked up at run time in
the libX11 that SDL's X11 driver loads anyway, so that the program links
SDL alone. load_xlib is false where libX11 or one of the calls cannot be
found; the steps that need them then leave the run as SDL makes it.
==================
*/
static struct {
    decltype(&XOpenDisplay) open;
    decltype(&XCloseDisplay) close;
    decltype(&XResourceManagerString) resources;
    decltype(&XQueryExtension) query_extension;
    decltype(&XDefaultScreen) default_screen;
    decltype(&XDisplayWidth) width;
    decltype(&XDisplayHeight) height;
    decltype(&XInternAtom) intern;
    decltype(&XChangeProperty) change_property;
    decltype(&XFlush) flush;
    decltype(&XGetGeometry) geometry;
    decltype(&XSetErrorHandler) error_handler;
    decltype(&XUndefineCursor) undefine_cursor;
    decltype(&XDefaultRootWindow) default_root;
} xlib;

static bool load_xlib(void)
{
    if (xlib.open)
        return true;
    void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib)
        return false;
    // Kept loaded for the life of the process, as SDL keeps it.
#define XLIB_CALL(field, name) \
    if (!(xlib.field = reinterpret_cast<decltype(xlib.field)>(dlsym(lib, name)))) \
        return false;
    XLIB_CALL(close, "XCloseDisplay")
    XLIB_CALL(resources, "XResourceManagerString")
    XLIB_CALL(query_extension, "XQueryExtension")
    XLIB_CALL(default_screen, "XDefaultScreen")
    XLIB_CALL(width, "XDisplayWidth")
    XLIB_CALL(height, "XDisplayHeight")
    XLIB_CALL(intern, "XInternAtom")
    XLIB_CALL(change_property, "XChangeProperty")
    XLIB_CALL(flush, "XFlush")
    XLIB_CALL(geometry, "XGetGeometry")
    XLIB_CALL(error_handler, "XSetErrorHandler")
    XLIB_CALL(undefine_cursor, "XUndefineCursor")
    XLIB_CALL(default_root, "XDefaultRootWindow")
    XLIB_CALL(open, "XOpenDisplay") // last: it marks the table complete
#undef XLIB_CALL
    return true;
}

/*
==================
on_layer

Whether the SDL 1.2 loaded is the layer over SDL2 (which calls itself
1.2.50 and up) rather than classic SDL 1.2.15. Known before SDL_Init.
==================
*/
static bool on_layer(void)
{
    return SDL_Linked_Version()->patch >= 50;
}

/*
==================
through_x11

Whether SDL will draw through an X server: a display is named and no
other video driver is asked for. (SDL2 on Wayland gets the desktop's scale
from the compositor itself, and full screen there switches no mode.)
==================
*/
static bool through_x11(void)
{
    const char *display = getenv("DISPLAY");
    const char *driver = getenv("SDL_VIDEODRIVER");
    return display && *display && (!driver || SDL_strcasecmp(driver, "x11") == 0);
}

/*
==================
whole_number

The text as a whole number from 1 to 99, or 0 when it is anything else.
==================
*/
static int whole_number(const char *text)
{
    if (!text || !*text)
        return 0;
    int n = 0;
    for (const char *c = text; *c; c++) {
        if (*c < '0' || *c > '9' || n > 9)
            return 0;
        n = n * 10 + (*c - '0');
    }
    return n;
}

/*
==================
resource_dpi

Xft.dpi in the X resources of the root window (RESOURCE_MANAGER, as xrdb
and the desktops' settings daemons write it), in whole dots per inch, or 0
where it is not set. The value may carry a fraction, which is dropped.
==================
*/
static int resource_dpi(const char *resources)
{
    static const char name[] = "Xft.dpi";
    for (const char *line = resources; line && *line;) {
        while (*line == ' ' || *line == '\t')
            line++;
        if (SDL_strncmp(line, name, sizeof name - 1) == 0) {
            const char *c = line + sizeof name - 1;
            while (*c == ' ' || *c == '\t')
                c++;
            if (*c == ':') {
                c++;
                while (*c == ' ' || *c == '\t')
                    c++;
                int dpi = 0;
                for (; *c >= '0' && *c <= '9' && dpi < 100000; c++)
                    dpi = dpi * 10 + (*c - '0');
                return dpi;
            }
        }
        line = SDL_strchr(line, '\n');
        if (line)
            line++;
    }
    return 0;
}

/*
==================
desktop

What the X server says of the desktop, read once before SDL_Init over a
connection of the program's own: the scale the desktop's settings ask for
(whole, 1 where none is said), how many times 800 x 600 fits its screen,
and whether the server says it is XWayland, which draws on a Wayland
compositor (its XWAYLAND extension, from Xwayland 23.1 on). False where
there is no server to ask.

The scale is GDK_SCALE where that is a whole number, the window scale that
GTK takes and that the desktop sets for a whole-number scale of its own
(KDE Plasma does), or by hand; else Xft.dpi over 96, rounded down, which
GNOME and KDE Plasma write for their scale, and a plain window manager's
user sets in ~/.Xresources. A fractional scale (1.5, Xft.dpi 144) counts as 1: only whole steps
keep the pixels even. QT_SCALE_FACTOR is not read: it is a factor on top
of what Qt finds itself, not the desktop's scale.
==================
*/
struct desktop_facts {
    int scale;
    int fits;
    bool xwayland;
};

static bool desktop(desktop_facts *facts)
{
    if (!load_xlib())
        return false;
    start_bound(); // a server that never answers ends the start-up here
    Display *display = xlib.open(NULL);
    if (!display) {
        end_bound();
        return false;
    }
    int scale = whole_number(getenv("GDK_SCALE"));
    if (!scale)
        scale = resource_dpi(xlib.resources(display)) / 96;
    facts->scale = scale > 0 ? scale : 1;
    const int screen = xlib.default_screen(display);
    const int across = xlib.width(display, screen) / w, down = xlib.height(display, screen) / h;
    facts->fits = across < down ? across : down;
    int opcode, event, error;
    facts->xwayland = xlib.query_extension(display, "XWAYLAND", &opcode, &event, &error);
    xlib.close(display);
    end_bound();
    return true;
}

/*
==================
scale_window

A window on a desktop whose scale is 2 or more is made that many times
800 x 600, each pixel an even block: the layer over SDL2 enlarges a window
by SDL12COMPAT_WINDOW_SCALING (read at SDL_SetVideoMode, for a window of
its own only, never in full screen) and scales by the method of
SDL12COMPAT_SCALE_METHOD (read at SDL_Init), smooth unless it is
"nearest". At 2x smooth scaling blurs every dot (some 11,700 colours in a
crop where the frame has about 320); nearest keeps them sharp. The window
is kept within the screen: a scale it cannot hold is lowered to the
largest that fits.

The user's own settings win: where SDL12COMPAT_WINDOW_SCALING is set the
window is theirs entirely and neither name is set; where only
SDL12COMPAT_SCALE_METHOD is, their method scales the window. Classic SDL
1.2 cannot scale a window and reads neither name.
==================
*/
static void scale_window(const desktop_facts *facts)
{
    int scale = facts->scale < facts->fits ? facts->scale : facts->fits;
    if (scale < 2 || SDL_getenv("SDL12COMPAT_WINDOW_SCALING"))
        return;
    // SDL_putenv may keep the strings themselves: they live as long as
    // the process.
    static char scaling[] = "SDL12COMPAT_WINDOW_SCALING=N";
    static char method[] = "SDL12COMPAT_SCALE_METHOD=nearest";
    if (scale > 9)
        scale = 9;
    scaling[sizeof scaling - 2] = (char)('0' + scale);
    SDL_putenv(scaling);
    if (!SDL_getenv("SDL12COMPAT_SCALE_METHOD"))
        SDL_putenv(method);
}

/*
==================
keep_mode

Classic SDL 1.2 takes the full screen by switching the X server's video
mode to 800 x 600 (XF86VidMode; its XRandR path is off unless asked for).
XWayland cannot switch a Wayland output's mode: it emulates the switch by
having the compositor scale the 800 x 600 to the whole output, so a 16:9
output shows the picture stretched. Without the switch classic SDL covers
the screen with its window and centres the picture in it, unscaled, in
its shape, as on any X server with no modes to switch to. The user's own
SDL_VIDEO_X11_VIDMODE wins. (The layer over SDL2 switches no mode for a
picture like this one: it scales 800 x 600 to the screen, 4:3 kept.)
==================
*/
static void keep_mode(void)
{
    if (SDL_getenv("SDL_VIDEO_X11_VIDMODE"))
        return;
    static char vidmode[] = "SDL_VIDEO_X11_VIDMODE=0";
    SDL_putenv(vidmode);
}

/*
==================
fit_desktop

The picture fitted to the desktop it is shown on: a window of the layer
over SDL2 scaled to the desktop's scale (scale_window), and classic SDL's
full screen kept in shape under XWayland (keep_mode). Only where SDL
draws through X11, and not into a window that SDL_WINDOWID names, which is
someone else's. The server is asked only where its answer changes a
setting.
==================
*/
static void fit_desktop(bool windowed)
{
    if (!through_x11() || SDL_getenv("SDL_WINDOWID"))
        return;
    const bool layer = on_layer();
    if (layer != windowed)
        return; // a window of classic SDL, or the layer's full screen: as they are
    // A Wayland session names its compositor to every program it starts,
    // X11 ones too; XWayland from 23.1 on also says what it is itself.
    const char *wayland = getenv("WAYLAND_DISPLAY");
    if (!layer && wayland && *wayland) {
        keep_mode();
        return;
    }
    desktop_facts facts;
    if (!desktop(&facts))
        return;
    if (layer)
        scale_window(&facts);
    else if (facts.xwayland)
        keep_mode();
}

/*
==================
mark_window

Classic SDL 1.2 gives the window manager the icon as a pixmap in the
window's WM_HINTS only; docks, task bars and window switchers look for
_NET_WM_ICON, the icon as pixels, first. This sets it on classic SDL's
window (made at SDL_Init, mapped at SDL_SetVideoMode). SDL2 under the
layer sets it itself.
==================
*/
static void mark_window(void)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (on_layer() || SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !load_xlib())
        return;
    // The property's format 32 is an array of longs, whatever their width.
    static long property[2 + ICON_SIZE * ICON_SIZE];
    property[0] = property[1] = ICON_SIZE;
    for (int i = 0; i < ICON_SIZE * ICON_SIZE; i++)
        property[2 + i] = (long)icon_pixels[i];
    if (info.info.x11.lock_func)
        info.info.x11.lock_func();
    Display *display = info.info.x11.display;
    const Atom icon = xlib.intern(display, "_NET_WM_ICON", False);
    const Atom cardinal = xlib.intern(display, "CARDINAL", False);
    xlib.change_property(display, info.info.x11.wmwindow, icon, cardinal, 32, PropModeReplace,
                      reinterpret_cast<unsigned char *>(property), 2 + ICON_SIZE * ICON_SIZE);
    xlib.flush(display);
    if (info.info.x11.unlock_func)
        info.info.x11.unlock_func();
}

// The few GLX names the query of OpenGL needs, declared here: libGL is
// opened at run time, so the program builds, and runs, without its headers
// or library.
typedef void *(*glx_get_proc_address)(const unsigned char *);
typedef const char *(*glx_query_extensions_string)(Display *, int);
typedef int (*glx_query_renderer_integer)(Display *, int, int, int, unsigned *);
typedef const char *(*glx_query_renderer_string)(Display *, int, int, int);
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
copied out, as the caller then closes the display.
==================
*/
static gl_renderer ask_gl(void *libgl, Display *display)
{
    static char device[128];
    gl_renderer gl = {false, 1, NULL};
    const int screen = xlib.default_screen(display);
    auto proc = (glx_get_proc_address)dlsym(libgl, "glXGetProcAddress");
    auto extensions = (glx_query_extensions_string)dlsym(libgl, "glXQueryExtensionsString");
    const char *list = proc && extensions ? extensions(display, screen) : NULL;
    if (!list || !strstr(list, "GLX_MESA_query_renderer"))
        return gl;
    auto integer = (glx_query_renderer_integer)proc((const unsigned char *)"glXQueryRendererIntegerMESA");
    auto text = (glx_query_renderer_string)proc((const unsigned char *)"glXQueryRendererStringMESA");
    unsigned accelerated = 1;
    if (!integer || !integer(display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated))
        return gl;
    gl.answered = true;
    gl.accelerated = accelerated;
    const char *name = text ? text(display, screen, 0, GLX_RENDERER_DEVICE_ID_MESA) : NULL;
    if (name) {
        snprintf(device, sizeof device, "%s", name);
        gl.device = device;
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
static bool foreign_smaller(Display *display, const char *id)
{
    char *end;
    const unsigned long window = strtoul(id, &end, 0);
    if (!*id || *end)
        return false;
    XErrorHandler before = xlib.error_handler([](Display *, XErrorEvent *) { return 0; });
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    const bool known = xlib.geometry(display, window, &root, &x, &y, &width, &height, &border, &depth) != 0;
    xlib.error_handler(before);
    return known && ((int)width < w || (int)height < h);
}

/*
==================
ask_display

Opens the X display that SDL will open (DISPLAY), asks it what its OpenGL
is (when ask) and how big the foreign window is (when foreign names one),
and closes it again, all before SDL_Init and bounded as SDL_Init is. About
50 ms under Mesa's llvmpipe (BENCHMARKS.md), most of it Mesa loading its
driver. No display, no libX11 or no libGL: nothing known.
==================
*/
static void ask_display(bool ask, const char *foreign, gl_renderer *gl, bool *shrinks)
{
    if (!load_xlib())
        return;
    start_bound(); // a server that never answers ends the start-up here
    Display *display = xlib.open(NULL);
    if (display) {
        void *libgl = ask ? dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL) : NULL;
        if (libgl)
            *gl = ask_gl(libgl, display);
        if (foreign)
            *shrinks = foreign_smaller(display, foreign);
        // libGL stays loaded, as libX11 does: SDL2 loads it again for its
        // OpenGL path, and Mesa's GLX keeps allocations of its own to the
        // end of the process, which leak checkers then find in a library
        // that is still there to name
        xlib.close(display);
    }
    end_bound();
}
#endif

/*
==================
show_icon

Before SDL_SetVideoMode, where SDL 1.2 takes the window's icon: the
program's own (packaging/vellarno.svg, built in as icon_pixels.h), so that
window managers, task bars and switchers show it rather than a generic
glyph. The surface only wraps the static pixels; SDL copies them. Not for
a window that SDL_WINDOWID names (xscreensaver's, or a preview's): that
window and its icon are its owner's.
==================
*/
void show_icon(void)
{
#ifdef VELLARNO_X11
    if (SDL_getenv("SDL_WINDOWID"))
        return;
    SDL_Surface *icon = SDL_CreateRGBSurfaceFrom(icon_pixels, ICON_SIZE, ICON_SIZE, 32,
                                                 ICON_SIZE * 4, 0x00ff0000, 0x0000ff00,
                                                 0x000000ff, 0xff000000);
    if (!icon)
        return; // the window goes without
    SDL_WM_SetIcon(icon, NULL);
    SDL_FreeSurface(icon);
    mark_window();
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
path it takes anyway; where SDL will not draw through X11 (through_x11)
the display is not asked, and its OpenGL counts as a GPU.
==================
*/
static void prefer_software_flip(bool windowed)
{
    const char *foreign = SDL_getenv("SDL_WINDOWID");
    flip_case k;
#ifdef VELLARNO_X11
    k.layer = on_layer();
#else
    k.layer = false; // no path to choose outside a window
#endif
    k.view = foreign ? VIEW_FOREIGN : windowed ? VIEW_WINDOW : VIEW_FULL_SCREEN;
    k.user_renderer = SDL_getenv("SDL_RENDER_DRIVER") || SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION");
    k.user_scaling = SDL_getenv("SDL12COMPAT_SCALE_METHOD") != NULL;
    k.shrinks = false;
    gl_renderer gl = {false, 1, NULL};
#ifdef VELLARNO_X11
    const bool ask = asks_renderer(&k);
    const bool measure = k.layer && k.view == VIEW_FOREIGN && !k.user_scaling;
    if ((ask || measure) && through_x11())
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
    if (r && size(r, &out_w, &out_h) == 0 && whole_step(out_w, out_h, w, h))
        scale(r, 1);
    dlclose(sdl2);
#endif
}

/*
==================
leave_window

In a window of someone else's whose pointer the program leaves alone
(hides_cursor false), right after the video mode is set: the window goes
back to the pointer of a window that sets none, its parent's. Classic SDL
1.2 puts its own arrow on the window it draws into as it takes it, and
frees it at SDL_Quit or with the process, leaving the window with a cursor
that is gone; once another client then left the server, no pointer image
was left over the root window (XFIXES has none to give). Taken off at the
start, the arrow is gone however the run ends, by a signal too. SDL2 under
the layer leaves the window so itself, and is left alone. A cursor of the
window's own cannot be read back through X, so one that it had is not
restored.
==================
*/
void leave_window(void)
{
#ifdef VELLARNO_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (hides_cursor() || on_layer() || SDL_GetWMInfo(&info) != 1 ||
        info.subsystem != SDL_SYSWM_X11 || !load_xlib())
        return;
    if (info.info.x11.lock_func)
        info.info.x11.lock_func();
    xlib.undefine_cursor(info.info.x11.display, info.info.x11.window);
    xlib.flush(info.info.x11.display);
    if (info.info.x11.unlock_func)
        info.info.x11.unlock_func();
#endif
}

/*
==================
draws_on_root

Whether the window SDL draws into is the root window of its screen. Known
once the video mode is set; false where that cannot be told.
==================
*/
#ifdef VELLARNO_X11
static bool draws_on_root(void)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !load_xlib())
        return false;
    return info.info.x11.window == xlib.default_root(info.info.x11.display);
}
#endif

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
    name_the_inhibit();
    fit_desktop(windowed);
#endif
    prefer_software_flip(windowed);
}
