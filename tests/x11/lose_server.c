/* lose_server - an LD_PRELOAD library that takes the X server away from
 * the program inside one call of its start-up.
 *
 *   LOSE_SERVER_CALL    the call: SDL_Init, SDL_GetVideoInfo,
 *                       SDL_SetVideoMode, SDL_WM_SetCaption, SDL_ShowCursor
 *                       or SDL_Flip (the first)
 *   LOSE_SERVER_PID     the X server's process
 *   LOSE_SERVER_SIGNAL  KILL: the server goes away; STOP: it stops
 *                       answering, its connections left open; NONE: it
 *                       stays
 *   LOSE_SERVER_CRASH   1: then the call crashes (a write through a null
 *                       pointer), as Mesa's GLX can when its server has
 *                       gone
 *   LOSE_SERVER_TAKE    1: before that, once the server is gone, its
 *                       abstract socket's name (DISPLAY's number) is taken
 *                       by a listener of this library's, as a server
 *                       started with another /tmp may take it
 *
 * As the program's own call starts, the signal goes to the server, and the
 * real call is made once the server is dead (its connections closed) or
 * stopped, so the call meets the server in that state every time. Calls
 * that SDL makes to itself pass untouched, and so does every call after
 * the first of that name. Unset, the library does nothing.
 */
#define PRELOAD_NAME "lose_server"
#include "preload.h"

#include <errno.h>
#include <signal.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <time.h>

/* The state letter of process pid (R, S, T, Z, ...), or 0 once it is gone. */
static char process_state(pid_t pid)
{
    char path[64], line[512], *close;
    FILE *f;
    size_t k;

    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    f = fopen(path, "r");
    if (!f)
        return 0;
    k = fread(line, 1, sizeof line - 1, f);
    fclose(f);
    line[k] = 0;
    /* "PID (NAME) STATE ...": the name may hold anything but ends at the
     * last parenthesis. */
    close = strrchr(line, ')');
    return close && close[1] == ' ' ? close[2] : 0;
}

/* Whether the call being made, whose real function is real, is the
 * program's own call of name: the one chosen, from outside SDL, and the
 * first. */
static int chosen(const char *name, void *real, void *caller)
{
    static int done;
    const char *call = getenv("LOSE_SERVER_CALL");
    Dl_info in_real, in_caller;

    if (done || !call || strcmp(call, name) != 0)
        return 0;
    if (dladdr(real, &in_real) && dladdr(caller, &in_caller) &&
        in_real.dli_fbase == in_caller.dli_fbase)
        return 0; /* SDL calling itself */
    done = 1;
    return 1;
}

/* Listens on the abstract socket of DISPLAY's server, whose name the server
 * that has gone freed; the socket stays open until the process ends. Where
 * another process has taken the name already (a server of another run),
 * it is taken all the same. */
static void take_address(void)
{
    const char *display = getenv("DISPLAY");
    const char *colon = display ? strrchr(display, ':') : NULL;
    struct sockaddr_un address;
    int fd, length;

    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    length = colon ? snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                              "/tmp/.X11-unix/X%d", atoi(colon + 1))
                   : 0;
    fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && length > 0 &&
        (bind(fd, (struct sockaddr *)&address,
              (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + length)) == 0
             ? listen(fd, 1) == 0
             : errno == EADDRINUSE))
        return;
    fprintf(stderr, "%s: cannot listen on the gone server's abstract socket\n", PRELOAD_NAME);
    abort();
}

/* Sends the signal to the server and waits until it has taken effect;
 * then crashes, if asked to. */
static void lose_server(void)
{
    const char *how = getenv("LOSE_SERVER_SIGNAL");
    pid_t pid = (pid_t)preload_env_number("LOSE_SERVER_PID", 0);
    int sig = how && strcmp(how, "STOP") == 0 ? SIGSTOP : SIGKILL;
    struct timespec pause = {0, 10 * 1000 * 1000};
    int tries;
    char state;

    if (how && strcmp(how, "NONE") == 0)
        goto lost;
    if (pid <= 0 || kill(pid, sig) != 0) {
        fprintf(stderr, "%s: cannot signal the X server (LOSE_SERVER_PID)\n", PRELOAD_NAME);
        abort();
    }
    /* A killed server is a zombie, its sockets closed, or gone; a stopped
     * one shows T. At most 10 s. */
    for (tries = 0; tries < 1000; tries++) {
        state = process_state(pid);
        if (sig == SIGKILL ? state == 0 || state == 'Z' : state == 'T')
            goto lost;
        nanosleep(&pause, NULL);
    }
    fprintf(stderr, "%s: the X server did not take SIG%s\n", PRELOAD_NAME, how ? how : "KILL");
    abort();
lost:
    if (preload_env_number("LOSE_SERVER_TAKE", 0))
        take_address();
    if (preload_env_number("LOSE_SERVER_CRASH", 0))
        *(volatile int *)NULL = 0;
}

/* In each wrapper: real, the function behind it, found once; and the
 * server lost first where this call is the chosen one. */
#define REAL(fn)                                                            \
    static __typeof__(&fn) real;                                            \
    if (!real)                                                              \
        real = PRELOAD_NEXT(__typeof__(&fn), #fn);                          \
    if (chosen(#fn, (void *)real, __builtin_return_address(0)))             \
        lose_server()

int SDL_Init(Uint32 flags)
{
    REAL(SDL_Init);
    return real(flags);
}

const SDL_VideoInfo *SDL_GetVideoInfo(void)
{
    REAL(SDL_GetVideoInfo);
    return real();
}

SDL_Surface *SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    REAL(SDL_SetVideoMode);
    return real(width, height, bpp, flags);
}

void SDL_WM_SetCaption(const char *title, const char *icon)
{
    REAL(SDL_WM_SetCaption);
    real(title, icon);
}

int SDL_ShowCursor(int toggle)
{
    REAL(SDL_ShowCursor);
    return real(toggle);
}

int SDL_Flip(SDL_Surface *screen)
{
    REAL(SDL_Flip);
    return real(screen);
}
