#pragma once
// The whole seconds a skip-back button of the interval goes back: truncated
// toward zero, 30 for no interval (the button's own default).
#include <cstdint>

int64_t VXAccessibilitySkipBackSeconds(double interval);
