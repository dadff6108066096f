// scripted_rand.cpp - the scripted rand() behind -Wl,--wrap=rand.
#include "scripted_rand.h"

#include <deque>

namespace {

std::deque<int> queue;
long count;
uint32_t lcg_state = 1;

// The 15-bit draw of a plain 32-bit LCG (Numerical Recipes constants),
// taken from its well-mixed upper bits.
int lcg_draw()
{
    lcg_state = lcg_state * 1664525u + 1013904223u;
    return (int)(lcg_state >> 17);
}

} // namespace

namespace scripted_rand {

void reset(uint32_t seed)
{
    queue.clear();
    count = 0;
    lcg_state = seed;
}

void push(int r)
{
    queue.push_back(r);
}

void push(std::initializer_list<int> rs)
{
    for (int r : rs)
        queue.push_back(r);
}

void push_repeated(int r, int n)
{
    for (int i = 0; i < n; i++)
        queue.push_back(r);
}

long draws()
{
    return count;
}

long pending()
{
    return (long)queue.size();
}

} // namespace scripted_rand

// glibc's rand() yields 31 bits and the program keeps the top 15 of them,
// so a draw r is returned as r << 16.
extern "C" int __wrap_rand(void)
{
    count++;
    int r;
    if (!queue.empty()) {
        r = queue.front();
        queue.pop_front();
    } else {
        r = lcg_draw();
    }
    return r << 16;
}
