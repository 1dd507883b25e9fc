#pragma once
// The series folder's stack: how many covers it holds, and how opaque its second and third covers stand
// behind the front one while they fly out of it.

#include <cstddef>

inline constexpr size_t FLSeriesFolderMaxItemsAllowed = 3;
inline constexpr float FLSeriesFolderSecondCoverOpacity = 0.8f;
inline constexpr float FLSeriesFolderThirdCoverOpacity = 0.6f;
