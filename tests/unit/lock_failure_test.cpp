// lock_failure_test.cpp - a frame whose screen lock fails.
//
// Linked with SDL_LockSurface, SDL_UnlockSurface, SDL_FillRect and SDL_Flip
// wrapped: the wrappers count the program's calls and pass them on, except
// that the lock can be made to fail.
#include "scripted_rand.h"
#include "sdl_screen.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

extern "C" {
int __real_SDL_LockSurface(SDL_Surface *surface);
void __real_SDL_UnlockSurface(SDL_Surface *surface);
int __real_SDL_FillRect(SDL_Surface *dst, SDL_Rect *rect, Uint32 colour);
int __real_SDL_Flip(SDL_Surface *screen);
}

namespace {

bool lock_fails;
int locks, unlocks, fills, flips;

} // namespace

extern "C" int __wrap_SDL_LockSurface(SDL_Surface *surface)
{
    locks++;
    if (lock_fails) {
        SDL_SetError("lock refused by the test");
        return -1;
    }
    return __real_SDL_LockSurface(surface);
}

extern "C" void __wrap_SDL_UnlockSurface(SDL_Surface *surface)
{
    unlocks++;
    __real_SDL_UnlockSurface(surface);
}

extern "C" int __wrap_SDL_FillRect(SDL_Surface *dst, SDL_Rect *rect, Uint32 colour)
{
    fills++;
    return __real_SDL_FillRect(dst, rect, colour);
}

extern "C" int __wrap_SDL_Flip(SDL_Surface *screen)
{
    flips++;
    return __real_SDL_Flip(screen);
}

namespace {

struct LockCase {
    bool fails;
    int fills, unlocks, flips;
};

class LockFailure : public ScreenTest
{
};

// With every particle on screen, a refused lock leaves every byte of the
// surface as it was and shows nothing; a granted one clears, unlocks and
// flips once each.
TEST_P(LockFailure, FrameTouchesNothingWhenTheLockFails)
{
    const LockCase cases[] = {
        {true, 0, 0, 0},
        {false, 1, 1, 1},
    };
    scripted_rand::reset(3);
    place_swarms();
    for (const LockCase &k : cases) {
        SCOPED_TRACE(k.fails ? "lock fails" : "lock succeeds");
        memset(o->pixels, 0xA5, (size_t)o->pitch * o->h);
        std::vector<Uint8> before((Uint8 *)o->pixels, (Uint8 *)o->pixels + (size_t)o->pitch * o->h);
        lock_fails = k.fails;
        locks = unlocks = fills = flips = 0;

        draw_frame();

        EXPECT_EQ(locks, 1);
        EXPECT_EQ(fills, k.fills);
        EXPECT_EQ(unlocks, k.unlocks);
        EXPECT_EQ(flips, k.flips);
        bool unchanged = memcmp(before.data(), o->pixels, before.size()) == 0;
        EXPECT_EQ(unchanged, k.fails) << (k.fails ? "pixels written without a lock" : "nothing drawn");
    }
    lock_fails = false;
}

INSTANTIATE_TEST_SUITE_P(Depths, LockFailure, ::testing::Values(16, 32), depth_name);

} // namespace
