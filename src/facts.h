// facts.h - what the program prints, shows and keeps to that its tests, its
// manual page and its package text state too, defined here once: the lines
// it prints when it cannot start, its caption, its frame interval and the
// colours of its swarms.
//
// The configure reads these definitions (cmake/facts.cmake) into the
// manual page and the Windows README, and the shell tests read them
// through tools/facts.sh (program_fact): keep each on one line, in the
// form it has.
#ifndef VELLARNO_FACTS_H
#define VELLARNO_FACTS_H

// The lines printed, each with a newline, when start-up fails (status 1):
// SDL's video cannot start or shows nothing; the desktop's pixels are ones
// the renderer cannot draw; the window or the full-screen mode cannot be
// set. The first ends with five spaces.
#define SDL_ERROR_LINE "SDL error.     "
#define BAD_FORMAT_LINE "Bad pixel format"
#define MODE_ERROR_LINE "error!"

// The window's caption, leading spaces included.
#define CAPTION "           Vellarno"

// Milliseconds from one frame's deadline to the next: 62.5 frames per second.
enum { FRAME_MS = 16 };

// The swarm colours at full brightness, red, green and blue, of swarms 0 to
// 3: red, green, yellow, light blue (P holds them).
#define SWARM_COLOURS {255, 16, 16}, {0, 255, 0}, {255, 255, 64}, {64, 128, 255}

#endif
