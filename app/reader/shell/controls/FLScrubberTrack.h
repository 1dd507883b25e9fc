#pragma once
// The track a page scrubber slides along: how far the reader is (reading
// progress) and how much of the book is paginated (loading progress), each
// 0 to 1, in a layout direction (right to left mirrors it), a style (1 for
// night) and an orientation (1 for vertical). Subclasses draw it.

#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXView.h"

class FLScrubberTrack : public UXView {
public:
    FLScrubberTrack() = default;

    double readingProgress() const noexcept { return _readingProgress; }
    // Kept within 0…1 (a value that is not a number is 0); a change lays the track out again.
    void setReadingProgress(double progress);
    double loadingProgress() const noexcept { return _loadingProgress; }
    void setLoadingProgress(double progress);
    UXUserInterfaceLayoutDirection layoutDirection() const noexcept { return _layoutDirection; }
    void setLayoutDirection(UXUserInterfaceLayoutDirection direction);
    bool isRightToLeft() const noexcept { return _layoutDirection == UXUserInterfaceLayoutDirectionRightToLeft; }
    int64_t style() const noexcept { return _style; }
    void setStyle(int64_t style);
    int64_t trackOrientation() const noexcept { return _trackOrientation; }
    void setTrackOrientation(int64_t orientation);

    static void obRegister(OBRegistry&);

private:
    // A change lays the track out again.
    template <class T>
    void store(T& member, T value);

    double _readingProgress = 0;
    double _loadingProgress = 1;
    UXUserInterfaceLayoutDirection _layoutDirection = UXUserInterfaceLayoutDirectionLeftToRight;
    int64_t _style = 0;
    int64_t _trackOrientation = 0;
};
