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
g

Steers axis C of particle S in swarm I toward target: a random push from lo
to hi toward it, judged from the position in the newest history frame q,
then a clamp of the velocity to -H..H. A coordinate already on its target
is not pushed and draws nothing. The position itself does not move.
==================
*/
void g(int target, int lo, int hi)
{
    const int32_t x = p[q][I][S][C];
    int32_t vel = d[I][S][C];
    if (x < target)
        vel += O(lo, hi);
    else if (x > target)
        vel -= O(lo, hi);

    if (vel > H)
        vel = H;
    else if (vel < -H)
        vel = -H;
    d[I][S][C] = vel;
}

/*
==================
step_swarms

Per swarm: maybe retarget, steer the leader toward the target and the
followers toward where the leader was drawn this frame, then write the moved
positions into the oldest history frame. That frame becomes the newest.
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

        H = LEADER_LIMIT;
        S = 0;
        C = 0;
        g(b[I][0], LEADER_PUSH_MIN, LEADER_PUSH_MAX);
        C = 1;
        g(b[I][1], LEADER_PUSH_MIN, LEADER_PUSH_MAX);

        // Followers chase where the leader is now, not where it moves to;
        // steering moves no position, so that is read once.
        const int32_t leader_x = p[q][I][0][0], leader_y = p[q][I][0][1];
        H = FOLLOWER_LIMIT;
        for (S = 1; S < PARTICLES; S++) {
            C = 0;
            g(leader_x, FOLLOWER_PUSH_MIN, FOLLOWER_PUSH_MAX);
            C = 1;
            g(leader_y, FOLLOWER_PUSH_MIN, FOLLOWER_PUSH_MAX);
        }

        // Every coordinate moves by its velocity, into the oldest frame.
        const int32_t *now = &p[q][I][0][0], *vel = &d[I][0][0];
        int32_t *next = &p[nq][I][0][0];
        for (int k = 0; k < PARTICLES * AXES; k++)
            next[k] = now[k] + vel[k];
    }
    q = nq;
}
