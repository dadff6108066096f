/* testclock.c - a virtual clock for the program, slipped under it with
 * LD_PRELOAD, so that a test can run the real frame loop in exact, virtual
 * milliseconds and read back what it did.
 *
 * The program's calls (those whose caller lies in the main executable) see:
 *
 *   SDL_GetTicks()  a virtual millisecond counter (Uint32, wrapping) that
 *                   only moves when this library moves it;
 *   SDL_Delay(ms)   the counter advanced by ms at once, without sleeping;
 *   SDL_Flip(s)     the real flip, which marks the end of drawing frame N
 *                   (frames count from 1); afterwards the counter advances
 *                   by the frame's cost, and the quit event may be posted;
 *   rand()          the real rand, counted.
 *
 * Calls that SDL makes itself go to the real SDL_GetTicks and SDL_Delay, so
 * SDL's own timeouts see real time and do not disturb the virtual one.
 *
 * Environment:
 *
 *   TESTCLOCK_LOG         file to write the log to (none: no log)
 *   TESTCLOCK_START       first value of the counter, decimal or 0x hex
 *                         (default 0)
 *   TESTCLOCK_FRAME_MS    virtual cost of every frame, added after its flip
 *                         (default 0)
 *   TESTCLOCK_SLOW_FRAME  frame N whose cost is TESTCLOCK_SLOW_MS instead
 *   TESTCLOCK_SLOW_MS     (default 40)
 *   TESTCLOCK_QUIT_AT     frame N in which the event below is posted
 *                         (default: never)
 *   TESTCLOCK_QUIT_EVENT  "key" (SDL_KEYDOWN of the space bar, the default)
 *                         or "quit" (SDL_QUIT)
 *   TESTCLOCK_QUIT_DURING "flip" (right after frame N's flip, the default)
 *                         or "delay" (inside the SDL_Delay of frame N, that
 *                         is, while the program waits; nothing is posted
 *                         if frame N does not wait)
 *
 * Log, one line per event, numbers in decimal:
 *
 *   flip N T        frame N was shown at virtual time T
 *   post key N      the key press (or "post quit N") was posted in frame N
 *   rand K          the program called rand K times since the line before
 *                   (written only when K > 0, before the next line)
 *   ticks T         the program read the tick count T
 *   delay MS T      the program asked to wait MS at virtual time T
 *   sdl-ticks T     SDL itself read the real tick count T
 *   sdl-delay MS    SDL itself waited MS real milliseconds
 *   end T           the process is exiting, at virtual time T
 *
 * Lines are written with one write(2) each, so the log stays whole even if
 * the process is killed.
 */
#define PRELOAD_NAME "testclock"
#include "preload.h"

#include <fcntl.h>
#include <link.h>
#include <stdarg.h>
#include <stdint.h>

enum { POST_NONE, POST_KEY, POST_QUIT };
enum { DURING_FLIP, DURING_DELAY };

static Uint32 now;              /* the virtual counter */
static int log_fd = -1;
static Uint32 frame_ms;
static long slow_frame = -1;
static Uint32 slow_ms = 40;
static long quit_at = -1;
static int quit_event = POST_KEY;
static int quit_during = DURING_FLIP;

static long frames;             /* flips so far */
static long rand_calls;         /* rand calls not yet logged */

static uintptr_t exe_lo, exe_hi; /* address range of the main executable */

static Uint32 (*real_get_ticks)(void);
static void (*real_delay)(Uint32);
static int (*real_flip)(SDL_Surface *);
static int (*real_rand)(void);

static void say(const char *format, ...)
{
    char line[128];
    va_list args;
    int len;

    if (log_fd < 0)
        return;
    va_start(args, format);
    len = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (len <= 0)
        return;
    if ((size_t)len >= sizeof line)
        len = sizeof line - 1;
    /* nowhere to report a failure; the test sees a short log */
    (void)preload_write_all(log_fd, line, (size_t)len);
}

/* Every line but a rand count first accounts for the rand calls before it. */
static void log_line(const char *format, ...)
{
    char line[96];
    va_list args;

    if (rand_calls > 0) {
        say("rand %ld\n", rand_calls);
        rand_calls = 0;
    }
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    say("%s\n", line);
}

static int from_program(const void *return_address)
{
    uintptr_t a = (uintptr_t)return_address;
    return a >= exe_lo && a < exe_hi;
}

/* The first object dl_iterate_phdr reports is the main executable. */
static int find_executable(struct dl_phdr_info *info, size_t size, void *data)
{
    int i;

    (void)size;
    (void)data;
    exe_lo = UINTPTR_MAX;
    exe_hi = 0;
    for (i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) *ph = &info->dlpi_phdr[i];
        uintptr_t lo, hi;
        if (ph->p_type != PT_LOAD)
            continue;
        lo = info->dlpi_addr + ph->p_vaddr;
        hi = lo + ph->p_memsz;
        if (lo < exe_lo)
            exe_lo = lo;
        if (hi > exe_hi)
            exe_hi = hi;
    }
    return 1; /* stop after the first */
}

__attribute__((constructor)) static void testclock_start(void)
{
    const char *path = getenv("TESTCLOCK_LOG");
    const char *text;

    real_get_ticks = PRELOAD_NEXT(Uint32 (*)(void), "SDL_GetTicks");
    real_delay = PRELOAD_NEXT(void (*)(Uint32), "SDL_Delay");
    real_flip = PRELOAD_NEXT(int (*)(SDL_Surface *), "SDL_Flip");
    real_rand = PRELOAD_NEXT(int (*)(void), "rand");
    dl_iterate_phdr(find_executable, NULL);

    now = (Uint32)preload_env_number("TESTCLOCK_START", 0);
    frame_ms = (Uint32)preload_env_number("TESTCLOCK_FRAME_MS", 0);
    slow_frame = (long)preload_env_number("TESTCLOCK_SLOW_FRAME", -1);
    slow_ms = (Uint32)preload_env_number("TESTCLOCK_SLOW_MS", 40);
    quit_at = (long)preload_env_number("TESTCLOCK_QUIT_AT", -1);
    text = getenv("TESTCLOCK_QUIT_EVENT");
    if (text && strcmp(text, "quit") == 0)
        quit_event = POST_QUIT;
    text = getenv("TESTCLOCK_QUIT_DURING");
    if (text && strcmp(text, "delay") == 0)
        quit_during = DURING_DELAY;

    if (path && *path) {
        log_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        if (log_fd < 0)
            perror(path);
    }
}

__attribute__((destructor)) static void testclock_end(void)
{
    log_line("end %u", now);
    if (log_fd >= 0)
        close(log_fd);
    log_fd = -1;
}

static void post_quit_event(void)
{
    int result;

    if (quit_event == POST_QUIT) {
        SDL_Event event;
        memset(&event, 0, sizeof event);
        event.type = SDL_QUIT;
        result = SDL_PushEvent(&event);
    } else {
        result = preload_post_key(SDL_PushEvent, SDLK_SPACE);
    }
    if (result == 0)
        log_line("post %s %ld", quit_event == POST_QUIT ? "quit" : "key", frames);
}

Uint32 SDL_GetTicks(void)
{
    if (!from_program(__builtin_return_address(0))) {
        Uint32 ticks = real_get_ticks();
        log_line("sdl-ticks %u", ticks);
        return ticks;
    }
    log_line("ticks %u", now);
    return now;
}

void SDL_Delay(Uint32 ms)
{
    if (!from_program(__builtin_return_address(0))) {
        log_line("sdl-delay %u", ms);
        real_delay(ms);
        return;
    }
    log_line("delay %u %u", ms, now);
    if (quit_during == DURING_DELAY && frames == quit_at)
        post_quit_event();
    now += ms;
}

int SDL_Flip(SDL_Surface *screen)
{
    int result = real_flip(screen);

    if (!from_program(__builtin_return_address(0)))
        return result;
    frames++;
    log_line("flip %ld %u", frames, now);
    now += frames == slow_frame ? slow_ms : frame_ms;
    if (quit_during == DURING_FLIP && frames == quit_at)
        post_quit_event();
    return result;
}

int rand(void)
{
    if (from_program(__builtin_return_address(0)))
        rand_calls++;
    return real_rand();
}
