/* white_frame - an LD_PRELOAD library that paints every frame white just
 * before it is flipped, so that a screenshot shows exactly where, and how
 * large, the program's 800 x 600 surface reaches the screen.
 */
#define PRELOAD_NAME "white_frame"
#include "preload.h"

int SDL_Flip(SDL_Surface *screen)
{
    static int (*real)(SDL_Surface *);
    if (!real)
        real = PRELOAD_NEXT(int (*)(SDL_Surface *), "SDL_Flip");
    SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 255, 255, 255));
    return real(screen);
}
