#include "RVDFloorForMainScreen.h"

#include "platform/ui/UXScreen.h"

#include <cmath>

GFFloat RVDFloorForMainScreen(GFFloat value) {
    // Infinities and NaN go back before the screen is consulted.
    if (!std::isfinite(value)) return value;
    UXScreen* screen = UXScreen::mainScreen();
    const GFFloat scale = screen && screen->scale() > 0 ? screen->scale() : 1;
    // At scale 2, 10.7 becomes 21.4, then 21, then 10.5; negative values move away from zero.
    return std::floor(value * scale) / scale;
}
