// sdl_stdinc.cpp - SDL's C library helpers that Emscripten's SDL 1.2 header
// declares (its configuration names no C library function for them) but
// that nothing in Emscripten supplies: the string comparison and the
// environment's reading and setting. They are the C library's here, as
// they are in a desktop SDL built with one.
//
// Later Emscripten releases configure the header to map them to the C
// library itself, as macros. There nothing is defined here: a definition
// below would then define the C library's function in terms of itself.
#include <SDL.h>
#include <stdlib.h>
#include <strings.h>

#ifndef SDL_strcasecmp
extern "C" int SDL_strcasecmp(const char *str1, const char *str2)
{
    return strcasecmp(str1, str2);
}
#endif

#ifndef SDL_getenv
extern "C" char *SDL_getenv(const char *name)
{
    return getenv(name);
}
#endif

#ifndef SDL_putenv
extern "C" int SDL_putenv(const char *variable)
{
    // The C library's putenv keeps the string itself, which the program
    // hands over for the whole run.
    return putenv(const_cast<char *>(variable));
}
#endif
