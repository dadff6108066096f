// swarm_state.cpp - the shared globals and the initial placement of the
// swarms.
#include "swarm_state.h"

#include "facts.h"

#include <string.h>

alignas(64) int32_t p[FRAMES][SWARMS][PARTICLES][AXES];
int q;
int32_t d[SWARMS][PARTICLES][AXES];
int32_t b[SWARMS][AXES];
const int P[SWARMS][3] = {SWARM_COLOURS};
int w = 800;
int h = 600;

int E = 1;
Uint32 s = SDL_HWSURFACE | SDL_DOUBLEBUF;
const SDL_VideoInfo *v;
int K;
SDL_Surface *o;
Uint32 t;
Uint32 u;
Uint32 G;
SDL_Event n;

int I;
int S;
int C;
int H;

/*
==================
place_swarms

Per swarm: position and velocity of each particle (x, y, x velocity,
y velocity), then every history frame set to the same position, then the
swarm's target. q stays 0.
==================
*/
void place_swarms(void)
{
    for (I = 0; I < SWARMS; I++) {
        for (S = 0; S < PARTICLES; S++) {
            p[0][I][S][0] = O(0, w * FIXED_ONE);
            p[0][I][S][1] = O(0, h * FIXED_ONE);
            d[I][S][0] = O(-3 * FIXED_ONE, 3 * FIXED_ONE);
            d[I][S][1] = O(-3 * FIXED_ONE, 3 * FIXED_ONE);
        }
        for (C = 1; C < FRAMES; C++)
            memcpy(p[C][I], p[0][I], sizeof p[0][I]);
        b[I][0] = O(0, w * FIXED_ONE);
        b[I][1] = O(0, h * FIXED_ONE);
    }
}
