// trail_render_test.cpp - draw_frame on real 16- and 32-bit screens.
//
// Each scene parks every particle off screen, places a few remembered
// positions, draws one frame over garbage and compares the whole screen
// with an image built from the scene's list of expected pixels: everything
// not listed must be black. This also shows that each store writes one
// pixel's bytes and no neighbour's.
#include "scripted_rand.h"
#include "sdl_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

enum { PARKED = -100 * FIXED_ONE, HEAD = 37 };

// The newest age, drawn at full brightness, and the last follower.
enum { NEWEST = FRAMES, LAST = PARTICLES - 1 };

struct Placed {
    int swarm, particle, age;
    int32_t x, y; // 16.16
};

struct Expected {
    int x, y;
    Uint8 r, g, b;
    const char *what;
};

// A position inside the pixel (px, py), with a fraction the shift drops.
constexpr int32_t at(int px)
{
    return px * FIXED_ONE + 0x9abc;
}

class TrailRender : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        park_everyone();
    }

    void park_everyone()
    {
        for (int f = 0; f < FRAMES; f++)
            for (int i = 0; i < SWARMS; i++)
                for (int j = 0; j < PARTICLES; j++)
                    p[f][i][j][0] = p[f][i][j][1] = PARKED;
        q = HEAD;
    }

    void place(const std::vector<Placed> &scene)
    {
        std::set<std::tuple<int, int, int>> used;
        for (const Placed &k : scene) {
            ASSERT_TRUE(used.insert({k.swarm, k.particle, k.age}).second)
                << "the scene places swarm " << k.swarm << " particle " << k.particle << " twice at age "
                << k.age;
            int frame = (q + k.age) % FRAMES;
            p[frame][k.swarm][k.particle][0] = k.x;
            p[frame][k.swarm][k.particle][1] = k.y;
        }
    }

    // Garbage everywhere the frame must clear.
    void fill_garbage() { memset(o->pixels, 0xA5, (size_t)o->pitch * o->h); }

    // Compares every visible pixel with the expected image.
    void expect_screen(const std::vector<Expected> &dots)
    {
        std::vector<Uint32> want((size_t)w * h, SDL_MapRGB(o->format, 0, 0, 0));
        std::vector<const char *> label((size_t)w * h, "black");
        for (const Expected &k : dots) {
            want[(size_t)k.y * w + k.x] = SDL_MapRGB(o->format, k.r, k.g, k.b);
            label[(size_t)k.y * w + k.x] = k.what;
        }
        int wrong = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                Uint32 got = pixel_at(x, y);
                Uint32 expect = want[(size_t)y * w + x];
                if (K == 2)
                    expect &= 0xffff;
                if (got == expect)
                    continue;
                if (++wrong <= 8) {
                    Uint8 g[3], e[3];
                    SDL_GetRGB(got, o->format, &g[0], &g[1], &g[2]);
                    SDL_GetRGB(expect, o->format, &e[0], &e[1], &e[2]);
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "), " << label[(size_t)y * w + x]
                                  << ": got (" << +g[0] << ", " << +g[1] << ", " << +g[2] << ") = 0x"
                                  << std::hex << got << ", want (" << std::dec << +e[0] << ", "
                                  << +e[1] << ", " << +e[2] << ") = 0x" << std::hex << expect;
                }
            }
        EXPECT_EQ(wrong, 0) << "pixels differing from the expected image";
    }

    void draw(const std::vector<Placed> &scene)
    {
        place(scene);
        fill_garbage();
        draw_frame();
    }
};

TEST_P(TrailRender, ClearsToBlackWhenNothingIsOnScreen)
{
    draw({});
    expect_screen({});
}

// Colour of (swarm, particle, age): white for leaders and the swarm colour
// for followers, each component times age / 64, truncated.
TEST_P(TrailRender, DimsEachColourByAge)
{
    draw({
        {0, 0, 1, at(10), at(10)},
        {0, 0, 32, at(11), at(10)},
        {0, 0, NEWEST, at(12), at(10)},
        {1, 0, 2, at(13), at(10)},
        {0, 1, 1, at(14), at(10)},
        {1, 1, 1, at(15), at(10)},
        {2, 1, NEWEST, at(16), at(10)},
        {2, 200, NEWEST - 1, at(17), at(10)},
        {3, 1, NEWEST, at(18), at(10)},
        {3, LAST, 32, at(19), at(10)},
        {3, 0, NEWEST, at(20), at(10)},
    });
    expect_screen({
        {10, 10, 3, 3, 3, "leader, age 1"},
        {11, 10, 127, 127, 127, "leader, age 32"},
        {12, 10, 255, 255, 255, "leader, age 64"},
        {13, 10, 7, 7, 7, "swarm 1 leader, age 2"},
        {14, 10, 3, 0, 0, "swarm 0 follower, age 1"},
        {15, 10, 0, 3, 0, "swarm 1 follower, age 1"},
        {16, 10, 255, 255, 64, "swarm 2 follower, age 64"},
        {17, 10, 251, 251, 63, "swarm 2 follower, age 63"},
        {18, 10, 64, 128, 255, "swarm 3 follower, age 64"},
        {19, 10, 32, 64, 127, "swarm 3 last follower, age 32"},
        {20, 10, 255, 255, 255, "swarm 3 leader after the other swarms' tints"},
    });
}

// Column = x >> 16 and row = y >> 16, rounding toward minus infinity; only
// columns 0 to 799 and rows 0 to 599 are drawn. Rows in the middle of the
// screen make a store that wraps into the neighbouring row visible.
TEST_P(TrailRender, ClipsToTheScreen)
{
    const int32_t right = 800 * FIXED_ONE, bottom = 600 * FIXED_ONE;
    draw({
        {3, 1, NEWEST, -FIXED_ONE, at(300)},
        {3, 2, NEWEST, -1, at(301)},
        {3, 3, NEWEST, 0, at(302)},
        {3, 4, NEWEST, right - 1, at(303)},
        {3, 5, NEWEST, right, at(304)},
        {3, 6, NEWEST, INT32_MIN, at(305)},
        {3, 7, NEWEST, INT32_MAX, at(306)},
        {3, 8, NEWEST, at(400), -1},
        {3, 9, NEWEST, at(401), -FIXED_ONE},
        {3, 10, NEWEST, at(402), 0},
        {3, 11, NEWEST, at(403), bottom - 1},
        {3, 12, NEWEST, at(404), bottom},
        {3, 13, NEWEST, at(405), INT32_MIN},
        {3, 14, NEWEST, 0, 0},
        {3, 15, NEWEST, right - 1, bottom - 1},
        // one trail leaving the screen: only its inside pieces show
        {2, 20, 10, -2 * FIXED_ONE, at(500)},
        {2, 20, 20, at(5), at(500)},
        {2, 20, 30, right, at(500)},
        {2, 20, 40, at(6), bottom + FIXED_ONE},
    });
    expect_screen({
        {0, 302, 64, 128, 255, "x = 0"},
        {799, 303, 64, 128, 255, "x just below 800 pixels"},
        {402, 0, 64, 128, 255, "y = 0"},
        {403, 599, 64, 128, 255, "y just below 600 pixels"},
        {0, 0, 64, 128, 255, "top left corner"},
        {799, 599, 64, 128, 255, "bottom right corner"},
        {5, 500, 79, 79, 20, "inside piece of a trail, age 20"},
    });
}

// Later stores win: a newer age over an older one, then a higher swarm,
// then a higher particle.
TEST_P(TrailRender, LaterStoresWinWherePixelsCoincide)
{
    draw({
        {0, 2, 10, at(30), at(20)},
        {0, 2, 20, at(30), at(20)},
        {3, 3, 10, at(31), at(20)},
        {0, 3, 11, at(31), at(20)},
        {1, 4, 40, at(32), at(20)},
        {2, 4, 40, at(32), at(20)},
        {1, 0, 50, at(33), at(20)},
        {1, 7, 50, at(33), at(20)},
        {1, LAST, 50, at(34), at(20)},
        {2, 0, 50, at(34), at(20)},
        {2, 5, 30, at(35), at(20)},
        {2, 0, 31, at(35), at(20)},
    });
    expect_screen({
        {30, 20, 79, 5, 5, "newer age of the same particle"},
        {31, 20, 43, 2, 2, "newer age over a higher swarm"},
        {32, 20, 159, 159, 40, "higher swarm at the same age"},
        {33, 20, 0, 199, 0, "follower over its leader"},
        {34, 20, 199, 199, 199, "next swarm's leader over the last follower"},
        {35, 20, 123, 123, 123, "leader's newer age over its follower"},
    });
}

// A store of the wrong width or at the wrong offset would change a pixel
// drawn just before it, to either side.
TEST_P(TrailRender, StoresOnePixelAndLeavesItsNeighbours)
{
    draw({
        {0, 9, 5, at(41), at(20)},
        {2, 9, 4, at(39), at(20)},
        {3, 9, 6, at(40), at(19)},
        {3, 10, 6, at(40), at(21)},
        {1, 9, 60, at(40), at(20)},
    });
    expect_screen({
        {41, 20, 19, 1, 1, "right neighbour, drawn earlier"},
        {39, 20, 15, 15, 4, "left neighbour, drawn earlier"},
        {40, 19, 6, 12, 23, "pixel above, drawn earlier"},
        {40, 21, 6, 12, 23, "pixel below, drawn earlier"},
        {40, 20, 0, 239, 0, "the later store"},
    });
}

// Rows are pitch bytes apart, which need not be the width times the pixel
// size. The screen here has padding at the end of every row and a guard row
// above and below it: positions just off each edge must write none of them.
TEST_P(TrailRender, AddressesRowsByPitchAndWritesNothingOffScreen)
{
    SDL_Surface *screen = o;
    const int pitch = w * K + 24;
    std::vector<Uint8> memory((size_t)pitch * (h + 2), 0xA5);
    Uint8 *first_row = memory.data() + pitch;
    SDL_PixelFormat *f = screen->format;
    SDL_Surface *padded = SDL_CreateRGBSurfaceFrom(first_row, w, h, f->BitsPerPixel, pitch, f->Rmask,
                                                   f->Gmask, f->Bmask, f->Amask);
    ASSERT_NE(padded, nullptr) << SDL_GetError();

    place({
        {0, 0, NEWEST, at(799), at(0)},
        {1, 1, NEWEST, at(0), at(1)},
        {3, 1, NEWEST, at(123), at(457)},
        {3, 2, NEWEST, -1, at(0)},
        {3, 3, NEWEST, at(800), at(599)},
        {3, 4, NEWEST, at(0), -1},
        {3, 5, NEWEST, at(799), -1},
        {3, 6, NEWEST, at(0), at(600)},
        {3, 7, NEWEST, at(799), at(600)},
    });
    o = padded;
    draw_frame();
    o = screen;
    SDL_FreeSurface(padded);

    auto pixel = [&](int x, int y) -> Uint32 {
        const Uint8 *at = first_row + (size_t)y * pitch + x * K;
        return K == 4 ? *(const Uint32 *)at : *(const Uint16 *)at;
    };
    Uint32 mask = K == 4 ? 0xffffffffu : 0xffffu;
    EXPECT_EQ(pixel(799, 0), SDL_MapRGB(f, 255, 255, 255) & mask);
    EXPECT_EQ(pixel(0, 1), SDL_MapRGB(f, 0, 255, 0) & mask);
    EXPECT_EQ(pixel(123, 457), SDL_MapRGB(f, 64, 128, 255) & mask);
    int lit = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            lit += pixel(x, y) != 0;
    EXPECT_EQ(lit, 3);
    for (int i = 0; i < pitch; i++) {
        ASSERT_EQ(memory[i], 0xA5) << "guard row above the screen written at byte " << i;
        ASSERT_EQ(memory[(size_t)(h + 1) * pitch + i], 0xA5) << "guard row below the screen written at byte " << i;
    }
    for (int y = 0; y < h; y++)
        for (int i = w * K; i < pitch; i++)
            ASSERT_EQ(first_row[(size_t)y * pitch + i], 0xA5) << "padding of row " << y << " written";
}

TEST_P(TrailRender, LeavesTheSwarmStateAsItWas)
{
    // A moving state: placed, then stepped so that the trails spread.
    scripted_rand::reset(4242);
    place_swarms();
    for (int i = 0; i < 70; i++)
        step_swarms();
    static int32_t p0[FRAMES][SWARMS][PARTICLES][AXES];
    int32_t d0[SWARMS][PARTICLES][AXES], b0[SWARMS][AXES];
    memcpy(p0, p, sizeof p);
    memcpy(d0, d, sizeof d);
    memcpy(b0, b, sizeof b);
    int q0 = q;
    long draws = scripted_rand::draws();

    draw_frame();

    EXPECT_EQ(memcmp(p0, p, sizeof p), 0);
    EXPECT_EQ(memcmp(d0, d, sizeof d), 0);
    EXPECT_EQ(memcmp(b0, b, sizeof b), 0);
    EXPECT_EQ(q, q0);
    EXPECT_EQ(scripted_rand::draws(), draws) << "the renderer draws no random numbers";
}

INSTANTIATE_TEST_SUITE_P(Depths, TrailRender, ::testing::Values(16, 32), depth_name);

} // namespace
