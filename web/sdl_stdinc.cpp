// sdl_stdinc.cpp - SDL's string helpers that Emscripten's SDL 1.2 header
// declares (its configuration names no C library function for them) but
// that nothing in Emscripten supplies. They are the C library's here, as
// they are in a desktop SDL built with one.
#include <SDL.h>
#include <strings.h>

extern "C" int SDL_strcasecmp(const char *str1, const char *str2)
{
    return strcasecmp(str1, str2);
}
