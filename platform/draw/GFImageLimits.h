#pragma once
// The largest bitmap the drawing layer decodes or is handed: a side, and the pixels in all.

#include <cstddef>
#include <cstdint>

inline constexpr size_t GFImageMaximumPixelSide = 32767;
inline constexpr uint64_t GFImageMaximumPixelCount = uint64_t(1) << 28;
