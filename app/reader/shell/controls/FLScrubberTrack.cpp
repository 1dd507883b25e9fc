/*
 * Every setter in the track ends in one private template, which keeps the new value and asks for
 * layout only when it differs from the old one. Progress values are limited to the range 0 to 1
 * before that comparison. Nothing is drawn here; layout is the only signal a subclass gets from
 * these setters.
 */
#include "app/reader/shell/controls/FLScrubberTrack.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLScrubberTrack);

namespace {
// NaN is tested first because std::clamp would return it unchanged, and NaN never equals itself,
// so store would see a change on each call.
double fraction(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

template <class T>
void FLScrubberTrack::store(T& member, T value) {
    // The comparison sees the limited value: after 1.4 is kept as 1, setting 1.7 also gives 1 and
    // asks for no layout.
    if (member == value) return;
    member = value;
    setNeedsLayout();
}

void FLScrubberTrack::setReadingProgress(double progress) { store(_readingProgress, fraction(progress)); }
void FLScrubberTrack::setLoadingProgress(double progress) { store(_loadingProgress, fraction(progress)); }
void FLScrubberTrack::setLayoutDirection(UXUserInterfaceLayoutDirection direction) { store(_layoutDirection, direction); }
void FLScrubberTrack::setStyle(int64_t style) { store(_style, style); }
void FLScrubberTrack::setTrackOrientation(int64_t orientation) { store(_trackOrientation, orientation); }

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
