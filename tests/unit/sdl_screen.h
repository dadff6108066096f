// sdl_screen.h - freshly zeroed swarm state, and for tests that draw a real
// 800 x 600 screen surface from SDL's dummy driver.
//
// The tests run with SDL_VIDEODRIVER=dummy; the screen is a plain software
// surface of the requested depth (16 or 32 bits per pixel).
#ifndef VELLARNO_TESTS_SDL_SCREEN_H
#define VELLARNO_TESTS_SDL_SCREEN_H

#include "swarm_state.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>

// Zeroes the swarm state: positions, head, velocities and targets.
inline void clear_swarm_state()
{
    memset(p, 0, sizeof p);
    memset(d, 0, sizeof d);
    memset(b, 0, sizeof b);
    q = 0;
}

// 64-bit FNV-1a over the visible bytes of the screen, row by row (the pitch
// padding is left out).
inline uint64_t surface_hash(const SDL_Surface *surface, int width, int height, int bytes)
{
    uint64_t hash = 14695981039346656037ull;
    const Uint8 *pixels = (const Uint8 *)surface->pixels;
    for (int y = 0; y < height; y++) {
        const Uint8 *row = pixels + (size_t)y * surface->pitch;
        for (int i = 0; i < width * bytes; i++) {
            hash ^= row[i];
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// Opens the screen at the test's depth in bits per pixel, sets o and K.
class ScreenTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        o = SDL_SetVideoMode(800, 600, GetParam(), 0);
        ASSERT_NE(o, nullptr) << SDL_GetError();
        ASSERT_EQ(o->format->BitsPerPixel, GetParam());
        K = o->format->BytesPerPixel;
        clear_swarm_state();
    }

    void TearDown() override
    {
        o = nullptr;
        SDL_Quit();
    }

    // The pixel at column x, row y, as stored.
    Uint32 pixel_at(int x, int y) const
    {
        const Uint8 *at = (const Uint8 *)o->pixels + x * K + y * o->pitch;
        if (K == 4)
            return *(const Uint32 *)at;
        return *(const Uint16 *)at;
    }

    // The colour of the pixel at column x, row y.
    void rgb_at(int x, int y, Uint8 rgb[3]) const
    {
        SDL_GetRGB(pixel_at(x, y), o->format, &rgb[0], &rgb[1], &rgb[2]);
    }

    // Hash of the visible screen. The dummy driver's screen is a software
    // surface, so its pixels can be read without a lock.
    uint64_t hash() const { return surface_hash(o, 800, 600, K); }
};

inline std::string depth_name(const ::testing::TestParamInfo<int> &info)
{
    return std::to_string(info.param) + "bpp";
}

#endif
