// host.h - what the demo does to fit the system it runs on: the settings
// SDL reads at its start, a bounded start-up, the desktop checks, and how a
// run ends when the display goes away. The frame loop (vellarno.cpp) calls
// these in order; host.cpp says why each is there.
#ifndef VELLARNO_HOST_H
#define VELLARNO_HOST_H

#include <SDL.h>

// Before SDL_Init: the environment SDL reads as it starts, for a run in a
// window (windowed) or in full screen.
void prepare_host(bool windowed);

// SDL_Init of the video; where SDL draws through X11 it starts a bound in
// time on the start-up, which ends once the first frame is shown.
int init_video(void);

// Right after SDL_Init and atexit(SDL_Quit): how the run ends, from then
// on, if the display is lost.
void guard_display(void);

// False when SDL fell back on its own to a driver that shows nothing.
bool shown_anywhere(void);

// False when SDL draws into a window the program did not make (SDL_WINDOWID):
// its caption is left as it is.
bool own_window(void);

// Whether the cursor is hidden over the window: the program's own, or
// xscreensaver's.
bool hides_cursor(void);

// Whether the renderer can draw correctly on a screen of this format.
bool draws_true_colour(const SDL_PixelFormat *f);

// Before SDL_SetVideoMode: the program's icon on its window.
void show_icon(void);

// After each frame of the loop: the first one ends the start-up's bound.
void first_frame_shown(void);

// At the end, before SDL_Quit: a window of someone else's gets its pointer
// back.
void leave_window(void);

#endif
