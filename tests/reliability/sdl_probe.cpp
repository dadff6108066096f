// sdl_probe.cpp - an LD_PRELOAD library that watches the program's calls
// into SDL and can make SDL_LockSurface fail.
//
//   SDL_PROBE_LOG=FILE    where to write the record (appended, line by line)
//   SDL_PROBE_FAIL=LIST   lock calls to fail, numbered from 1: "5,10-14,40"
//
// Lines of the record:
//
//   mode WIDTH HEIGHT BPP REQUESTED GRANTED
//       one per SDL_SetVideoMode: the flags asked for and the flags of the
//       surface SDL returned (0 when it returned none), in hex.
//   frame N LOCK FILLS UNLOCKS FLIPS CHANGED
//       one per lock call, written when the next lock call (or the exit)
//       ends the frame: LOCK is ok or fail, then the FillRect, UnlockSurface
//       and Flip calls made since the lock. For a failed lock CHANGED says
//       whether any byte of the surface differed at the end of the frame
//       (1) or not (0); it is - for locks that succeeded. The last frame
//       ends when the surface is freed, or at the exit.
//   quit
//       one per SDL_Quit: the program shut SDL down (an end through _exit
//       leaves none).
//
// A failed lock returns -1 without calling SDL, as SDL does when a hardware
// surface cannot be locked. Calls that SDL makes to itself while serving
// one of these (classic SDL_FillRect locks and unlocks the surface) are
// passed on without being counted or failed.
#define PRELOAD_NAME "sdl_probe"
#include "preload.h"

#include <fcntl.h>
#include <stdint.h>

namespace {

int log_fd = -2; // -2: not opened yet; -1: no log wanted

void log_line(const char *line)
{
    if (log_fd == -2) {
        const char *path = getenv("SDL_PROBE_LOG");
        log_fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (log_fd >= 0 && preload_write_all(log_fd, line, strlen(line)) != 0)
        abort(); // a short record would read as a passing one
}

// Is lock call number call listed in SDL_PROBE_FAIL?
bool lock_should_fail(unsigned long call)
{
    const char *list = getenv("SDL_PROBE_FAIL");
    if (!list)
        return false;
    while (*list) {
        char *end;
        unsigned long first = strtoul(list, &end, 10);
        unsigned long last = first;
        if (*end == '-')
            last = strtoul(end + 1, &end, 10);
        if (call >= first && call <= last)
            return true;
        if (*end != ',')
            break;
        list = end + 1;
    }
    return false;
}

uint64_t surface_hash(const SDL_Surface *surface)
{
    uint64_t hash = 14695981039346656037ull;
    if (!surface || !surface->pixels)
        return hash;
    const unsigned char *bytes = (const unsigned char *)surface->pixels;
    size_t size = (size_t)surface->pitch * (size_t)surface->h;
    for (size_t i = 0; i < size; i++) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// The frame being recorded: from one lock call to the next.
struct Frame {
    unsigned long number; // 0 before the first lock call
    bool failed;
    unsigned long fills, unlocks, flips;
    SDL_Surface *surface;
    uint64_t hash; // of the surface at a failed lock
} frame;

void end_frame()
{
    if (frame.number == 0)
        return;
    char line[160];
    const char *changed = "-";
    if (frame.failed)
        changed = surface_hash(frame.surface) != frame.hash ? "1" : "0";
    snprintf(line, sizeof line, "frame %lu %s %lu %lu %lu %s\n", frame.number,
             frame.failed ? "fail" : "ok", frame.fills, frame.unlocks, frame.flips, changed);
    log_line(line);
}

__attribute__((destructor)) void finish()
{
    end_frame();
    frame.number = 0;
}

// Set while a call from the program is being served by SDL.
bool inside;

// Runs SDL's own fn for a call from the program, marked as inside.
template <typename Fn, typename... Args> auto forward(Fn fn, Args... args)
{
    inside = true;
    auto result = fn(args...);
    inside = false;
    return result;
}

} // namespace

extern "C" {

SDL_Surface *SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    static auto next = PRELOAD_NEXT(SDL_Surface *(*)(int, int, int, Uint32), "SDL_SetVideoMode");
    if (inside)
        return next(width, height, bpp, flags);
    SDL_Surface *surface = forward(next, width, height, bpp, flags);
    char line[160];
    snprintf(line, sizeof line, "mode %d %d %d %08x %08x\n", width, height, bpp, (unsigned)flags,
             surface ? (unsigned)surface->flags : 0u);
    log_line(line);
    return surface;
}

int SDL_LockSurface(SDL_Surface *surface)
{
    static auto next = PRELOAD_NEXT(int (*)(SDL_Surface *), "SDL_LockSurface");
    if (inside)
        return next(surface);
    end_frame();
    unsigned long number = frame.number + 1;
    frame = Frame();
    frame.number = number;
    frame.surface = surface;
    if (lock_should_fail(number)) {
        frame.failed = true;
        frame.hash = surface_hash(surface);
        return -1;
    }
    return forward(next, surface);
}

void SDL_UnlockSurface(SDL_Surface *surface)
{
    static auto next = PRELOAD_NEXT(void (*)(SDL_Surface *), "SDL_UnlockSurface");
    if (!inside)
        frame.unlocks++;
    next(surface); // returns nothing, and SDL calls nothing counted from it
}

int SDL_FillRect(SDL_Surface *surface, SDL_Rect *rect, Uint32 colour)
{
    static auto next = PRELOAD_NEXT(int (*)(SDL_Surface *, SDL_Rect *, Uint32), "SDL_FillRect");
    if (inside)
        return next(surface, rect, colour);
    frame.fills++;
    return forward(next, surface, rect, colour);
}

void SDL_FreeSurface(SDL_Surface *surface)
{
    static auto next = PRELOAD_NEXT(void (*)(SDL_Surface *), "SDL_FreeSurface");
    if (!inside && surface && surface == frame.surface) {
        end_frame();
        frame = Frame();
    }
    next(surface);
}

void SDL_Quit(void)
{
    static auto next = PRELOAD_NEXT(void (*)(void), "SDL_Quit");
    if (!inside)
        log_line("quit\n");
    next();
}

int SDL_Flip(SDL_Surface *surface)
{
    static auto next = PRELOAD_NEXT(int (*)(SDL_Surface *), "SDL_Flip");
    if (inside)
        return next(surface);
    frame.flips++;
    return forward(next, surface);
}

} // extern "C"
