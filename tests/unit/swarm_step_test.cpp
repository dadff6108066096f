// swarm_step_test.cpp - steering (g) and the step of all swarms, with
// scripted draws.
#include "scripted_rand.h"
#include "sdl_screen.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

enum {
    LEADER_LIMIT = 131072,
    FOLLOWER_LIMIT = 262144,
    PUSH_547_LEADER = 84,    // O(16, 4096) at r = 547
    PUSH_547_FOLLOWER = 134, // O(32, 6144) at r = 547
    NO_RETARGET = 547,       // O(0, 60) = 1
};

// A swarm's steering draws in a frame, one per axis of each particle (none
// on its target), and a plain frame's draws: each swarm's retarget test and
// its steering.
enum {
    STEERS = AXES * PARTICLES,
    PLAIN_FRAME_DRAWS = SWARMS * (1 + STEERS),
};

// ---- g -------------------------------------------------------------------

struct SteerCase {
    const char *what;
    int32_t x, target;
    int32_t velocity;
    int limit;
    int r; // the draw, if one is made
    int32_t want;
    long draws;
};

// Swarm 2, particle 77, axis 1, head 9 throughout. The other history frames
// hold a position on the far side of the target, so reading any frame but
// the newest steers the wrong way.
TEST(Steer, PushesTowardTheTargetAndClamps)
{
    const SteerCase cases[] = {
        {"below the target", 1000, 5000, 0, LEADER_LIMIT, 547, 84, 1},
        {"above the target", 9000, 5000, 0, LEADER_LIMIT, 547, -84, 1},
        {"above the target, moving up", 9000, 5000, 70000, LEADER_LIMIT, 32767, 70000 - 4096, 1},
        {"below, largest push", -3, 0, -500, LEADER_LIMIT, 32767, 3596, 1},
        {"on the target", 5000, 5000, 1234, LEADER_LIMIT, 32767, 1234, 0},
        {"on the target, negative velocity", 0, 0, -1234, LEADER_LIMIT, 0, -1234, 0},
        {"clamped at +H", 1000, 5000, LEADER_LIMIT - 10, LEADER_LIMIT, 32767, LEADER_LIMIT, 1},
        {"clamped at -H", 9000, 5000, -LEADER_LIMIT + 10, LEADER_LIMIT, 32767, -LEADER_LIMIT, 1},
        {"reaches +H exactly", 1000, 5000, LEADER_LIMIT - 84, LEADER_LIMIT, 547, LEADER_LIMIT, 1},
        {"on the target beyond +H", 5000, 5000, LEADER_LIMIT + 5, LEADER_LIMIT, 0, LEADER_LIMIT, 0},
        {"on the target just beyond +H", 5000, 5000, LEADER_LIMIT + 1, LEADER_LIMIT, 0, LEADER_LIMIT, 0},
        {"on the target just beyond -H", 5000, 5000, -LEADER_LIMIT - 1, LEADER_LIMIT, 0, -LEADER_LIMIT, 0},
        {"on the target beyond -H", 5000, 5000, -LEADER_LIMIT - 5, LEADER_LIMIT, 0, -LEADER_LIMIT, 0},
        {"pushed back from beyond +H", 9000, 5000, 196608, LEADER_LIMIT, 547, LEADER_LIMIT, 1},
        {"follower limit", 1000, 5000, FOLLOWER_LIMIT - 1, FOLLOWER_LIMIT, 0, FOLLOWER_LIMIT, 1},
        {"one below the target", 4999, 5000, 0, LEADER_LIMIT, 0, 16, 1},
        {"one above the target", 5001, 5000, 0, LEADER_LIMIT, 0, -16, 1},
    };
    for (const SteerCase &k : cases) {
        SCOPED_TRACE(k.what);
        clear_swarm_state();
        q = 9;
        I = 2;
        S = 77;
        C = 1;
        H = k.limit;
        int32_t elsewhere = k.x <= k.target ? k.target + 1000 : k.target - 1000;
        for (int f = 0; f < FRAMES; f++)
            p[f][I][S][C] = elsewhere;
        p[q][I][S][C] = k.x;
        p[q][I][S][0] = 424242;
        d[I][S][C] = k.velocity;
        d[I][S][0] = 31337;

        scripted_rand::reset();
        scripted_rand::push(k.r);
        g(k.target, 16, 4096);

        EXPECT_EQ(d[I][S][C], k.want);
        EXPECT_EQ(scripted_rand::draws(), k.draws);
        EXPECT_EQ(d[I][S][0], 31337) << "the other axis' velocity changed";
        EXPECT_EQ(p[q][I][S][C], k.x) << "g moved the position";
        EXPECT_EQ(p[q][I][S][0], 424242) << "g moved the position";
    }
}

// ---- step_swarms ----------------------------------------------------------

// Leaders at (100, 100) pixels, targets at (400, 300), followers at distinct
// places off their leader's row and column, so no coordinate equals what it
// steers toward. Velocities zero, head at 5.
class Step : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clear_swarm_state();
        q = 5;
        for (int i = 0; i < SWARMS; i++) {
            b[i][0] = 400 * FIXED_ONE;
            b[i][1] = 300 * FIXED_ONE;
            for (int f = 0; f < FRAMES; f++) {
                p[f][i][0][0] = 100 * FIXED_ONE;
                p[f][i][0][1] = 100 * FIXED_ONE;
                for (int j = 1; j < PARTICLES; j++) {
                    p[f][i][j][0] = (200 + j) * FIXED_ONE + i;
                    p[f][i][j][1] = (300 + j) * FIXED_ONE + i;
                }
            }
        }
        scripted_rand::reset();
    }

    // Scripts one swarm's draws: the retarget test, the new target when
    // the test is 0, then `pushes` steering draws of r.
    static void script_swarm(int test, int pushes, int push_r = 547, int tx = 0, int ty = 0)
    {
        scripted_rand::push(test);
        if (test <= 546)
            scripted_rand::push({tx, ty});
        scripted_rand::push_repeated(push_r, pushes);
    }
};

struct DrawCountCase {
    const char *what;
    std::vector<int> tests;     // retarget-test draw of each swarm
    std::vector<int> equal_x;   // followers of swarm 1 whose x equals the leader's
    bool leader_3_on_target;    // swarm 3's leader sits on its target
    long want;
};

TEST_F(Step, DrawsOncePerTestPerRetargetCoordinateAndPerUnequalSteer)
{
    const DrawCountCase cases[] = {
        {"plain frame", {547, 547, 547, 547}, {}, false, PLAIN_FRAME_DRAWS},
        {"plain frame, largest tests", {32767, 32767, 32767, 32767}, {}, false, PLAIN_FRAME_DRAWS},
        {"one equal coordinate", {547, 547, 547, 547}, {5}, false, PLAIN_FRAME_DRAWS - 1},
        {"three equal coordinates", {547, 547, 547, 547}, {5, 6, PARTICLES - 1}, false,
         PLAIN_FRAME_DRAWS - 3},
        {"leader on its target", {547, 547, 547, 547}, {}, true, PLAIN_FRAME_DRAWS - 2},
        {"two retargets", {0, 547, 546, 547}, {}, false, PLAIN_FRAME_DRAWS + 2 * 2},
        {"all together", {547, 0, 547, 547}, {1}, true, PLAIN_FRAME_DRAWS + 2 - 1 - 2},
    };
    for (const DrawCountCase &k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        for (int j : k.equal_x)
            p[q][1][j][0] = p[q][1][0][0];
        if (k.leader_3_on_target) {
            b[3][0] = p[q][3][0][0];
            b[3][1] = p[q][3][0][1];
        }
        // A retarget moves the target to (50, 50) pixels, off the leader.
        for (int i = 0; i < SWARMS; i++) {
            int pushes = STEERS;
            if (i == 1)
                pushes -= (int)k.equal_x.size();
            if (i == 3 && k.leader_3_on_target && k.tests[i] > 546)
                pushes -= 2;
            script_swarm(k.tests[i], pushes);
        }

        step_swarms();

        EXPECT_EQ(scripted_rand::draws(), k.want);
        EXPECT_EQ(scripted_rand::pending(), 0);
    }
}

struct RetargetCase {
    int rx, ry;
    int32_t x, y;
};

TEST_F(Step, RetargetsFiftyPixelsInsideTheEdgesXFirst)
{
    const RetargetCase cases[] = {
        {0, 0, 3276800, 3276800},          // (50, 50) pixels
        {32767, 32767, 49152000, 36044800}, // (750, 550)
        {0, 32767, 3276800, 36044800},
        {1, 547, 3278200, 3823816},
    };
    for (const RetargetCase &k : cases) {
        SCOPED_TRACE("r = " + std::to_string(k.rx) + ", " + std::to_string(k.ry));
        SetUp();
        script_swarm(NO_RETARGET, STEERS);
        script_swarm(NO_RETARGET, STEERS);
        script_swarm(0, STEERS, 547, k.rx, k.ry);
        script_swarm(NO_RETARGET, STEERS);

        step_swarms();

        EXPECT_EQ(b[2][0], k.x);
        EXPECT_EQ(b[2][1], k.y);
        for (int i : {0, 1, 3}) {
            EXPECT_EQ(b[i][0], 400 * FIXED_ONE) << "swarm " << i;
            EXPECT_EQ(b[i][1], 300 * FIXED_ONE) << "swarm " << i;
        }
        EXPECT_EQ(scripted_rand::pending(), 0);
    }
}

struct LimitCase {
    const char *what;
    int particle;
    int32_t velocity; // x velocity before the step
    int r;            // the x push
    bool on_target;   // the x coordinate equals what it steers toward
    int32_t want;
};

// Leaders are limited to 2 pixels per frame, followers to 4; a follower's
// placed velocity of up to 3 plus one push stays under its limit. The x
// coordinate lies left of what it steers toward, so every push is positive.
TEST_F(Step, LimitsLeadersToTwoAndFollowersToFourPixels)
{
    const LimitCase cases[] = {
        {"leader at +3.0", 0, 196608, 547, false, 131072},
        {"leader at -3.0", 0, -196608, 547, false, -131072},
        {"leader at +3.0 on its target", 0, 196608, 0, true, 131072},
        {"follower at +3.0, largest push", 1, 196608, 32767, false, 196608 + 6144},
        {"follower at -3.0, largest push", 1, -196608, 32767, false, -196608 + 6144},
        {"follower near +4.0", 1, 260000, 32767, false, 262144},
    };
    for (const LimitCase &k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        d[0][k.particle][0] = k.velocity;
        if (k.particle != 0)
            p[q][0][k.particle][0] = 50 * FIXED_ONE;
        if (k.on_target)
            b[0][0] = p[q][0][0][0];
        // Swarm 0's draws: the test, then leader x, leader y and x, y of
        // each follower; the case's x push comes at its place in that order.
        scripted_rand::push(NO_RETARGET);
        int before = k.particle == 0 ? 0 : 2 + 2 * (k.particle - 1);
        scripted_rand::push_repeated(547, before);
        if (!k.on_target)
            scripted_rand::push(k.r);

        step_swarms();

        EXPECT_EQ(d[0][k.particle][0], k.want);
        EXPECT_EQ(p[6][0][k.particle][0], p[5][0][k.particle][0] + k.want);
    }
}

// Followers of swarm 0 sit at 101 pixels across, between the leader's drawn
// position (100) and where it moves (102): they must be pulled back toward
// 100. Every older history frame holds the leader far to the right.
TEST_F(Step, FollowersSteerTowardWhereTheLeaderWasDrawn)
{
    for (int f = 0; f < FRAMES; f++)
        if (f != q)
            p[f][0][0][0] = 700 * FIXED_ONE;
    d[0][0][0] = 2 * FIXED_ONE;
    b[0][0] = 400 * FIXED_ONE;
    for (int j = 1; j < PARTICLES; j++)
        p[q][0][j][0] = 101 * FIXED_ONE;
    scripted_rand::push(NO_RETARGET);
    scripted_rand::push_repeated(547, STEERS);

    step_swarms();

    EXPECT_EQ(p[6][0][0][0], 102 * FIXED_ONE) << "the leader moved on";
    for (int j = 1; j < PARTICLES; j++) {
        ASSERT_EQ(d[0][j][0], -PUSH_547_FOLLOWER) << "follower " << j;
        ASSERT_EQ(d[0][j][1], -PUSH_547_FOLLOWER) << "follower " << j << " (y: 300 + j above 100)";
    }
    EXPECT_EQ(d[0][0][0], 2 * FIXED_ONE) << "leader, clamped after its push";
    EXPECT_EQ(d[0][0][1], PUSH_547_LEADER);
}

// From the last history frame as head the step writes frame 0 = that frame
// + velocity and makes it the newest; every other frame is left alone.
TEST_F(Step, IntegratesIntoTheOldestFrameAndAdvancesTheHead)
{
    scripted_rand::reset(99);
    place_swarms();
    static int32_t before[FRAMES][SWARMS][PARTICLES][AXES];
    for (int f = 0; f < FRAMES; f++)
        for (int i = 0; i < SWARMS; i++)
            for (int j = 0; j < PARTICLES; j++)
                for (int k = 0; k < AXES; k++)
                    p[f][i][j][k] += f * 7; // tell the frames apart
    q = FRAMES - 1;
    memcpy(before, p, sizeof p);

    step_swarms();

    EXPECT_EQ(q, 0);
    for (int i = 0; i < SWARMS; i++)
        for (int j = 0; j < PARTICLES; j++)
            for (int k = 0; k < AXES; k++)
                ASSERT_EQ(p[0][i][j][k], before[FRAMES - 1][i][j][k] + d[i][j][k])
                    << "swarm " << i << " particle " << j << " axis " << k;
    for (int f = 1; f < FRAMES; f++)
        ASSERT_EQ(memcmp(p[f], before[f], sizeof p[f]), 0) << "frame " << f << " changed";
}

// Every frame but the head holds a position no step can produce; after
// FRAMES - 1 steps none is left, and the next step rewrites the starting
// head.
TEST_F(Step, RewritesEverySlotInSixtyFourSteps)
{
    const int32_t mark = 0x40000000; // 16384 pixels, far beyond any reach
    scripted_rand::reset(5);
    place_swarms();
    q = 20;
    for (int f = 0; f < FRAMES; f++)
        if (f != q)
            for (int i = 0; i < SWARMS; i++)
                for (int j = 0; j < PARTICLES; j++)
                    p[f][i][j][0] = p[f][i][j][1] = mark;
    static int32_t start[SWARMS][PARTICLES][AXES];
    memcpy(start, p[20], sizeof start);

    auto marked_frames = [&] {
        int n = 0;
        for (int f = 0; f < FRAMES; f++)
            n += p[f][0][0][0] == mark;
        return n;
    };
    for (int step = 1; step <= FRAMES - 1; step++) {
        step_swarms();
        ASSERT_EQ(q, (20 + step) % FRAMES);
        ASSERT_EQ(marked_frames(), FRAMES - 1 - step) << "after step " << step;
    }
    step_swarms();
    EXPECT_EQ(q, 20);
    EXPECT_NE(memcmp(start, p[20], sizeof start), 0) << "the starting head was not rewritten";
}

} // namespace
