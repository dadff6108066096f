/* flip_settings - an LD_PRELOAD library that records the settings SDL reads
 * for its flip path, as the process sees them when it sets its video mode:
 * after the program's own choice, before SDL opens the screen.
 *
 * At each SDL_SetVideoMode it writes one line per setting to the file that
 * FLIP_SETTINGS_RECORD names, NAME=VALUE, or NAME unset:
 * SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION, SDL12COMPAT_SCALE_METHOD.
 * (/proc/PID/environ shows only the environment the process started with,
 * not what it set since.)
 */
#define PRELOAD_NAME "flip_settings"
#include "preload.h"

SDL_Surface *SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    static SDL_Surface *(*real)(int, int, int, Uint32);
    static const char *const names[] = {
        "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "SDL12COMPAT_SCALE_METHOD"};
    const char *record = getenv("FLIP_SETTINGS_RECORD");
    FILE *f;
    size_t i;

    if (!real)
        real = PRELOAD_NEXT(SDL_Surface * (*)(int, int, int, Uint32), "SDL_SetVideoMode");
    if (record && (f = fopen(record, "w"))) {
        for (i = 0; i < sizeof names / sizeof names[0]; i++) {
            const char *value = getenv(names[i]);
            if (value)
                fprintf(f, "%s=%s\n", names[i], value);
            else
                fprintf(f, "%s unset\n", names[i]);
        }
        fclose(f);
    }
    return real(width, height, bpp, flags);
}
