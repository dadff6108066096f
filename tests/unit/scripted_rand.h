// scripted_rand.h - a scripted replacement for the C runtime's rand().
//
// The unit tests link with -Wl,--wrap=rand, so every rand() call made by the
// program's units lands in __wrap_rand. It hands out queued 15-bit draws
// first (each shifted into the top bits, where the program takes its draw
// from) and, once the queue is empty, draws from a fixed 15-bit LCG. Every
// call is counted.
#ifndef VELLARNO_TESTS_SCRIPTED_RAND_H
#define VELLARNO_TESTS_SCRIPTED_RAND_H

#include <stdint.h>

#include <initializer_list>

namespace scripted_rand {

// Empties the queue, zeroes the draw count and restarts the LCG at seed.
void reset(uint32_t seed = 1);

// Queues 15-bit draws (0 to 32767) to be returned before the LCG's.
void push(int r);
void push(std::initializer_list<int> rs);
// Queues the same draw n times.
void push_repeated(int r, int n);

// Number of rand() calls since the last reset.
long draws();

// Queued draws not yet consumed.
long pending();

} // namespace scripted_rand

#endif
