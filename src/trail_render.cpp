// trail_render.cpp - draws the 64 remembered positions of every particle,
// oldest dimmest, newest at full brightness, straight into the screen.
//
// This is the hot path of the program: 65,536 plots a frame. On x86-64 the
// followers of a swarm are plotted eight at a time, with AVX2 where the
// processor has it and SSE2 otherwise; the picture is, pixel for pixel, the
// one a plain loop over the particles leaves.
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

// Where one frame's stores go.
template <typename Pixel> struct Target {
    Uint8 *pixels; // top left of the locked screen
    int pitch;     // bytes per row
};

/*
==================
plot

Stores colour at the pixel (e, R) of one remembered position, unless it
lies off the w x h screen.
==================
*/
template <typename Pixel>
static inline void plot(Target<Pixel> to, const int32_t *pos, Uint32 colour)
{
    e = pos[0] >> 16;
    R = pos[1] >> 16;
    // One unsigned compare per axis also rejects negative coordinates.
    if ((unsigned)e < (unsigned)w && (unsigned)R < (unsigned)h)
        *(Pixel *)(to.pixels + e * (int)sizeof(Pixel) + R * to.pitch) = (Pixel)colour;
}

/*
==================
plot_swarm_scalar

Plots particles first to last - 1 of one swarm in one history frame.
==================
*/
template <typename Pixel>
static inline void plot_swarm_scalar(Target<Pixel> to, const int32_t (*pos)[AXES], int first,
                                     int last, Uint32 colour)
{
    for (int j = first; j < last; j++)
        plot(to, pos[j], colour);
}

#if defined(__SSE2__)
#include <immintrin.h>

// Particles plotted per step of the packed loops; 256 is a whole number of them.
enum { PACK = 8 };

/*
==================
sink_index

The pixel index, column + row * stride, of the first follower of one swarm
in one history frame whose position lies on the screen, or -1 where none
does. The packed loops send every off-screen follower's store there.
==================
*/
static inline int sink_index(const int32_t (*pos)[AXES], int stride)
{
    for (int j = 1; j < PARTICLES; j++) {
        int col = pos[j][0] >> 16, row = pos[j][1] >> 16;
        if ((unsigned)col < (unsigned)w && (unsigned)row < (unsigned)h)
            return col + row * stride;
    }
    return -1;
}

/*
==================
Packed

The constants of the packed loop for one screen.
==================
*/
struct Packed {
    __m128i last_cell; // (w - 1, h - 1) in every 16-bit pair
    __m128i to_index;  // (1, stride) in every 16-bit pair
    __m128i zero;
    __m128i all_but_first; // every 32-bit lane but the first set
};

static inline Packed packed_for(int stride)
{
    Packed k;
    k.last_cell = _mm_set1_epi32((int)(((Uint32)(h - 1) << 16) | (Uint32)(w - 1)));
    k.to_index = _mm_set1_epi32((int)(((Uint32)stride << 16) | 1u));
    k.zero = _mm_setzero_si128();
    k.all_but_first = _mm_set_epi32(-1, -1, -1, 0);
    return k;
}

/*
==================
store_group

Plots particles j to j + 7 of one swarm in one history frame, all in one
colour; skip_leader leaves particle j out. The positions are shifted to
pixels and packed as 16-bit (column, row) pairs (a shifted coordinate lies
in -32768..32767, so the packing is exact). One saturating subtract tells
which pairs lie on the screen, one multiply-add turns each pair into the
pixel index column + row * stride. The stores are made relative to the
pixel at_sink, the one of index sink, where a particle off the screen lands.
==================
*/
template <typename Pixel>
static inline void store_group(const Packed &k, Pixel *at_sink, const int32_t (*pos)[AXES], int j,
                               __m128i sink, Pixel colour, bool skip_leader)
{
    const __m128i *from = (const __m128i *)pos[j];
    __m128i cells0 = _mm_packs_epi32(_mm_srai_epi32(_mm_load_si128(from), 16),
                                     _mm_srai_epi32(_mm_load_si128(from + 1), 16));
    __m128i cells1 = _mm_packs_epi32(_mm_srai_epi32(_mm_load_si128(from + 2), 16),
                                     _mm_srai_epi32(_mm_load_si128(from + 3), 16));
    // A pair lies on the screen when neither coordinate, read unsigned,
    // exceeds the last column or row: the saturating subtract leaves zero.
    __m128i keep0 = _mm_cmpeq_epi32(_mm_subs_epu16(cells0, k.last_cell), k.zero);
    __m128i keep1 = _mm_cmpeq_epi32(_mm_subs_epu16(cells1, k.last_cell), k.zero);
    if (skip_leader)
        keep0 = _mm_and_si128(keep0, k.all_but_first);
    // Offsets from the sink, zero for a particle off the screen.
    __m128i offset0 = _mm_and_si128(keep0, _mm_sub_epi32(_mm_madd_epi16(cells0, k.to_index), sink));
    __m128i offset1 = _mm_and_si128(keep1, _mm_sub_epi32(_mm_madd_epi16(cells1, k.to_index), sink));

    alignas(16) Sint32 offset[PACK];
    _mm_store_si128((__m128i *)offset, offset0);
    _mm_store_si128((__m128i *)(offset + 4), offset1);
    // Read the offsets back from memory: one load each beats the shuffle
    // and move per lane the compiler would otherwise pick.
    __asm__("" : "+m"(offset));
#pragma GCC unroll 8
    for (int lane = 0; lane < PACK; lane++)
        at_sink[offset[lane]] = colour;
}

/*
==================
plot_followers_packed

Plots followers 1 to 255 of one swarm in one history frame, eight particles
at a time; the leader, in its own colour, is plotted before. Needs a pitch
that is a whole number of pixels.

All followers of a swarm share one colour at one age, so the order of their
stores makes no difference to the picture. That lets a follower off the
screen repeat the store of one that is on it, without a branch: the first
follower on the screen gives that sink. Where none is, nothing is plotted.
==================
*/
template <typename Pixel>
static inline void plot_followers_packed(Pixel *base, int stride, const int32_t (*pos)[AXES],
                                         Pixel colour)
{
    const int sink = sink_index(pos, stride);
    if (sink < 0)
        return;

    const Packed k = packed_for(stride);
    const __m128i sinks = _mm_set1_epi32(sink);
    Pixel *at_sink = base + sink;
    // Keep at_sink a pointer of its own: folded back into base, every store
    // would pay an add.
    __asm__("" : "+r"(at_sink));
    store_group(k, at_sink, pos, 0, sinks, colour, true);
    for (int j = PACK; j < PARTICLES; j += PACK)
        store_group(k, at_sink, pos, j, sinks, colour, false);
}

/*
==================
store_group_avx2

store_group with all eight particles in one 256-bit register, for
processors that have AVX2. The pack works within each 128-bit half, so the
particles come out of order; all followers share one colour, so that makes
no difference either. Particle j still lands in the first lane.
==================
*/
template <typename Pixel>
__attribute__((target("avx2"), always_inline)) static inline void
store_group_avx2(Pixel *at_sink, const int32_t (*pos)[AXES], int j, __m256i last_cell,
                 __m256i to_index, __m256i sink, Pixel colour, bool skip_leader)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i *from = (const __m256i *)pos[j];
    __m256i cells = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_load_si256(from), 16),
                                       _mm256_srai_epi32(_mm256_load_si256(from + 1), 16));
    __m256i keep = _mm256_cmpeq_epi32(_mm256_subs_epu16(cells, last_cell), zero);
    if (skip_leader)
        keep = _mm256_and_si256(keep, _mm256_set_epi32(-1, -1, -1, -1, -1, -1, -1, 0));
    __m256i offsets =
        _mm256_and_si256(keep, _mm256_sub_epi32(_mm256_madd_epi16(cells, to_index), sink));

    alignas(32) Sint32 offset[PACK];
    _mm256_store_si256((__m256i *)offset, offsets);
    // Read the offsets back from memory, as in store_group.
    __asm__("" : "+m"(offset));
#pragma GCC unroll 8
    for (int lane = 0; lane < PACK; lane++)
        at_sink[offset[lane]] = colour;
}

/*
==================
plot_followers_avx2

plot_followers_packed, eight particles to a 256-bit register.
==================
*/
template <typename Pixel>
__attribute__((target("avx2"))) static void
plot_followers_avx2(Pixel *base, int stride, const int32_t (*pos)[AXES], Pixel colour)
{
    const int sink = sink_index(pos, stride);
    if (sink < 0)
        return;

    const __m256i last_cell = _mm256_set1_epi32((int)(((Uint32)(h - 1) << 16) | (Uint32)(w - 1)));
    const __m256i to_index = _mm256_set1_epi32((int)(((Uint32)stride << 16) | 1u));
    const __m256i sinks = _mm256_set1_epi32(sink);
    Pixel *at_sink = base + sink;
    __asm__("" : "+r"(at_sink)); // as in plot_followers_packed
    store_group_avx2(at_sink, pos, 0, last_cell, to_index, sinks, colour, true);
    for (int j = PACK; j < PARTICLES; j += PACK)
        store_group_avx2(at_sink, pos, j, last_cell, to_index, sinks, colour, false);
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
    Target<Pixel> to = {pixels, pitch};
#if defined(__SSE2__)
    // The packed paths need whole-pixel rows and a screen that fits 16 bits.
    const int stride = pitch / (int)sizeof(Pixel); // pixels per row
    const bool packed = pitch % (int)sizeof(Pixel) == 0 && stride <= 32767 && w >= 1 &&
                        w <= 32767 && h >= 1 && h <= 32767;
    const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    for (S = 1; S <= FRAMES; S++) {
        C = (q + S) % FRAMES;
        for (I = 0; I < SWARMS; I++) {
            const int32_t(*pos)[AXES] = p[C][I];
            c(255, 255, 255); // the leader is white
            plot(to, pos[0], t);
            c(P[I][0], P[I][1], P[I][2]); // its followers wear the swarm's colour
#if defined(__SSE2__)
            if (packed && avx2) {
                plot_followers_avx2((Pixel *)pixels, stride, pos, (Pixel)t);
                continue;
            }
            if (packed) {
                plot_followers_packed((Pixel *)pixels, stride, pos, (Pixel)t);
                continue;
            }
#endif
            plot_swarm_scalar(to, pos, 1, PARTICLES, t);
        }
    }
    // Leave the loop globals as a plain loop over every particle would.
    H = PARTICLES;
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
