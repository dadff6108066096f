// sdl_linked_version.cpp - prints the version of the SDL runtime this
// process actually loaded (not the headers it was built with): 1.2.15 for
// classic SDL 1.2, 1.2.50 and up for the compatibility layer over SDL2.
#include <SDL.h>

#include <stdio.h>

int main(int, char **)
{
    const SDL_version *linked = SDL_Linked_Version();
    printf("%d.%d.%d\n", linked->major, linked->minor, linked->patch);
    return 0;
}
