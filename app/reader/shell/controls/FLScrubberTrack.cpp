#include "app/reader/shell/controls/FLScrubberTrack.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLScrubberTrack);

namespace {
double fraction(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

void FLScrubberTrack::setReadingProgress(double progress) {
    progress = fraction(progress);
    if (progress == _readingProgress) return;
    _readingProgress = progress;
    setNeedsLayout();
}

void FLScrubberTrack::setLoadingProgress(double progress) {
    progress = fraction(progress);
    if (progress == _loadingProgress) return;
    _loadingProgress = progress;
    setNeedsLayout();
}

void FLScrubberTrack::setLayoutDirection(UXUserInterfaceLayoutDirection direction) {
    if (direction == _layoutDirection) return;
    _layoutDirection = direction;
    setNeedsLayout();
}

void FLScrubberTrack::setStyle(int64_t style) {
    if (style == _style) return;
    _style = style;
    setNeedsLayout();
}

void FLScrubberTrack::setTrackOrientation(int64_t orientation) {
    if (orientation == _trackOrientation) return;
    _trackOrientation = orientation;
    setNeedsLayout();
}

void FLScrubberTrack::obRegister(OBRegistry& r) {
    using C = FLScrubberTrack;
    r.def<C, UXView>("FLScrubberTrack")
        .ivar("_readingProgress", &C::_readingProgress)
        .ivar("_loadingProgress", &C::_loadingProgress)
        .ivar("_layoutDirection", &C::_layoutDirection)
        .ivar("_style", &C::_style)
        .ivar("_trackOrientation", &C::_trackOrientation)
        .property("readingProgress", &C::readingProgress, &C::setReadingProgress)
        .property("loadingProgress", &C::loadingProgress, &C::setLoadingProgress)
        .property("layoutDirection", &C::layoutDirection, &C::setLayoutDirection)
        .property("style", &C::style, &C::setStyle)
        .property("trackOrientation", &C::trackOrientation, &C::setTrackOrientation);
}
