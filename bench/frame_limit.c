/*
 * frame_limit.c - LD_PRELOAD library for the whole-process benchmarks.
 *
 * Slipped under the demo and under the floor program alike, so both pay the
 * same for it. It wraps SDL_Flip (the real one is found through
 * tests/lib/preload.h) and, driven by the environment:
 *
 *   BENCH_FRAMES=N    after the N-th flip, posts one SDL_KEYDOWN with
 *                     SDL_PushEvent; the program sees it in that pass's
 *                     event poll and ends, so exactly N frames are shown.
 *   BENCH_FLIPS=FILE  at exit, writes the CLOCK_MONOTONIC time of every
 *                     flip (taken as the real SDL_Flip returns), in
 *                     nanoseconds, one per line.
 *   BENCH_STAGES=FILE at exit, writes one line per frame, the time in
 *                     nanoseconds of its stages: "FILL PLOT FLIP STEP FRAME".
 *                     FILL is SDL_FillRect, PLOT runs from its return to
 *                     SDL_UnlockSurface, FLIP is SDL_Flip, STEP runs from
 *                     the flip's return to the frame's first SDL_PollEvent,
 *                     and FRAME from the fill's start to that poll: the
 *                     frame's busy part, without the event handling and
 *                     the wait. Calls SDL makes to itself while serving a
 *                     fill or a flip are not counted.
 *   BENCH_STATS=FILE  at exit, writes "flips N", "vmhwm_kib N" (the
 *                     peak resident set, VmHWM of /proc/self/status) and
 *                     "threads N" (the process's threads at the last
 *                     flip, while SDL and its renderer still run) and
 *                     "startup_us N" (from this library's load, as the
 *                     process starts, to the return of its first flip:
 *                     the start-up, SDL's and the program's).
 *   BENCH_TIME=T      time() returns T: a fixed seed where the program
 *                     seeds its generator from the calendar time, so runs
 *                     repeat exactly (used for the instruction counts).
 *
 * Nothing here allocates: timestamps go into static arrays that are only
 * touched as far as they are filled, and the exit report uses plain
 * syscalls.
 */
#define PRELOAD_NAME "frame_limit"
#include "preload.h"

#include <fcntl.h>
#include <stdint.h>
#include <time.h>

enum { MAX_FLIPS = 1 << 17 };

static uint64_t flip_ns[MAX_FLIPS];
static long flips;
static long limit;
static long threads = -1; // read at the last flip
static uint64_t loaded_ns;  // when the process loaded this library

// The stage marks of each frame, taken as its calls start or return.
enum { FILL_START, FILL_END, UNLOCK, FLIP_START, FLIP_END, POLL, MARKS };
static uint64_t mark_ns[MAX_FLIPS][MARKS];
static long frames; // frames whose fill has started
static int inside;  // > 0 while a fill or a flip is being served
static int polled;  // the current frame's first poll has been seen

typedef int (*flip_fn)(SDL_Surface *);
typedef int (*push_fn)(SDL_Event *);
typedef int (*fill_fn)(SDL_Surface *, SDL_Rect *, Uint32);
typedef void (*unlock_fn)(SDL_Surface *);
typedef int (*poll_fn)(SDL_Event *);

static flip_fn real_flip;
static push_fn real_push;
static fill_fn real_fill;
static unlock_fn real_unlock;
static poll_fn real_poll;

static uint64_t now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

// The number after FIELD (such as "VmHWM:") in /proc/self/status, or -1.
static long status_field(const char *field)
{
    char buf[4096];
    int fd = open("/proc/self/status", O_RDONLY);
    if (fd < 0)
        return -1;
    ssize_t len = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (len <= 0)
        return -1;
    buf[len] = '\0';
    const char *line = strstr(buf, field);
    return line ? atol(line + strlen(field)) : -1;
}

__attribute__((constructor)) static void frame_limit_init(void)
{
    loaded_ns = now_ns();
    limit = (long)preload_env_number("BENCH_FRAMES", 0);
    // Looked up once, here, so that the wrappers cost both programs the
    // same few instructions; a process without SDL (valgrind's launcher)
    // never calls them.
    real_flip = (flip_fn)preload_lookup("SDL_Flip");
    real_push = (push_fn)preload_lookup("SDL_PushEvent");
    real_fill = (fill_fn)preload_lookup("SDL_FillRect");
    real_unlock = (unlock_fn)preload_lookup("SDL_UnlockSurface");
    real_poll = (poll_fn)preload_lookup("SDL_PollEvent");
}

// Marks stage point of the current frame, unless SDL is calling itself.
static void mark(int point)
{
    if (inside == 0 && frames > 0 && frames <= MAX_FLIPS)
        mark_ns[frames - 1][point] = now_ns();
}

int SDL_FillRect(SDL_Surface *dst, SDL_Rect *rect, Uint32 color)
{
    if (inside == 0) {
        frames++;
        polled = 0;
    }
    mark(FILL_START);
    inside++;
    int result = real_fill(dst, rect, color);
    inside--;
    mark(FILL_END);
    return result;
}

void SDL_UnlockSurface(SDL_Surface *surface)
{
    mark(UNLOCK);
    real_unlock(surface);
}

int SDL_PollEvent(SDL_Event *event)
{
    if (!polled) {
        mark(POLL);
        polled = 1;
    }
    return real_poll(event);
}

int SDL_Flip(SDL_Surface *screen)
{
    mark(FLIP_START);
    inside++;
    int result = real_flip(screen);
    inside--;
    mark(FLIP_END);

    if (flips < MAX_FLIPS)
        flip_ns[flips] = now_ns();
    flips++;

    if (limit > 0 && flips == limit) {
        threads = status_field("Threads:");
        preload_post_key(real_push, SDLK_ESCAPE);
    }
    return result;
}

time_t time(time_t *out)
{
    static const char *fixed;
    static int looked;
    if (!looked) {
        fixed = getenv("BENCH_TIME");
        looked = 1;
    }
    time_t value;
    if (fixed) {
        value = (time_t)atol(fixed);
    } else {
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        value = ts.tv_sec;
    }
    if (out)
        *out = value;
    return value;
}

__attribute__((destructor)) static void frame_limit_report(void)
{
    char line[128];
    const char *path = getenv("BENCH_FLIPS");
    if (path) {
        int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            long kept = flips < MAX_FLIPS ? flips : MAX_FLIPS;
            for (long i = 0; i < kept; i++) {
                int len = snprintf(line, sizeof line, "%llu\n", (unsigned long long)flip_ns[i]);
                (void)preload_write_all(fd, line, (size_t)len);
            }
            close(fd);
        }
    }
    path = getenv("BENCH_STAGES");
    if (path) {
        int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            long kept = frames < MAX_FLIPS ? frames : MAX_FLIPS;
            for (long i = 0; i < kept; i++) {
                const uint64_t *m = mark_ns[i];
                if (!m[POLL]) // the last frame, ended before its poll
                    continue;
                int len = snprintf(line, sizeof line, "%llu %llu %llu %llu %llu\n",
                                   (unsigned long long)(m[FILL_END] - m[FILL_START]),
                                   (unsigned long long)(m[UNLOCK] - m[FILL_END]),
                                   (unsigned long long)(m[FLIP_END] - m[FLIP_START]),
                                   (unsigned long long)(m[POLL] - m[FLIP_END]),
                                   (unsigned long long)(m[POLL] - m[FILL_START]));
                (void)preload_write_all(fd, line, (size_t)len);
            }
            close(fd);
        }
    }
    path = getenv("BENCH_STATS");
    if (path) {
        int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            const long long startup_us = flips > 0 ? (long long)(flip_ns[0] - loaded_ns) / 1000 : -1;
            int len = snprintf(line, sizeof line, "flips %ld\nvmhwm_kib %ld\nthreads %ld\nstartup_us %lld\n",
                               flips, status_field("VmHWM:"), threads, startup_us);
            (void)preload_write_all(fd, line, (size_t)len);
            close(fd);
        }
    }
}
