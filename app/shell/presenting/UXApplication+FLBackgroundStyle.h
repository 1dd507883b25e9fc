#pragma once
// The style of what shows behind the application's windows while a book's cover flies: 3 while an
// open or close transition runs (the home screen's wallpaper may show through the shelf), 0 (plain) again
// once it ended, unless the screen it ended on wants the wallpaper's transparent light effect.
// Kept on the application object; main thread only.

#include <cstdint>

class UXApplication;

inline constexpr int64_t FLApplicationBackgroundStylePlain = 0;
inline constexpr int64_t FLApplicationBackgroundStyleTransition = 3;

int64_t flApplicationBackgroundStyle(const UXApplication* application);
void flSetApplicationBackgroundStyle(UXApplication* application, int64_t style);
