// trail_render.cpp - draws the 64 remembered positions of every particle,
// oldest dimmest, newest at full brightness, straight into the screen.
//
// This is the hot path of the program: 65,536 plots a frame. The followers
// of a swarm are plotted four at a time, in the compiler's own vector
// types, so that every target gets the vector instructions it has (SSE2 on
// x86-64, NEON, WebAssembly's SIMD) or plain scalar code, all from this one
// loop.
#include "swarm_state.h"

#include <string.h>

/*
==================
c

Maps (red, green, blue) dimmed to age S (1 oldest, 64 newest) into t.
==================
*/
void c(int red, int green, int blue)
{
    t = SDL_MapRGB(o->format, (Uint8)(red * S / FRAMES), (Uint8)(green * S / FRAMES),
                   (Uint8)(blue * S / FRAMES));
}

// Particles plotted per step of the follower loop; 256 is a whole number of
// them.
enum { LANES = 4 };
typedef Sint32 Lanes __attribute__((vector_size(LANES * sizeof(Sint32))));
typedef Uint32 Offsets __attribute__((vector_size(LANES * sizeof(Uint32))));

/*
==================
offset_of

The byte offset in the screen of the pixel of one remembered position, or
-1 where it lies off the w x h screen.
==================
*/
static inline int offset_of(const int32_t *pos, int bytes, int pitch)
{
    int e = pos[0] >> 16, R = pos[1] >> 16;
    // One unsigned compare per axis also rejects negative coordinates.
    if ((unsigned)e < (unsigned)w && (unsigned)R < (unsigned)h)
        return e * bytes + R * pitch;
    return -1;
}

/*
==================
plot_swarm

Plots the 256 particles of one swarm in one history frame: first the
leader in lead, then its followers in tint. A position off the screen is
not drawn.

All followers share one colour, so the order of their stores makes no
difference to the picture. That lets a follower off the screen repeat the
store of one that is on it, the sink, in place of a branch per particle.
Where no follower is on the screen, none is drawn.
==================
*/
template <typename Pixel>
static void plot_swarm(Uint8 *pixels, int pitch, const int32_t (*pos)[AXES], Pixel lead,
                       Pixel tint)
{
    const int bytes = (int)sizeof(Pixel);
    const int leader = offset_of(pos[0], bytes, pitch);
    if (leader >= 0)
        *(Pixel *)(pixels + leader) = lead;
    int sink = -1;
    for (int j = 1; j < PARTICLES && sink < 0; j++)
        sink = offset_of(pos[j], bytes, pitch);
    if (sink < 0)
        return;

    const Lanes zero = {}, widths = zero + w, heights = zero + h;
    const Offsets sinks = (Offsets){} + (Uint32)sink, row_bytes = (Offsets){} + (Uint32)pitch;
    Lanes followers = {0, -1, -1, -1}; // the first four start with the leader
    for (int j = 0; j < PARTICLES; j += LANES) {
        Lanes first, second; // (x, y) of two particles each
        memcpy(&first, pos[j], sizeof first);
        memcpy(&second, pos[j + LANES / 2], sizeof second);
        Lanes e = __builtin_shufflevector(first, second, 0, 2, 4, 6) >> 16;
        Lanes R = __builtin_shufflevector(first, second, 1, 3, 5, 7) >> 16;
        Offsets on = (Offsets)((e >= zero) & (e < widths) & (R >= zero) & (R < heights) & followers);
        // Unsigned, so that the offsets of positions off the screen, which
        // the mask drops, wrap instead of overflowing.
        Offsets at = (Offsets)e * (Uint32)bytes + (Offsets)R * row_bytes;
        at = (at & on) | (sinks & ~on);
        for (int lane = 0; lane < LANES; lane++)
            *(Pixel *)(pixels + at[lane]) = tint;
        followers = zero - 1;
    }
}

/*
==================
plot_trails

Plots all ages, oldest first. Later stores win where pixels coincide: a
newer age, then a higher swarm, then a higher particle. The leader is white,
its followers wear the swarm's colour, both dimmed to the age.
==================
*/
template <typename Pixel>
static void plot_trails(Uint8 *pixels, int pitch)
{
    for (S = 1; S <= FRAMES; S++) {
        C = (q + S) % FRAMES;
        for (I = 0; I < SWARMS; I++) {
            c(255, 255, 255); // the leader is white
            const Pixel lead = (Pixel)t;
            c(P[I][0], P[I][1], P[I][2]); // its followers wear the swarm's colour
            plot_swarm<Pixel>(pixels, pitch, p[C][I], lead, (Pixel)t);
        }
    }
}

/*
==================
draw_frame

Clears the locked screen to black, plots the trails and flips. A frame
whose lock fails touches nothing and is not shown.
==================
*/
void draw_frame(void)
{
    t = SDL_MapRGB(o->format, 0, 0, 0);
    if (SDL_LockSurface(o) < 0)
        return;

    SDL_FillRect(o, NULL, t);
    if (K == 4)
        plot_trails<Uint32>((Uint8 *)o->pixels, o->pitch);
    else
        plot_trails<Uint16>((Uint8 *)o->pixels, o->pitch);

    SDL_UnlockSurface(o);
    SDL_Flip(o);
}
