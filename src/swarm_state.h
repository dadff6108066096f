// swarm_state.h - the state every unit of Vellarno shares.
//
// Four swarms of 256 particles; particle 0 of each swarm is its leader.
// Every position, velocity, target and push is 16.16 fixed point: 65536 is
// one pixel, or one pixel per frame for a velocity. A pixel coordinate is
// the arithmetic right shift of a position by 16.
//
// All state lives in the globals below for the whole run; nothing is ever
// allocated. The one-letter names are the program's vocabulary.
#ifndef VELLARNO_SWARM_STATE_H
#define VELLARNO_SWARM_STATE_H

#include <SDL.h>
#include <stdint.h>
#include <stdlib.h>

// Shape of the swarm state.
enum {
    SWARMS = 4,      // swarms 0 to 3
    PARTICLES = 256, // particles 0 to 255; particle 0 leads
    AXES = 2,        // axis 0 is x (column), axis 1 is y (row)
    FRAMES = 64      // remembered positions per particle, a ring
};

// One pixel (or one pixel per frame) in 16.16 fixed point.
enum { FIXED_ONE = 65536 };

// ---- swarm state ---------------------------------------------------------
// The position history ring, aligned to a cache line for the renderer's
// vector loads.
alignas(64) extern int32_t p[FRAMES][SWARMS][PARTICLES][AXES];
extern int q;                                     // newest history frame, 0 to 63
extern int32_t d[SWARMS][PARTICLES][AXES];        // velocity per axis
extern int32_t b[SWARMS][AXES];                   // target of each swarm's leader
extern const int P[SWARMS][3];                    // swarm colour, full brightness RGB
extern int w;                                     // screen width in pixels (800)
extern int h;                                     // screen height in pixels (600)

// ---- display and frame loop ----------------------------------------------
extern int E;                  // running flag: the frame loop runs while non-zero
extern Uint32 s;               // video mode flags
extern const SDL_VideoInfo *v; // the desktop's video information
extern int K;                  // bytes per pixel of the screen, 2 or 4
extern SDL_Surface *o;         // the screen surface, owned by SDL
extern Uint32 t;               // colour being drawn, mapped to the screen format
extern Uint32 u;               // deadline of the current frame, in SDL ticks (wraps)
extern Uint32 G;               // tick count read at the end of a frame (wraps)
extern SDL_Event n;            // buffer for event polling

// ---- loop variables shared by the renderer and the step ------------------
// The renderer keeps the particle and its pixel column and row (e, R) in
// locals of its own: as globals, every plot would store them.
extern int I; // swarm
extern int S; // particle (step); age 1 to 64 (renderer)
extern int C; // axis (step); history frame being drawn (renderer)
extern int H; // speed limit (step)

/*
==================
O

Random integer from lo to hi inclusive, from one draw r of 0 to 32767:
lo + r * (hi - lo) / 32767 in double precision, truncated toward zero as a
whole. It reaches hi only when r is 32767. Defined here so that the step's
2,052 draws a frame cost no call of their own.
==================
*/
inline int O(int lo, int hi)
{
    // glibc's rand() yields 31 uniform bits; its top 15 bits are the draw.
    // Shifting keeps it uniform (every r has 2^16 sources) and uses the
    // generator's best bits, unlike masking the low ones. A C library whose
    // rand() has 15 bits gives the draw as it is.
    static_assert(RAND_MAX == 32767 || RAND_MAX == 2147483647,
                  "the 15-bit draw needs a reduction for this RAND_MAX");
    int r = RAND_MAX == 32767 ? rand() : rand() >> 16;
    return (int)(lo + (double)r * ((double)hi - (double)lo) / 32767);
}

// Fills the swarm state once at start-up, after the generator is seeded.
void place_swarms(void);

// Clears the screen, plots every remembered position and flips the screen.
void draw_frame(void);

// Sets t to the colour (red, green, blue) dimmed to age S, mapped for o.
void c(int red, int green, int blue);

// Steers axis C of particle S of swarm I toward target with speed limit H.
void g(int target, int lo, int hi);

// Advances all four swarms by one frame.
void step_swarms(void);

#endif
