/* Preloaded into the game (LD_PRELOAD) by bench/startup_and_draw.sh: it
 * watches the frames the game shows and, at the first one whose top-left
 * pixel differs from the splash's first frame (the first menu frame),
 * writes to STARTUP_PROBE_OUT (or stderr) the milliseconds since
 * STARTUP_PROBE_T0 (seconds since the epoch, taken just before the game was
 * started) to that frame and to the splash's first, the frames shown, and
 * the two pixels, and ends the process. The game itself runs unchanged; the probe reads one pixel
 * before each frame it lets through.
 * Built by the script: cc -shared -fPIC -o startup_probe.so startup_probe.c -ldl
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef struct {
    int x, y, w, h;
} ProbeRect;

#define PROBE_RGBA32 0x16762004u /* SDL_PIXELFORMAT_ABGR8888, RGBA32 on little-endian */

static int s_frames;
static uint32_t s_splash;
static double s_splashAt;

static double now(void)
{
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return (double)tv.tv_sec + (double)tv.tv_usec * 1e-6;
}

void SDL_RenderPresent(SDL_Renderer* renderer)
{
    static void (*present)(SDL_Renderer*);
    static int (*readPixels)(SDL_Renderer*, const ProbeRect*, uint32_t, void*, int);
    if (!present) {
        present = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        readPixels = (int (*)(SDL_Renderer*, const ProbeRect*, uint32_t, void*, int))dlsym(RTLD_NEXT,
                                                                                          "SDL_RenderReadPixels");
    }
    ProbeRect corner = {0, 0, 1, 1};
    uint32_t pixel = 0;
    const int read = readPixels && readPixels(renderer, &corner, PROBE_RGBA32, &pixel, 4) == 0;
    const double at = now();
    const char* t0 = getenv("STARTUP_PROBE_T0");
    const double since = t0 ? at - atof(t0) : 0.0;
    if (s_frames++ == 0) {
        s_splash = pixel;
        s_splashAt = since;
    } else if (read && pixel != s_splash) {
        const char* out = getenv("STARTUP_PROBE_OUT");
        FILE* f = out ? fopen(out, "w") : stderr;
        if (f) {
            fprintf(f, "%.1f %.1f %d %08x %08x\n", since * 1000.0, s_splashAt * 1000.0, s_frames, s_splash, pixel);
            if (f != stderr)
                fclose(f);
        }
        _exit(0);
    }
    if (present)
        present(renderer);
}
