// trail_render.cpp - draws the 64 remembered positions of every particle,
// oldest dimmest, newest at full brightness, straight into the screen.
#include "swarm_state.h"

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

/*
==================
plot_trails

Plots all ages, oldest first, with Pixel as the store width. Later stores
win where pixels coincide: a newer age, then a higher swarm, then a higher
particle. Positions off the w x h screen are skipped.
==================
*/
template <typename Pixel>
static void plot_trails(Uint8 *pixels, int pitch)
{
    for (S = 1; S <= FRAMES; S++) {
        C = (q + S) % FRAMES;
        for (I = 0; I < SWARMS; I++) {
            c(255, 255, 255); // the leader is white
            for (H = 0; H < PARTICLES; H++) {
                e = p[C][I][H][0] >> 16;
                R = p[C][I][H][1] >> 16;
                if (e >= 0 && e < w && R >= 0 && R < h)
                    *(Pixel *)(pixels + e * (int)sizeof(Pixel) + R * pitch) = (Pixel)t;
                if (H == 0) // followers wear the swarm's colour
                    c(P[I][0], P[I][1], P[I][2]);
            }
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
