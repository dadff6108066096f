// host_flip_test.cpp - the choice of the layer's flip path and scaling from
// what OpenGL says it is, the view and the user's own settings, and the
// whole-number steps of a full screen; no GPU and no display needed.
#include "host.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// What GLX_MESA_query_renderer says on the machines that matter.
const gl_renderer LLVMPIPE = {true, 0, "llvmpipe (LLVM 15.0.6, 256 bits)"};
const gl_renderer SOFTPIPE = {true, 0, "softpipe"};
const gl_renderer SWRAST = {true, 0, "swrast"};
// zink over lavapipe: Vulkan's software device, which zink may call
// accelerated
const gl_renderer LAVAPIPE = {true, 1, "zink (llvmpipe (LLVM 15.0.6, 256 bits))"};
const gl_renderer NAMELESS_SOFTWARE = {true, 0, NULL};
const gl_renderer HARDWARE = {true, 1, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)"};
const gl_renderer INTEL = {true, 1, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
const gl_renderer NO_EXTENSION = {false, 1, NULL}; // another vendor's driver, or no display

TEST(SoftwareGl, ByTheAnswerAndTheName)
{
    const struct {
        const char *what;
        const gl_renderer *gl;
        bool software;
    } cases[] = {
        {"llvmpipe", &LLVMPIPE, true},
        {"softpipe", &SOFTPIPE, true},
        {"swrast", &SWRAST, true},
        {"zink on lavapipe", &LAVAPIPE, true},
        {"not accelerated, no name", &NAMELESS_SOFTWARE, true},
        {"a GPU", &HARDWARE, false},
        {"Intel's GPU", &INTEL, false},
        {"no extension", &NO_EXTENSION, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(software_gl(c.gl), c.software) << c.what;
}

// A short name for each outcome: the pair and nearest pixels in whole
// steps (PAIR_NEAREST), only the pair (PAIR), only the look (NEAREST),
// nothing at all (NONE).
enum Outcome { NONE, PAIR, NEAREST, PAIR_NEAREST };

Outcome outcome_of(const flip_settings &f)
{
    const bool pair = f.render_driver != NULL;
    // the pair goes together, with the values SDL2 reads
    EXPECT_EQ(pair, f.framebuffer_acceleration != NULL);
    if (pair) {
        EXPECT_STREQ(f.render_driver, "software");
        EXPECT_STREQ(f.framebuffer_acceleration, "0");
    }
    const bool nearest = f.scale_method != NULL;
    EXPECT_EQ(nearest, f.whole_steps);
    if (nearest) {
        EXPECT_STREQ(f.scale_method, "nearest");
    }
    return pair ? (nearest ? PAIR_NEAREST : PAIR) : (nearest ? NEAREST : NONE);
}

TEST(ChooseFlip, ByRendererViewRuntimeAndUserSettings)
{
    const bool LAYER = true, CLASSIC = false;
    const struct {
        const char *what;
        flip_case k; // layer, view, user_renderer, user_scaling, shrinks
        const gl_renderer *gl;
        bool asks;
        Outcome want;
    } cases[] = {
        // a window of SDL's own: the pair, whatever OpenGL is, and no query
        {"window, layer", {LAYER, VIEW_WINDOW, false, false, false}, &HARDWARE, false, PAIR},
        {"window, classic", {CLASSIC, VIEW_WINDOW, false, false, false}, &LLVMPIPE, false, PAIR},
        {"window, user's renderer", {LAYER, VIEW_WINDOW, true, false, false}, &LLVMPIPE, false, NONE},
        // full screen on the layer: the path by what OpenGL is
        {"full screen, llvmpipe", {LAYER, VIEW_FULL_SCREEN, false, false, false}, &LLVMPIPE, true, PAIR_NEAREST},
        {"full screen, softpipe", {LAYER, VIEW_FULL_SCREEN, false, false, false}, &SOFTPIPE, true, PAIR_NEAREST},
        {"full screen, swrast", {LAYER, VIEW_FULL_SCREEN, false, false, false}, &SWRAST, true, PAIR_NEAREST},
        {"full screen, a GPU", {LAYER, VIEW_FULL_SCREEN, false, false, false}, &HARDWARE, true, NEAREST},
        {"full screen, no extension", {LAYER, VIEW_FULL_SCREEN, false, false, false}, &NO_EXTENSION, true, NEAREST},
        // the user's settings win: the path, the scaling, or both
        {"full screen, user's renderer", {LAYER, VIEW_FULL_SCREEN, true, false, false}, &LLVMPIPE, false, NEAREST},
        {"full screen, user's scaling", {LAYER, VIEW_FULL_SCREEN, false, true, false}, &LLVMPIPE, true, PAIR},
        {"full screen, user's both", {LAYER, VIEW_FULL_SCREEN, true, true, false}, &LLVMPIPE, false, NONE},
        // a window of someone else's, like a full screen
        {"foreign, llvmpipe", {LAYER, VIEW_FOREIGN, false, false, false}, &LLVMPIPE, true, PAIR_NEAREST},
        {"foreign, a GPU", {LAYER, VIEW_FOREIGN, false, false, false}, &HARDWARE, true, NEAREST},
        {"foreign, user's renderer", {LAYER, VIEW_FOREIGN, true, false, false}, &LLVMPIPE, false, NEAREST},
        // a preview smaller than the picture keeps its smoothing
        {"small foreign, llvmpipe", {LAYER, VIEW_FOREIGN, false, false, true}, &LLVMPIPE, true, PAIR},
        // classic SDL has no such path: nothing outside a window
        {"full screen, classic", {CLASSIC, VIEW_FULL_SCREEN, false, false, false}, &LLVMPIPE, false, NONE},
        {"foreign, classic", {CLASSIC, VIEW_FOREIGN, false, false, false}, &LLVMPIPE, false, NONE},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(asks_renderer(&c.k), c.asks) << c.what;
        EXPECT_EQ(outcome_of(choose_flip(&c.k, c.gl)), c.want) << c.what;
    }
}

TEST(WholeStep, TwoOrMoreOrNone)
{
    const struct {
        int out_w, out_h, want;
    } cases[] = {
        {3840, 2160, 3}, // 3.6: 2400 x 1800
        {2560, 1440, 2}, // 2.4: 1600 x 1200
        {1600, 1200, 2}, // exactly 2
        {1599, 1200, 0}, // just under 2 across
        {1920, 1080, 0}, // 1.8: uneven steps, not a quarter of the screen
        {1280, 1024, 0}, // xscreensaver's 5:4 window: 1.6
        {800, 600, 0},   // unscaled
        {725, 407, 0},   // smaller than the picture
        {7680, 4320, 7}, // 7.2
        {0, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(whole_step(c.out_w, c.out_h, 800, 600), c.want) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(whole_step(3840, 2160, 0, 600), 0);
}

} // namespace
