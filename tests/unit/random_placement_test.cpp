// random_placement_test.cpp - the random range O and the initial placement.
#include "scripted_rand.h"
#include "sdl_screen.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// lo + r * (hi - lo) / 32767, truncated toward zero as a whole, in exact
// integer arithmetic (C++ integer division truncates toward zero).
int exact_range(int lo, int hi, int r)
{
    return (int)(((int64_t)lo * 32767 + (int64_t)r * ((int64_t)hi - lo)) / 32767);
}

struct RangeCase {
    int lo, hi, r, want;
};

// Every range the program draws from, at the extreme and typical draws.
// The values are worked out by hand from the exact quotient.
const RangeCase range_cases[] = {
    // x of a placement or a placed target: 0 to 800 pixels
    {0, 52428800, 0, 0},
    {0, 52428800, 1, 1600},
    {0, 52428800, 184, 294408}, // single precision rounds this up to 294409
    {0, 52428800, 547, 875226},
    {0, 52428800, 32767, 52428800},
    // y: 0 to 600 pixels
    {0, 39321600, 0, 0},
    {0, 39321600, 1, 1200},
    {0, 39321600, 547, 656420},
    {0, 39321600, 32767, 39321600},
    // initial velocity: -3.0 to +3.0; negative results truncate toward zero
    {-196608, 196608, 0, -196608},
    {-196608, 196608, 1, -196595},
    {-196608, 196608, 547, -190043},
    {-196608, 196608, 32767, 196608},
    // retarget test: 0 only for r up to 546
    {0, 60, 0, 0},
    {0, 60, 1, 0},
    {0, 60, 546, 0},
    {0, 60, 547, 1},
    {0, 60, 32766, 59},
    {0, 60, 32767, 60},
    // new target x: 50 to 750 pixels
    {3276800, 49152000, 0, 3276800},
    {3276800, 49152000, 1, 3278200},
    {3276800, 49152000, 547, 4042623},
    {3276800, 49152000, 32767, 49152000},
    // new target y: 50 to 550 pixels
    {3276800, 36044800, 0, 3276800},
    {3276800, 36044800, 1, 3277800},
    {3276800, 36044800, 547, 3823816},
    {3276800, 36044800, 32767, 36044800},
    // leader push
    {16, 4096, 0, 16},
    {16, 4096, 1, 16},
    {16, 4096, 547, 84},
    {16, 4096, 32767, 4096},
    // follower push
    {32, 6144, 0, 32},
    {32, 6144, 1, 32},
    {32, 6144, 547, 134},
    {32, 6144, 32767, 6144},
};

TEST(RandomRange, GivesTheTruncatedQuotientForOneDraw)
{
    for (const RangeCase &k : range_cases) {
        SCOPED_TRACE("O(" + std::to_string(k.lo) + ", " + std::to_string(k.hi) + ") at r = " +
                     std::to_string(k.r));
        ASSERT_EQ(exact_range(k.lo, k.hi, k.r), k.want) << "the table itself is wrong";
        scripted_rand::reset();
        scripted_rand::push(k.r);
        EXPECT_EQ(O(k.lo, k.hi), k.want);
        EXPECT_EQ(scripted_rand::draws(), 1);
    }
}

class Placement : public ::testing::Test
{
protected:
    void SetUp() override { clear_swarm_state(); }
};

enum { DRAWS_PER_SWARM = PARTICLES * 4 + 2 };

// Each draw gets its own r (its index), so every value shows which draw
// it came from.
TEST_F(Placement, ConsumesDrawsPerSwarmParticlesInOrderThenTarget)
{
    scripted_rand::reset();
    for (int r = 0; r < SWARMS * DRAWS_PER_SWARM; r++)
        scripted_rand::push(r);

    place_swarms();

    EXPECT_EQ(scripted_rand::draws(), SWARMS * DRAWS_PER_SWARM);
    for (int i = 0; i < SWARMS; i++) {
        int first = i * DRAWS_PER_SWARM;
        for (int j = 0; j < PARTICLES; j++) {
            int r = first + j * 4;
            SCOPED_TRACE("swarm " + std::to_string(i) + " particle " + std::to_string(j));
            ASSERT_EQ(p[0][i][j][0], exact_range(0, 52428800, r));
            ASSERT_EQ(p[0][i][j][1], exact_range(0, 39321600, r + 1));
            ASSERT_EQ(d[i][j][0], exact_range(-196608, 196608, r + 2));
            ASSERT_EQ(d[i][j][1], exact_range(-196608, 196608, r + 3));
        }
        EXPECT_EQ(b[i][0], exact_range(0, 52428800, first + PARTICLES * 4));
        EXPECT_EQ(b[i][1], exact_range(0, 39321600, first + PARTICLES * 4 + 1));
    }
}

struct ExtremeCase {
    int r;
    int32_t x, y, velocity;
};

TEST_F(Placement, ReachesBothEndsOfEveryRange)
{
    const ExtremeCase cases[] = {
        {0, 0, 0, -196608},
        {32767, 52428800, 39321600, 196608},
    };
    for (const ExtremeCase &k : cases) {
        SCOPED_TRACE("every draw " + std::to_string(k.r));
        scripted_rand::reset();
        scripted_rand::push_repeated(k.r, SWARMS * DRAWS_PER_SWARM);
        place_swarms();
        for (int i = 0; i < SWARMS; i++) {
            for (int j = 0; j < PARTICLES; j++) {
                ASSERT_EQ(p[0][i][j][0], k.x);
                ASSERT_EQ(p[0][i][j][1], k.y);
                ASSERT_EQ(d[i][j][0], k.velocity);
                ASSERT_EQ(d[i][j][1], k.velocity);
            }
            EXPECT_EQ(b[i][0], k.x);
            EXPECT_EQ(b[i][1], k.y);
        }
    }
}

TEST_F(Placement, FillsAllHistoryFramesAlikeAndLeavesTheHead)
{
    // Stale history from an earlier run must be overwritten everywhere.
    memset(p, 0x5A, sizeof p);
    scripted_rand::reset(77);
    place_swarms();

    EXPECT_EQ(q, 0);
    for (int f = 1; f < FRAMES; f++)
        ASSERT_EQ(memcmp(p[f], p[0], sizeof p[0]), 0) << "history frame " << f;
    for (int i = 0; i < SWARMS; i++)
        for (int j = 0; j < PARTICLES; j++) {
            ASSERT_GE(p[0][i][j][0], 0);
            ASSERT_LE(p[0][i][j][0], 52428800);
            ASSERT_GE(p[0][i][j][1], 0);
            ASSERT_LE(p[0][i][j][1], 39321600);
            for (int k = 0; k < AXES; k++) {
                ASSERT_GE(d[i][j][k], -196608);
                ASSERT_LE(d[i][j][k], 196608);
            }
        }
}

} // namespace
