// floor.cpp - the least an SDL 1.2 program of the demo's kind pays per
// frame: the same window, the same FRAME_MS schedule with the same deadline
// logic and the same event handling as the demo, but each frame only maps
// black, locks the screen, clears it with SDL_FillRect, unlocks and flips.
// The whole-process benchmark runs it beside the demo as the reference.
#include <SDL.h>

#include "facts.h"

#include <stdio.h>
#include <stdlib.h>

enum { WIDTH = 800, HEIGHT = 600 };

int main(int argc, char **argv)
{
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        puts(SDL_ERROR_LINE);
        return 1;
    }
    atexit(SDL_Quit);

    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    int bytes = info->vfmt->BytesPerPixel;
    if (bytes != 2 && bytes != 4) {
        puts(BAD_FORMAT_LINE);
        SDL_Quit();
        return 1;
    }

    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    if (argc > 1)
        flags |= SDL_FULLSCREEN;
    SDL_Surface *screen = SDL_SetVideoMode(WIDTH, HEIGHT, bytes * 8, flags);
    if (!screen) {
        puts(MODE_ERROR_LINE);
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption(CAPTION, NULL);
    SDL_ShowCursor(SDL_DISABLE);

    int running = 1;
    SDL_Event event;
    Uint32 deadline = SDL_GetTicks();
    while (running) {
        deadline += FRAME_MS;

        Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
        if (SDL_LockSurface(screen) == 0) {
            SDL_FillRect(screen, NULL, black);
            SDL_UnlockSurface(screen);
            SDL_Flip(screen);
        }

        while (SDL_PollEvent(&event))
            if (event.type == SDL_KEYDOWN || event.type == SDL_QUIT)
                running = 0;

        Uint32 ticks = SDL_GetTicks();
        if ((Sint32)(deadline - ticks) > 0)
            SDL_Delay(deadline - ticks);
    }

    SDL_FreeSurface(screen);
    SDL_Quit();
    return 0;
}
