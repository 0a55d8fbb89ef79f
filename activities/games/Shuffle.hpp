#pragma once
// The shuffles of the two games: passes of the classic C-library shuffle on
// crand(), repeated a number of times drawn from random32(). Both sources
// follow --seed, so a seed repeats a board.
#include <cstdint>
#include <utility>

#include "engine/base/Random.hpp"

// One pass over [first, last): each entry from the second on swaps with one
// at or before it, picked by crand().
template <class T>
void shufflePass(T* first, T* last) {
    for (T* i = first + 1; i < last; ++i) {
        T* j = first + eng::crand() % ((i - first) + 1);
        if (i != j) std::swap(*i, *j);
    }
}

// Passes while the pass count n stays within a bound drawn afresh before
// each pass, (random32() mod modulus) + offset; at least `offset` passes.
template <class T>
void shuffleInPasses(T* first, T* last, uint32_t modulus, uint32_t offset) {
    for (uint32_t n = 1;; ++n) {
        const uint32_t bound = eng::random32() % modulus + offset;
        if (n > bound) return;
        shufflePass(first, last);
    }
}
