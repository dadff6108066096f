/* xprobe - looks at and pokes the X server the way a user or a window
 * manager would, for the window tests.
 *
 *   xprobe close CAPTION      sends WM_DELETE_WINDOW to the top-level window
 *                             whose WM_NAME is exactly CAPTION
 *   xprobe cursor             prints "hidden" if the cursor image now shown is
 *                             fully transparent, else "shown"
 *   xprobe grabbed            exits 0 if another client holds the pointer grab
 *   xprobe focus none|CAPTION gives the keyboard focus to no window (keys
 *                             go nowhere) or to the window named CAPTION
 *   xprobe watch REPORT CMD.. runs CMD while watching the root window; when it
 *                             ends writes to REPORT the number of top-level
 *                             windows mapped and of full-screen requests sent
 *                             to the window manager (_NET_WM_STATE add
 *                             _NET_WM_STATE_FULLSCREEN), and exits with CMD's
 *                             status. With XPROBE_CLASS set, only windows of
 *                             that class are counted as mapped (under wine,
 *                             wine's own windows are not the program's).
 *   xprobe mute               is an X server that never answers: listens on
 *                             the first free display number from 100 on,
 *                             prints ":N", then "accepted" for each
 *                             connection, which it holds unread until it is
 *                             killed (needs no display of its own)
 *   xprobe window WxH         makes and maps a top-level window of that size,
 *                             prints its id (0x...) once it is mapped, and
 *                             keeps it until the probe is ended: a window of
 *                             someone else's for the program to draw into
 *
 * Exit status 2 means the probe itself failed.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <errno.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

static Display *dpy;

static void open_display(void)
{
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xprobe: cannot open display\n");
        exit(2);
    }
}

/* The top-level window (a child of the root) named exactly caption. */
static Window find_caption(const char *caption)
{
    Window root_ret, parent, *kids = NULL, found = None;
    unsigned int count, i;

    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root_ret, &parent, &kids, &count))
        return None;
    for (i = 0; i < count && found == None; i++) {
        char *name = NULL;
        if (XFetchName(dpy, kids[i], &name) && name) {
            if (strcmp(name, caption) == 0)
                found = kids[i];
            XFree(name);
        }
    }
    if (kids)
        XFree(kids);
    return found;
}

static int do_close(const char *caption)
{
    Window win = find_caption(caption);
    XEvent ev;

    if (win == None) {
        fprintf(stderr, "xprobe: no window named \"%s\"\n", caption);
        return 1;
    }
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, win, False, NoEventMask, &ev);
    XSync(dpy, False);
    return 0;
}

static int do_cursor(void)
{
    int ev_base, err_base;
    XFixesCursorImage *img;
    unsigned long i, opaque = 0;

    if (!XFixesQueryExtension(dpy, &ev_base, &err_base)) {
        fprintf(stderr, "xprobe: no XFIXES extension\n");
        return 2;
    }
    img = XFixesGetCursorImage(dpy);
    if (!img) {
        fprintf(stderr, "xprobe: no cursor image\n");
        return 2;
    }
    /* pixels are ARGB in unsigned longs; alpha is bits 24 to 31 */
    for (i = 0; i < (unsigned long)img->width * img->height; i++)
        if ((img->pixels[i] >> 24) & 0xff)
            opaque++;
    printf("%s\n", opaque ? "shown" : "hidden");
    XFree(img);
    return 0;
}

static int do_grabbed(void)
{
    int r = XGrabPointer(dpy, DefaultRootWindow(dpy), False, 0, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime);
    if (r == GrabSuccess) {
        XUngrabPointer(dpy, CurrentTime);
        XSync(dpy, False);
        return 1;
    }
    return r == AlreadyGrabbed ? 0 : 2;
}

static int do_focus(const char *target)
{
    Window win = None;

    if (strcmp(target, "none") != 0) {
        win = find_caption(target);
        if (win == None) {
            fprintf(stderr, "xprobe: no window named \"%s\"\n", target);
            return 1;
        }
    }
    XSetInputFocus(dpy, win, RevertToNone, CurrentTime);
    XSync(dpy, False);
    return 0;
}

/* Whether win is one of the program's windows: of class XPROBE_CLASS
 * (res_name or res_class, in any case) when that is set, else any. A
 * window gone before it could be asked is not counted: a program's window
 * that the tests look for stays long enough to be read. */
static int ignore_errors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

static int is_program_window(Window win, const char *class_name)
{
    XClassHint hint = {NULL, NULL};
    int match;

    if (!class_name || !*class_name)
        return 1;
    if (!XGetClassHint(dpy, win, &hint))
        return 0;
    match = (hint.res_name && strcasecmp(hint.res_name, class_name) == 0) ||
            (hint.res_class && strcasecmp(hint.res_class, class_name) == 0);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return match;
}

static void take_events(const char *class_name, int *mapped, int *fullscreen)
{
    Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    Atom full = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
    XEvent ev;

    while (XPending(dpy)) {
        XNextEvent(dpy, &ev);
        if (ev.type == MapNotify && ev.xmap.event == DefaultRootWindow(dpy)) {
            if (is_program_window(ev.xmap.window, class_name))
                (*mapped)++;
        } else if (ev.type == ClientMessage && ev.xclient.message_type == state &&
                   ev.xclient.data.l[0] == 1 /* add */ &&
                   ((Atom)ev.xclient.data.l[1] == full || (Atom)ev.xclient.data.l[2] == full)) {
            (*fullscreen)++;
        }
    }
}

static int do_watch(const char *report, char **cmd)
{
    const char *class_name = getenv("XPROBE_CLASS");
    int mapped = 0, fullscreen = 0, status;
    pid_t pid;
    FILE *out;

    /* SubstructureNotify on the root shows the maps of top-level windows
     * and the client messages that programs address to the window manager */
    XSetErrorHandler(ignore_errors);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        execvp(cmd[0], cmd);
        perror(cmd[0]);
        _exit(127);
    }
    /* The events are read while the command runs, so that a mapped
     * window's class can still be asked. */
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        struct pollfd fd = {ConnectionNumber(dpy), POLLIN, 0};
        if (done < 0)
            return 2;
        if (done == pid)
            break;
        take_events(class_name, &mapped, &fullscreen);
        poll(&fd, 1, 20);
    }
    XSync(dpy, False);
    take_events(class_name, &mapped, &fullscreen);

    out = fopen(report, "w");
    if (!out)
        return 2;
    fprintf(out, "mapped %d\nfullscreen-requests %d\n", mapped, fullscreen);
    fclose(out);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

/* The socket is the abstract one, where the X libraries look first on
 * Linux: nothing is made in /tmp/.X11-unix, and a number that another
 * server holds is skipped. */
static int do_mute(void)
{
    int fd = -1, n;

    for (n = 100; n < 1000 && fd < 0; n++) {
        struct sockaddr_un addr;
        socklen_t len;
        memset(&addr, 0, sizeof addr);
        addr.sun_family = AF_UNIX;
        len = offsetof(struct sockaddr_un, sun_path) + 1 +
              snprintf(addr.sun_path + 1, sizeof addr.sun_path - 1, "/tmp/.X11-unix/X%d", n);
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return 2;
        if (bind(fd, (struct sockaddr *)&addr, len) != 0 || listen(fd, 16) != 0) {
            close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return 2;
    printf(":%d\n", n - 1);
    fflush(stdout);
    for (;;) {
        if (accept(fd, NULL, NULL) >= 0) {
            puts("accepted");
            fflush(stdout);
        } else if (errno != EINTR) {
            return 2;
        }
    }
}

static int do_window(const char *size)
{
    unsigned int width, height;
    char end;
    Window win;
    XEvent ev;

    if (sscanf(size, "%ux%u%c", &width, &height, &end) != 2 || !width || !height) {
        fprintf(stderr, "xprobe: not a size: %s\n", size);
        return 2;
    }
    win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, width, height, 0,
                              BlackPixel(dpy, DefaultScreen(dpy)),
                              BlackPixel(dpy, DefaultScreen(dpy)));
    XSelectInput(dpy, win, StructureNotifyMask);
    XMapWindow(dpy, win);
    do
        XNextEvent(dpy, &ev);
    while (ev.type != MapNotify || ev.xmap.window != win);
    printf("0x%lx\n", (unsigned long)win);
    fflush(stdout);
    /* The window goes with the connection, when the probe is ended. */
    for (;;)
        pause();
}

int main(int argc, char **argv)
{
    if (argc < 2)
        goto usage;
    if (strcmp(argv[1], "mute") == 0 && argc == 2)
        return do_mute();
    open_display();
    if (strcmp(argv[1], "close") == 0 && argc == 3)
        return do_close(argv[2]);
    if (strcmp(argv[1], "cursor") == 0 && argc == 2)
        return do_cursor();
    if (strcmp(argv[1], "grabbed") == 0 && argc == 2)
        return do_grabbed();
    if (strcmp(argv[1], "focus") == 0 && argc == 3)
        return do_focus(argv[2]);
    if (strcmp(argv[1], "watch") == 0 && argc >= 4)
        return do_watch(argv[2], argv + 3);
    if (strcmp(argv[1], "window") == 0 && argc == 3)
        return do_window(argv[2]);
usage:
    fprintf(stderr, "usage: xprobe close CAPTION | cursor | grabbed | focus none|CAPTION |\n"
                    "              watch REPORT CMD... | window WxH | mute\n");
    return 2;
}
