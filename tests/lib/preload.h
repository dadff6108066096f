/* preload.h - the common part of the LD_PRELOAD libraries that the tests
 * and the benchmarks slip under the program (tests/x11/hold_first_frame.c,
 * tests/schedule/testclock.c, tests/reliability/sdl_probe.cpp,
 * bench/frame_limit.c): finding the real SDL function behind a wrapper,
 * reading a number from the environment, writing a record whole, and
 * posting the key press that ends the program.
 *
 * Everything here is static, so each library has its own copy and nothing
 * is exported beside the wrappers. C and C++ alike.
 */
#ifndef VELLARNO_PRELOAD_H
#define VELLARNO_PRELOAD_H

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <SDL.h>

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The library's name, for its messages; each defines it before the include. */
#ifndef PRELOAD_NAME
#error "define PRELOAD_NAME before including preload.h"
#endif

/* The next definition of name after this library's own, which is SDL's (or
 * the C library's), or NULL in a process without it (a launcher such as
 * valgrind's or env, which the preload reaches too). */
static inline void *preload_lookup(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

/* The same for a wrapper that cannot do without it: one that could not
 * reach it would silently change what the program does, so its absence
 * ends the process. */
static inline void *preload_next(const char *name)
{
    void *fn = preload_lookup(name);
    if (!fn) {
        fprintf(stderr, "%s: no %s\n", PRELOAD_NAME, name);
        abort();
    }
    return fn;
}

/* PRELOAD_NEXT(TYPE, NAME): preload_next cast to the function type TYPE. */
#define PRELOAD_NEXT(type, name) ((type)preload_next(name))

/* The environment variable name as a number (decimal, or hex with 0x), or
 * fallback when it is unset, empty or not a number. */
static inline long long preload_env_number(const char *name, long long fallback)
{
    const char *text = getenv(name);
    char *end;
    long long value;

    if (!text || !*text)
        return fallback;
    value = strtoll(text, &end, 0);
    return *end ? fallback : value;
}

/* Writes all of buf to fd; 0 on success, -1 when the record came out short. */
static inline int preload_write_all(int fd, const char *buf, size_t len)
{
    while (len > 0) {
        ssize_t k = write(fd, buf, len);
        if (k <= 0)
            return -1;
        buf += k;
        len -= (size_t)k;
    }
    return 0;
}

/* Posts a press of key through push (SDL_PushEvent, or the real one behind
 * a wrapper): the program ends on it in its next event poll. Returns what
 * push returns, 0 on success. */
static inline int preload_post_key(int (*push)(SDL_Event *), SDLKey key)
{
    SDL_Event event;

    memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    return push(&event);
}

#endif
