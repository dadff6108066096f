/* hold_first_frame - an LD_PRELOAD library that lets the program show its
 * first frame and nothing after it.
 *
 * The first SDL_Flip goes through; every later SDL_Flip, SDL_UpdateRect and
 * SDL_UpdateRects is skipped, so the window keeps showing frame 1 while the
 * program goes on drawing into its surface, stepping and reading events.
 * When HOLD_FIRST_FRAME_MARK names a file, it is created once the first
 * flip has returned, so a test knows when the frame is on the screen.
 */
#define PRELOAD_NAME "hold_first_frame"
#include "preload.h"

static int shown;

int SDL_Flip(SDL_Surface *screen)
{
    static int (*real)(SDL_Surface *);
    const char *mark;
    int r;

    if (shown)
        return 0;
    if (!real)
        real = PRELOAD_NEXT(int (*)(SDL_Surface *), "SDL_Flip");
    r = real(screen);
    shown = 1;
    mark = getenv("HOLD_FIRST_FRAME_MARK");
    if (mark) {
        FILE *f = fopen(mark, "w");
        if (f)
            fclose(f);
    }
    return r;
}

void SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    static void (*real)(SDL_Surface *, Sint32, Sint32, Uint32, Uint32);
    if (shown)
        return;
    if (!real)
        real = PRELOAD_NEXT(void (*)(SDL_Surface *, Sint32, Sint32, Uint32, Uint32), "SDL_UpdateRect");
    real(screen, x, y, w, h);
}

void SDL_UpdateRects(SDL_Surface *screen, int count, SDL_Rect *rects)
{
    static void (*real)(SDL_Surface *, int, SDL_Rect *);
    if (shown)
        return;
    if (!real)
        real = PRELOAD_NEXT(void (*)(SDL_Surface *, int, SDL_Rect *), "SDL_UpdateRects");
    real(screen, count, rects);
}
