// vellarno.cpp - Vellarno: four swarms of 256 particles chase their leaders
// across an 800 x 600 window (full screen with any argument), each particle
// trailing its last 64 positions, until a key is pressed or the window is
// closed.
#include "facts.h"
#include "host.h"
#include "swarm_state.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/*
==================
SDL_main

Where SDL supplies entry glue it calls this; elsewhere main below does.
Exits 0 after a key press or a close, 1 when start-up fails.
==================
*/
extern "C" int SDL_main(int argc, char **argv)
{
    (void)argv; // only the presence of an argument matters

    // ---- set-up: video, the desktop's pixel size, the screen ----
    prepare_host(argc <= 1); // a window, unless an argument asks for the full screen
    // Each failure shuts SDL down before it prints, so that a driver that
    // holds the terminal (SDL's text-mode one) has given it back and the
    // line stays readable.
    if (init_video() < 0) {
        puts(SDL_ERROR_LINE);
        return 1;
    }
    atexit(SDL_Quit);
    guard_display();
    if (!shown_anywhere()) {
        SDL_Quit();
        puts(SDL_ERROR_LINE);
        return 1;
    }

    v = SDL_GetVideoInfo();
    K = v->vfmt->BytesPerPixel;
    // The renderer stores 16- or 32-bit pixels of 8-bit colours mapped by
    // SDL; a desktop it cannot draw on correctly is refused, not shown black.
    if (!draws_true_colour(v->vfmt)) {
        SDL_Quit();
        puts(BAD_FORMAT_LINE);
        return 1;
    }

    if (argc > 1)
        s |= SDL_FULLSCREEN;
    show_icon();
    o = SDL_SetVideoMode(w, h, K * 8, s);
    if (!o) {
        SDL_Quit();
        puts(MODE_ERROR_LINE);
        return 1;
    }
    fit_picture();
    if (own_window())
        SDL_WM_SetCaption(CAPTION, NULL);

    srand((unsigned)time(NULL));
    place_swarms();
    if (hides_cursor())
        SDL_ShowCursor(SDL_DISABLE);
    else
        leave_window(); // someone else's window keeps its own pointer

    // ---- frame loop: draw, step, events, then wait for the deadline ----
    // The deadline advances by a fixed FRAME_MS and is never reset, so a late
    // frame is followed by undelayed ones until the schedule is caught up.
    // Ticks wrap after 2^32 ms; the signed difference stays right across it.
    u = SDL_GetTicks();
    while (E) {
        u += FRAME_MS;
        draw_frame();
        first_frame_shown();
        step_swarms();

        while (SDL_PollEvent(&n))
            if (n.type == SDL_KEYDOWN || n.type == SDL_QUIT)
                E = 0;

        G = SDL_GetTicks();
        if ((Sint32)(u - G) > 0)
            SDL_Delay(u - G);
    }

    // ---- shut-down ----
    SDL_FreeSurface(o);
    SDL_Quit();
    return 0;
}

// SDL's header renames main to SDL_main where it has entry glue; where it
// does not (Linux), this is the process's entry.
#ifndef main
int main(int argc, char **argv)
{
    return SDL_main(argc, argv);
}
#endif
