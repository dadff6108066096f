// trail_render.cpp - draws the 64 remembered positions of every particle,
// oldest dimmest, newest at full brightness, straight into the screen.
//
// This is the hot path of the program: 65,536 plots a frame. The plain loop
// below draws them on every target. On x86-64 processors with AVX2 the
// followers of a swarm go eight at a time through one 256-bit register
// instead; the picture is, pixel for pixel, the one the plain loop leaves.
#include "swarm_state.h"

/*
==================
c

Maps (red, green, blue) dimmed to age S (1 oldest, 64 newest) into t.
==================
*/
void c(int red, int green, int blue)
{
    t = SDL_MapRGB(o->format, (Uint8)(red * S / FRAMES), (Uint8)(green * S / FRAMES),
                   (Uint8)(blue * S / FRAMES));
}

/*
==================
offset_of

The byte offset in the screen of the pixel of one remembered position, or
-1 where it lies off the w x h screen. The pixel's column and row are e and
R.
==================
*/
static inline int offset_of(const int32_t *pos, int bytes, int pitch)
{
    const int e = pos[0] >> 16, R = pos[1] >> 16;
    // One unsigned compare per axis also rejects negative coordinates.
    if ((unsigned)e < (unsigned)w && (unsigned)R < (unsigned)h)
        return e * bytes + R * pitch;
    return -1;
}

/*
==================
plot_followers

Plots followers 1 to 255 of one swarm in one history frame in colour.
==================
*/
template <typename Pixel>
static void plot_followers(Uint8 *pixels, int pitch, const int32_t (*pos)[AXES], Pixel colour)
{
    for (int j = 1; j < PARTICLES; j++) {
        const int at = offset_of(pos[j], (int)sizeof(Pixel), pitch);
        if (at >= 0)
            *(Pixel *)(pixels + at) = colour;
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELLARNO_AVX2 1
#include <immintrin.h>

// Followers plotted per step of the AVX2 loop. The loop has no tail, and
// its aligned loads need each swarm's positions to start on 32 bytes: both
// hold when the particle count is a whole number of packs.
enum { PACK = 8 };
static_assert(PARTICLES % PACK == 0,
              "the AVX2 renderer plots particles eight at a time: PARTICLES must be a multiple of 8");

/*
==================
store_group_avx2

Plots followers j to j + 7 of one swarm in one history frame; keep_first
false leaves particle j, the leader, out. The positions are shifted to
pixels and packed as 16-bit (column, row) pairs (a shifted coordinate lies
in -32768..32767, so the packing is exact; the pack works within each
128-bit half, so the particles come out of order, which makes no
difference as they share one colour). One saturating subtract tells which
pairs lie on the screen, one multiply-add turns each pair into the pixel
index column + row * stride; a particle off the screen takes the index
sink instead.
==================
*/
template <typename Pixel>
__attribute__((target("avx2"), always_inline)) static inline void
store_group_avx2(Pixel *screen, const int32_t (*pos)[AXES], int j, __m256i last_cell,
                 __m256i to_index, __m256i sink, Pixel colour, bool keep_first)
{
    const __m256i *from = (const __m256i *)pos[j];
    __m256i cells = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_load_si256(from), 16),
                                       _mm256_srai_epi32(_mm256_load_si256(from + 1), 16));
    // A pair lies on the screen when neither coordinate, read unsigned,
    // exceeds the last column or row: the saturating subtract leaves zero.
    __m256i keep = _mm256_cmpeq_epi32(_mm256_subs_epu16(cells, last_cell), _mm256_setzero_si256());
    if (!keep_first)
        keep = _mm256_and_si256(keep, _mm256_set_epi32(-1, -1, -1, -1, -1, -1, -1, 0));
    __m256i index = _mm256_blendv_epi8(sink, _mm256_madd_epi16(cells, to_index), keep);

    // Unsigned, as every index is: the compiler then needs no sign
    // extension to address each store (65,000 instructions a frame).
    alignas(32) Uint32 at[PACK];
    _mm256_store_si256((__m256i *)at, index);
#pragma GCC unroll 8
    for (int lane = 0; lane < PACK; lane++)
        screen[at[lane]] = colour;
}

/*
==================
plot_followers_avx2

plot_followers eight followers at a time. Needs a pitch that is a whole
number of pixels and a screen whose rows and columns fit 16 bits.

All followers of a swarm share one colour at one age, so the order of their
stores makes no difference to the picture. That lets a follower off the
screen repeat the store of one that is on it, without a branch: the first
follower on the screen gives that sink. Where none is, nothing is plotted.
==================
*/
template <typename Pixel>
__attribute__((target("avx2"))) static void
plot_followers_avx2(Uint8 *pixels, int pitch, const int32_t (*pos)[AXES], Pixel colour)
{
    // The sink as a pixel index: an offset of one byte per pixel and one
    // stride per row.
    const int stride = pitch / (int)sizeof(Pixel);
    int sink = -1;
    for (int j = 1; j < PARTICLES && sink < 0; j++)
        sink = offset_of(pos[j], 1, stride);
    if (sink < 0)
        return;

    const __m256i last_cell = _mm256_set1_epi32((int)(((Uint32)(h - 1) << 16) | (Uint32)(w - 1)));
    const __m256i to_index = _mm256_set1_epi32((int)(((Uint32)stride << 16) | 1u));
    const __m256i sinks = _mm256_set1_epi32(sink);
    Pixel *screen = (Pixel *)pixels;
    store_group_avx2(screen, pos, 0, last_cell, to_index, sinks, colour, false);
    for (int j = PACK; j < PARTICLES; j += PACK)
        store_group_avx2(screen, pos, j, last_cell, to_index, sinks, colour, true);
}
#endif

/*
==================
plot_trails

Plots all ages, oldest first. Later stores win where pixels coincide: a
newer age, then a higher swarm, then a higher particle. The leader is white,
its followers wear the swarm's colour, both dimmed to the age.
==================
*/
template <typename Pixel>
static void plot_trails(Uint8 *pixels, int pitch)
{
#ifdef VELLARNO_AVX2
    const bool avx2 = __builtin_cpu_supports("avx2") && pitch % (int)sizeof(Pixel) == 0 &&
                      pitch / (int)sizeof(Pixel) <= 32767 && w >= 1 && w <= 32767 && h >= 1 &&
                      h <= 32767;
#endif
    for (S = 1; S <= FRAMES; S++) {
        C = (q + S) % FRAMES;
        for (I = 0; I < SWARMS; I++) {
            const int32_t(*pos)[AXES] = p[C][I];
            c(255, 255, 255); // the leader is white
            const int leader = offset_of(pos[0], (int)sizeof(Pixel), pitch);
            if (leader >= 0)
                *(Pixel *)(pixels + leader) = (Pixel)t;
            c(P[I][0], P[I][1], P[I][2]); // its followers wear the swarm's colour
#ifdef VELLARNO_AVX2
            if (avx2) {
                plot_followers_avx2<Pixel>(pixels, pitch, pos, (Pixel)t);
                continue;
            }
#endif
            plot_followers<Pixel>(pixels, pitch, pos, (Pixel)t);
        }
    }
}

/*
==================
draw_frame

Clears the locked screen to black, plots the trails and flips. A frame
whose lock fails touches nothing and is not shown.
==================
*/
void draw_frame(void)
{
    t = SDL_MapRGB(o->format, 0, 0, 0);
    if (SDL_LockSurface(o) < 0)
        return;

    SDL_FillRect(o, NULL, t);
    if (K == 4)
        plot_trails<Uint32>((Uint8 *)o->pixels, o->pitch);
    else
        plot_trails<Uint16>((Uint8 *)o->pixels, o->pitch);

    SDL_UnlockSurface(o);
    SDL_Flip(o);
}
