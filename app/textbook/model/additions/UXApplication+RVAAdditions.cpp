/*
 * Reads the status bar frame afresh on each call and compares its two sides, so a changed bar
 * height shows in the next answer.
 */
#include "UXApplication+RVAAdditions.h"

#include "platform/ui/UXApplication.h"

#include <algorithm>

GFFloat statusBarMinDimension(UXApplication* application) {
    const GFRect frame = application->statusBarFrame();
    return std::min(frame.size.width, frame.size.height);
}

GFFloat statusBarMaxDimension(UXApplication* application) {
    const GFRect frame = application->statusBarFrame();
    return std::max(frame.size.width, frame.size.height);
}
