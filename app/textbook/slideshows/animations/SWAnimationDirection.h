#pragma once
// The direction codes of directional effects, and the opposite a build out plays.

#include <cstdint>

// The pairs 11↔12, 13↔14, 21↔24, 22↔23, 31↔32, 41↔42, 43↔44, 111↔112, 114↔115, 121↔122 swap; any other code
// is its own opposite.
constexpr uint64_t SWOppositeDirection(uint64_t direction) {
    constexpr uint64_t pairs[][2] = {{11, 12}, {13, 14}, {21, 24}, {22, 23}, {31, 32},
                                     {41, 42}, {43, 44}, {111, 112}, {114, 115}, {121, 122}};
    for (const auto& pair : pairs) {
        if (direction == pair[0]) return pair[1];
        if (direction == pair[1]) return pair[0];
    }
    return direction;
}
