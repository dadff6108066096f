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

// SDL_Init of the video, bounded in time where SDL draws through X11.
int init_video(void);

// False when SDL fell back on its own to a driver that shows nothing.
bool shown_anywhere(void);

// Whether the renderer can draw correctly on a screen of this format.
bool draws_true_colour(const SDL_PixelFormat *f);

// Before SDL_SetVideoMode: the program's icon on its window.
void show_icon(void);

// Right before the frame loop: how the run ends if the display is lost.
void guard_frame_loop(void);

#endif
