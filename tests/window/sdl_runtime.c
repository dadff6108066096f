/* sdl_runtime - prints the version of the SDL 1.2 library that the dynamic
 * linker actually loads: 1.2.15 for classic SDL, 1.2.50 and up for the
 * compatibility layer over SDL2.
 */
#include <SDL.h>

#include <stdio.h>

int main(void)
{
    const SDL_version *v = SDL_Linked_Version();
    printf("%d.%d.%d\n", v->major, v->minor, v->patch);
    return 0;
}
