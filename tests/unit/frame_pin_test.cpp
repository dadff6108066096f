// frame_pin_test.cpp - pins every pixel and every random draw of 200 frames.
//
// From a fixed 15-bit sequence the test places the swarms and runs 200
// frames of draw_frame and step_swarms on a real 16- and 32-bit screen. At
// the checkpoints below it compares the screen just drawn, the swarm state
// after the step and the number of draws so far with values recorded from
// the straightforward renderer and step; at the end it also compares a
// digest of all 200 screens. Any change to a pixel, to the number, order or
// mapping of the draws, or to the motion shows up, and the first checkpoint
// that differs narrows down the frame where it began.
//
// To record new values after a deliberate change of behaviour, run the test
// with VELLARNO_PRINT_PIN=1 and paste the printed tables.
#include "scripted_rand.h"
#include "sdl_screen.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

enum { PIN_FRAMES = 200, PIN_SEED = 20261221 };

// Frames (counted from 1) after which the run is compared.
const int checkpoint_frames[] = {1,   2,   3,   5,   10,  20,  30,  40,  50,  60,  70,  80,
                                 90,  100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200};
enum { CHECKPOINTS = sizeof checkpoint_frames / sizeof checkpoint_frames[0] };

struct Checkpoint {
    uint64_t screen; // the screen drawn in this frame
    uint64_t state;  // p, d, b and q after this frame's step
    long draws;      // draws since the start, placement included
};

struct Pin {
    int bpp;
    Uint32 rmask, gmask, bmask; // the screen's pixel format
    Checkpoint at[CHECKPOINTS];
    uint64_t all_screens; // digest of the hashes of all 200 screens, in order
};

uint64_t fnv1a(uint64_t hash, const void *data, size_t size)
{
    const Uint8 *bytes = (const Uint8 *)data;
    for (size_t i = 0; i < size; i++) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t state_hash()
{
    uint64_t hash = 14695981039346656037ull;
    hash = fnv1a(hash, p, sizeof p);
    hash = fnv1a(hash, d, sizeof d);
    hash = fnv1a(hash, b, sizeof b);
    return fnv1a(hash, &q, sizeof q);
}

// Recorded from the straightforward renderer and step.
const Pin pins[] = {
    {16, 0x00f800, 0x0007e0, 0x00001f,
     {
         {0x6bb0a9182775826dull, 0xd68393389ef287bdull, 6156}, // frame 1
         {0xd4d9b2ed736c7df1ull, 0x4815bc5027154d9bull, 8208}, // frame 2
         {0x18ebdd6b5dc1aa56ull, 0x374bc52995e34ca3ull, 10262}, // frame 3
         {0x121738c2d11e6bf7ull, 0x346bfb699bfc653dull, 14366}, // frame 5
         {0xaf75be727be946edull, 0x16c0d827995feac8ull, 24626}, // frame 10
         {0x125ea4b07996bcc1ull, 0xbbaa7bddf025c6b3ull, 45146}, // frame 20
         {0xb4ad799ff94c80c2ull, 0xc2672509e60b2cbbull, 65666}, // frame 30
         {0xf0f7f57aa63d8d3eull, 0xd904b1a21a0008a5ull, 86186}, // frame 40
         {0x02c7ed423bf90d74ull, 0xec819d1efac6484eull, 106708}, // frame 50
         {0xb69c54c8c5b235cfull, 0xdf54de74a54bb318ull, 127230}, // frame 60
         {0x1bf9dfe931846442ull, 0x0b7c8e383c41d6afull, 147750}, // frame 70
         {0x5589578ce4bf2564ull, 0xdef0215b3b15f920ull, 168270}, // frame 80
         {0xb99affc96dac0970ull, 0x365582c01176a517ull, 188792}, // frame 90
         {0x192d7343a3dc8fc1ull, 0x2c0b9dec72dcc9caull, 209314}, // frame 100
         {0xda9ff43626493d97ull, 0xd615a988e2b33081ull, 229834}, // frame 110
         {0x96fc4fc348a87bafull, 0x729da687419f1706ull, 250354}, // frame 120
         {0xeda6fb55bd13defeull, 0x8347790b01c82267ull, 270874}, // frame 130
         {0x3b3e970c3afd3175ull, 0xde7d7ef7d237ad37ull, 291394}, // frame 140
         {0x9f4c07a65fb36bccull, 0x7387087be67a83b4ull, 311916}, // frame 150
         {0x94a40cc150f19a39ull, 0xc1b0aa669a0373bdull, 332436}, // frame 160
         {0x437e6e7e9fd1e6adull, 0x205f5200e9afb7c0ull, 352960}, // frame 170
         {0x9db1d7b49f5b7d17ull, 0x2eafecd934e4243bull, 373482}, // frame 180
         {0x7c61aa6bef313c12ull, 0x5e1dcf019c600901ull, 394002}, // frame 190
         {0x2885e9eebb3d9945ull, 0xe87ebc5740c07cbdull, 414522}, // frame 200
     },
     0x6be47707a0e46131ull},
    {32, 0xff0000, 0x00ff00, 0x0000ff,
     {
         {0xb536a5df2d6304d2ull, 0xd68393389ef287bdull, 6156}, // frame 1
         {0x50c17b4acf7081d7ull, 0x4815bc5027154d9bull, 8208}, // frame 2
         {0x83fbb07bc0c8906bull, 0x374bc52995e34ca3ull, 10262}, // frame 3
         {0xe9efc0a37924324eull, 0x346bfb699bfc653dull, 14366}, // frame 5
         {0xd8789a6130ac9e23ull, 0x16c0d827995feac8ull, 24626}, // frame 10
         {0x190cf3c20770d2e1ull, 0xbbaa7bddf025c6b3ull, 45146}, // frame 20
         {0x7f4ea5e0d3bd2f4dull, 0xc2672509e60b2cbbull, 65666}, // frame 30
         {0xa726918c584415f5ull, 0xd904b1a21a0008a5ull, 86186}, // frame 40
         {0x70b73f1c03c957ebull, 0xec819d1efac6484eull, 106708}, // frame 50
         {0x86003dd2a86abd6dull, 0xdf54de74a54bb318ull, 127230}, // frame 60
         {0x939e121ffb98680dull, 0x0b7c8e383c41d6afull, 147750}, // frame 70
         {0xcc0a0283ce319fafull, 0xdef0215b3b15f920ull, 168270}, // frame 80
         {0x65e92baa22dbf97aull, 0x365582c01176a517ull, 188792}, // frame 90
         {0xc34f2c3db5bf4be7ull, 0x2c0b9dec72dcc9caull, 209314}, // frame 100
         {0x87731ac34295867aull, 0xd615a988e2b33081ull, 229834}, // frame 110
         {0xbbe874d37cd1f7fcull, 0x729da687419f1706ull, 250354}, // frame 120
         {0x2991337de30496deull, 0x8347790b01c82267ull, 270874}, // frame 130
         {0x158461732a3a680eull, 0xde7d7ef7d237ad37ull, 291394}, // frame 140
         {0x56765fd1ca672957ull, 0x7387087be67a83b4ull, 311916}, // frame 150
         {0x1153c234735e7785ull, 0xc1b0aa669a0373bdull, 332436}, // frame 160
         {0x70b0595df6ee34b0ull, 0x205f5200e9afb7c0ull, 352960}, // frame 170
         {0xc4fd91633610812aull, 0x2eafecd934e4243bull, 373482}, // frame 180
         {0xa4ef1e60beea8842ull, 0x5e1dcf019c600901ull, 394002}, // frame 190
         {0x6101b21845f59760ull, 0xe87ebc5740c07cbdull, 414522}, // frame 200
     },
     0x0249e077c26bedf2ull},
};

struct PinRun {
    Checkpoint at[CHECKPOINTS];
    uint64_t all_screens;
    int retargets;
};

class FramePin : public ScreenTest
{
protected:
    PinRun run()
    {
        PinRun result = {};
        scripted_rand::reset(PIN_SEED);
        place_swarms();
        // Garbage under the first frame, so that a missing clear shows.
        memset(o->pixels, 0xA5, (size_t)o->pitch * o->h);

        uint64_t all = 14695981039346656037ull;
        int next = 0;
        for (int frame = 1; frame <= PIN_FRAMES; frame++) {
            int32_t before[SWARMS][AXES];
            memcpy(before, b, sizeof b);

            draw_frame();
            uint64_t screen = hash();
            all = fnv1a(all, &screen, sizeof screen);
            step_swarms();

            for (int i = 0; i < SWARMS; i++)
                if (memcmp(before[i], b[i], sizeof b[i]) != 0)
                    result.retargets++;
            if (next < CHECKPOINTS && checkpoint_frames[next] == frame) {
                result.at[next] = {screen, state_hash(), scripted_rand::draws()};
                next++;
            }
        }
        result.all_screens = all;
        return result;
    }
};

void print_pin(const SDL_PixelFormat *f, const PinRun &r)
{
    printf("    {%d, 0x%06x, 0x%06x, 0x%06x,\n     {\n", f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask);
    for (int i = 0; i < CHECKPOINTS; i++)
        printf("         {0x%016llxull, 0x%016llxull, %ld}, // frame %d\n",
               (unsigned long long)r.at[i].screen, (unsigned long long)r.at[i].state,
               r.at[i].draws, checkpoint_frames[i]);
    printf("     },\n     0x%016llxull},\n", (unsigned long long)r.all_screens);
}

TEST_P(FramePin, EveryPixelAndDrawMatchesTheRecordedRun)
{
    PinRun r = run();
    // The run must reach the paths it is meant to guard: retargets and
    // trails that have left their placement.
    EXPECT_GE(r.retargets, 3);

    if (getenv("VELLARNO_PRINT_PIN"))
        print_pin(o->format, r);

    // The screens depend on the pixel format only, not on the SDL runtime.
    const SDL_PixelFormat *f = o->format;
    const Pin *pin = nullptr;
    for (const Pin &candidate : pins)
        if (candidate.bpp == f->BitsPerPixel && candidate.rmask == f->Rmask &&
            candidate.gmask == f->Gmask && candidate.bmask == f->Bmask)
            pin = &candidate;
    ASSERT_NE(pin, nullptr) << "no recorded run for this pixel format: " << (int)f->BitsPerPixel
                            << " bpp, masks " << std::hex << f->Rmask << " " << f->Gmask << " "
                            << f->Bmask;

    for (int i = 0; i < CHECKPOINTS; i++) {
        const Checkpoint &want = pin->at[i];
        const Checkpoint &got = r.at[i];
        if (want.screen == got.screen && want.state == got.state && want.draws == got.draws)
            continue;
        int previous = i ? checkpoint_frames[i - 1] : 0;
        ADD_FAILURE() << "first difference at the checkpoint after frame " << checkpoint_frames[i]
                      << " (frames up to " << previous << " match), so it began in frames "
                      << previous + 1 << " to " << checkpoint_frames[i] << ":"
                      << (want.screen != got.screen ? " the drawn screen differs;" : "")
                      << (want.state != got.state ? " the swarm state after the step differs;" : "")
                      << (want.draws != got.draws ? " the draw count differs (" + std::to_string(got.draws) +
                                                        " instead of " + std::to_string(want.draws) + ");"
                                                  : "");
        return;
    }
    EXPECT_EQ(pin->all_screens, r.all_screens)
        << "every checkpoint matches, but a screen between checkpoints differs";
}

INSTANTIATE_TEST_SUITE_P(Depths, FramePin, ::testing::Values(16, 32), depth_name);

} // namespace
