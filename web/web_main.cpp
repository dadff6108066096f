// web_main.cpp - the browser build's entry.
//
// Under Emscripten the program's own entry is compiled as SDL_main (as
// SDL's header arranges where SDL has entry glue), and this main calls it.
// The frame loop sleeps on browser timers, which unwinds the wasm stack:
// the value main returns after such a sleep reaches nobody. Handing it to
// exit() from inside the program keeps it, and the page hears it through
// Module.onExit.
#include <stdlib.h>

extern "C" int SDL_main(int argc, char **argv);

int main(int argc, char **argv)
{
    exit(SDL_main(argc, argv));
}
