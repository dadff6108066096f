// bench_frame.cpp - the per-frame stages of Vellarno on real SDL surfaces,
// each beside a bare SDL_FillRect of the same surface as the reference.
//
// SDL runs on its dummy video driver: SDL_SetVideoMode gives a real 800 x 600
// software screen of 32 or 16 bits per pixel with no display. draw_frame is
// measured whole, as the demo calls it: map black, lock, clear, plot the
// 65,536 remembered positions, unlock and SDL_Flip (a no-op copy on the
// dummy driver). The swarms are placed from a fixed seed and stepped 256
// times first, so every history frame holds a realistic trail.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "swarm_state.h"

namespace {

enum { SEED = 1, WARM_STEPS = 256 };

// Opens (or reopens) the dummy screen at bpp bits per pixel.
void open_screen(int bpp)
{
    static bool started;
    if (!started) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO) < 0) {
            fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
            exit(1);
        }
        started = true;
    }
    if (!o || o->format->BitsPerPixel != bpp) {
        o = SDL_SetVideoMode(w, h, bpp, 0);
        if (!o || o->format->BitsPerPixel != bpp) {
            fprintf(stderr, "SDL_SetVideoMode(%d, %d, %d): %s\n", w, h, bpp, SDL_GetError());
            exit(1);
        }
    }
    K = o->format->BytesPerPixel;
}

// Remembered positions that fall on the screen (the rest are clipped).
double positions_on_screen()
{
    long count = 0;
    for (int f = 0; f < FRAMES; f++)
        for (int i = 0; i < SWARMS; i++)
            for (int j = 0; j < PARTICLES; j++) {
                int x = p[f][i][j][0] >> 16, y = p[f][i][j][1] >> 16;
                count += x >= 0 && x < w && y >= 0 && y < h;
            }
    return (double)count;
}

// Places the swarms once from a fixed seed and lets their trails form.
void prepare_swarms()
{
    static bool ready;
    if (ready)
        return;
    srand(SEED);
    q = 0;
    place_swarms();
    for (int i = 0; i < WARM_STEPS; i++)
        step_swarms();

    // A random source that was left unseeded (all draws equal) would put
    // every particle on one spot and make the figures meaningless.
    static bool seen[800 * 600];
    int distinct = 0;
    for (int i = 0; i < SWARMS; i++)
        for (int j = 0; j < PARTICLES; j++) {
            int x = p[q][i][j][0] >> 16, y = p[q][i][j][1] >> 16;
            if (x >= 0 && x < 800 && y >= 0 && y < 600 && !seen[y * 800 + x]) {
                seen[y * 800 + x] = true;
                distinct++;
            }
        }
    if (distinct < 64) {
        fprintf(stderr, "only %d distinct on-screen particles after warm-up: "
                        "is the random source seeded?\n", distinct);
        exit(1);
    }
    ready = true;
    fprintf(stderr, "on_screen %.0f of %d remembered positions after %d steps\n",
            positions_on_screen(), FRAMES * SWARMS * PARTICLES, WARM_STEPS);
}

void BM_FillRect(benchmark::State &state)
{
    open_screen((int)state.range(0));
    Uint32 black = SDL_MapRGB(o->format, 0, 0, 0);
    for (auto _ : state) {
        SDL_FillRect(o, NULL, black);
        benchmark::ClobberMemory();
    }
}

void BM_draw_frame(benchmark::State &state)
{
    open_screen((int)state.range(0));
    prepare_swarms();
    for (auto _ : state) {
        draw_frame();
        benchmark::ClobberMemory();
    }
}

// The state is saved and restored around the run so that the draw_frame
// runs, interleaved with this one, always see the same trails.
void BM_step_swarms(benchmark::State &state)
{
    open_screen(32);
    prepare_swarms();
    static int32_t p0[FRAMES][SWARMS][PARTICLES][AXES];
    static int32_t d0[SWARMS][PARTICLES][AXES];
    static int32_t b0[SWARMS][AXES];
    memcpy(p0, p, sizeof p);
    memcpy(d0, d, sizeof d);
    memcpy(b0, b, sizeof b);
    int q0 = q;
    for (auto _ : state) {
        step_swarms();
        benchmark::ClobberMemory();
    }
    memcpy(p, p0, sizeof p);
    memcpy(d, d0, sizeof d);
    memcpy(b, b0, sizeof b);
    q = q0;
}

} // namespace

BENCHMARK(BM_FillRect)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw_frame)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_step_swarms)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
