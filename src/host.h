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

// Right after SDL_SetVideoMode: how the layer over SDL2 scales the picture
// up to a full screen or a window of someone else's.
void fit_picture(void);

// What the display's OpenGL says of itself (GLX_MESA_query_renderer),
// asked before SDL starts. answered is false where the display has no such
// extension (another vendor's driver) or no display could be opened.
struct gl_renderer {
    bool answered;
    unsigned accelerated; // GLX_RENDERER_ACCELERATED_MESA
    const char *device;   // GLX_RENDERER_DEVICE_ID_MESA, or NULL
};

// Whether that OpenGL is a software rasteriser.
bool software_gl(const gl_renderer *gl);

// Where the picture goes: a window of SDL's own, the full screen, or a
// window that SDL_WINDOWID names (xscreensaver's).
enum flip_view { VIEW_WINDOW, VIEW_FULL_SCREEN, VIEW_FOREIGN };

// What the choice of the flip path rests on.
struct flip_case {
    bool layer;          // the SDL 1.2 layer over SDL2, not classic SDL
    flip_view view;
    bool user_renderer;  // SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION set by the user
    bool user_scaling;   // SDL12COMPAT_SCALE_METHOD set by the user
    bool shrinks;        // the foreign window is smaller than the picture
};

// The settings chosen for a case: each value to set, or NULL for none.
struct flip_settings {
    const char *render_driver;            // SDL_RENDER_DRIVER
    const char *framebuffer_acceleration; // SDL_FRAMEBUFFER_ACCELERATION
    const char *scale_method;             // SDL12COMPAT_SCALE_METHOD
    bool whole_steps;                     // scale by whole numbers where they fit
};

// Whether the choice needs to know what OpenGL is (the one cost at start).
bool asks_renderer(const flip_case *k);

// The settings for a case; gl is what OpenGL said, read only where
// asks_renderer is true.
flip_settings choose_flip(const flip_case *k, const gl_renderer *gl);

// The whole-number scale for a w x h picture on an out_w x out_h output,
// where that is at least 2; 0 where uneven steps look better.
int whole_step(int out_w, int out_h, int w, int h);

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

// Once the video mode is set: a window of someone else's whose pointer is
// not hidden gets its own pointer back.
void leave_window(void);

#endif
