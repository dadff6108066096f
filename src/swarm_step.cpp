// swarm_step.cpp - moves the swarms by one frame: leaders steer toward
// targets that jump now and then, followers steer toward their leader.
#include "swarm_state.h"

// Constants of the step, 16.16 fixed point.
enum {
    RETARGET_CHANCE = 60,            // O(0, 60) == 0: about once in 60 frames
    TARGET_MARGIN = 50 * FIXED_ONE,  // new targets lie this far inside the edges
    LEADER_PUSH_MIN = 16,            // 1/4096 pixel per frame per frame
    LEADER_PUSH_MAX = 4096,          // 1/16
    LEADER_LIMIT = 2 * FIXED_ONE,    // 2 pixels per frame on each axis
    FOLLOWER_PUSH_MIN = 32,          // 1/2048
    FOLLOWER_PUSH_MAX = 6144,        // 3/32
    FOLLOWER_LIMIT = 4 * FIXED_ONE   // 4 pixels per frame on each axis
};

/*
==================
steer

Pushes the velocity vel toward target by a random amount from lo to hi,
judged from the position x, then clamps it to -limit..limit. A coordinate
already on its target is not pushed and draws nothing.
==================
*/
static inline int32_t steer(int32_t x, int32_t target, int32_t vel, int lo, int hi, int limit)
{
    if (x < target)
        vel += O(lo, hi);
    else if (x > target)
        vel -= O(lo, hi);

    if (vel > limit)
        vel = limit;
    else if (vel < -limit)
        vel = -limit;
    return vel;
}

/*
==================
g

Steers axis C of particle S in swarm I, as seen in the newest history frame
q, toward target with a push from lo to hi and the speed limit H.
==================
*/
void g(int target, int lo, int hi)
{
    d[I][S][C] = steer(p[q][I][S][C], target, d[I][S][C], lo, hi, H);
}

/*
==================
step_swarms

Per swarm: maybe retarget, steer the leader toward the target and the
followers toward where the leader was drawn this frame, then write the moved
positions into the oldest history frame. That frame becomes the newest.

The steering is that of g, one particle after another, leader x, leader y,
then x and y of followers 1 to 255; it keeps the loop state in registers
and leaves the loop globals as g's callers would.
==================
*/
void step_swarms(void)
{
    const int nq = (q + 1) % FRAMES;

    for (I = 0; I < SWARMS; I++) {
        if (O(0, RETARGET_CHANCE) == 0) {
            b[I][0] = O(TARGET_MARGIN, w * FIXED_ONE - TARGET_MARGIN);
            b[I][1] = O(TARGET_MARGIN, h * FIXED_ONE - TARGET_MARGIN);
        }

        const int32_t(*now)[AXES] = p[q][I];
        int32_t(*next)[AXES] = p[nq][I];
        int32_t(*vel)[AXES] = d[I];

        for (int k = 0; k < AXES; k++) {
            vel[0][k] = steer(now[0][k], b[I][k], vel[0][k], LEADER_PUSH_MIN, LEADER_PUSH_MAX,
                              LEADER_LIMIT);
            next[0][k] = now[0][k] + vel[0][k];
        }

        // Followers chase where the leader is now, not where it moves to.
        const int32_t leader[AXES] = {now[0][0], now[0][1]};
        for (int j = 1; j < PARTICLES; j++)
            for (int k = 0; k < AXES; k++) {
                vel[j][k] = steer(now[j][k], leader[k], vel[j][k], FOLLOWER_PUSH_MIN,
                                  FOLLOWER_PUSH_MAX, FOLLOWER_LIMIT);
                next[j][k] = now[j][k] + vel[j][k];
            }
    }
    S = PARTICLES;
    C = AXES;
    H = FOLLOWER_LIMIT;
    q = nq;
}
