#pragma once
// The round view the text loupe shows: it draws a region of a view magnified
// into a picture of its own size (a white ground under it) and shows that
// picture in an image view inside it. Taking no touches, it lets the finger
// under the loupe keep the text.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXView.h"

class UXImage;
class UXImageView;

class RVWPTextMagnifierRenderer : public UXView {
public:
    static Ref<RVWPTextMagnifierRenderer> makeWithDiameter(GFFloat diameter);
    RVWPTextMagnifierRenderer() = default;

    // "renderView:aroundPoint:magnification:": the point is in the view's bounds and shows at the centre.
    void renderView_aroundPoint_magnification(UXView* view, GFPoint point, GFFloat magnification);
    // The last picture drawn, or none.
    const Ref<UXImage>& image() const;
    UXImageView* pictureView() const noexcept { return _picture.get(); }

    static void obRegister(OBRegistry&);

private:
    Ref<UXImageView> _picture;
};
