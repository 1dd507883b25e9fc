#pragma once
// A small round button that shows a download's progress: a thin circle, a
// thicker arc growing clockwise from the top, and a glyph in the middle (a
// pause glyph while selected).

#include "platform/ui/UXButton.h"

class VXRadialProgressButton : public UXButton {
public:
    VXRadialProgressButton() = default;
    static GFSize minimumBoundingBox() { return {28, 28}; }

    float progress() const noexcept { return _progress; }
    void setProgress(float progress);
    // The tint colour while none is set.
    Ref<UXColor> progressColor() const;
    // Tints both middle images with the colour, for good.
    void setProgressColor(Ref<UXColor> color);
    bool showImages() const noexcept { return _showImages; }
    void setShowImages(bool on);
    const Ref<UXImage>& centerImageNormal() const noexcept { return _centerImageNormal; }
    void setCenterImageNormal(Ref<UXImage> image) { _centerImageNormal = std::move(image); }
    const Ref<UXImage>& centerImageSelected() const noexcept { return _centerImageSelected; }
    void setCenterImageSelected(Ref<UXImage> image) { _centerImageSelected = std::move(image); }

    void drawCenteredImaged(UXImage* image);
    // The arc's end angle for a progress: a full ring stops just short of the top.
    static double endAngleForProgress(float progress);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_drawRect(GFRect rect);
    GFSize impl_sizeThatFits(GFSize size);
    GFRect impl_boundsRect(GFRect) { return bounds(); }

    Ref<UXColor> _progressColor;
    float _progress = 0;
    Ref<UXImage> _centerImageNormal;
    Ref<UXImage> _centerImageSelected;
    bool _showImages = true;
};
