// sdl_stdinc.cpp - SDL's string helpers that Emscripten's SDL 1.2 header
// declares (its configuration names no C library function for them) but
// that nothing in Emscripten supplies. They are the C library's here, as
// they are in a desktop SDL built with one.
//
// Later Emscripten releases configure the header to map SDL_strcasecmp to
// strcasecmp itself, as a macro. There nothing is defined here: the
// definition below would then define strcasecmp in terms of itself.
#include <SDL.h>
#include <strings.h>

#ifndef SDL_strcasecmp
extern "C" int SDL_strcasecmp(const char *str1, const char *str2)
{
    return strcasecmp(str1, str2);
}
#endif
