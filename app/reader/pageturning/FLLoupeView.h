#pragma once
// The magnifier that follows the finger while the reader presses on text to
// start a highlight: a lens drawn from the magnifier mask and glass images,
// showing the target view's page under the finger enlarged by 1.2, above the
// finger (horizontal text) or beside it (vertical text). Points given to it are
// in the target view's coordinates.

#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXView.h"

class FLLoupeView : public UXView {
public:
    static constexpr GFFloat kMagnification = 1.2;
    static constexpr GFFloat kFingerClearance = 18;
    static constexpr double kAnimationDuration = 0.25;

    FLLoupeView() = default;
    // "initWithTargetView:": a zero frame, not opaque, no touches.
    static Ref<FLLoupeView> makeWithTargetView(UXView* target);
    ~FLLoupeView() override;

    UXView* targetView() const noexcept { return _targetView.get(); }
    bool isVertical() const noexcept { return _isVertical; }
    void setIsVertical(bool vertical);
    UXColor* pageColor() const noexcept { return _pageColor.get(); }
    void setPageColor(UXColor* color) { _pageColor = Ref<UXColor>(color); }
    bool shouldInvertContent() const noexcept { return _shouldInvertContent; }
    void setShouldInvertContent(bool on) { _shouldInvertContent = on; }

    // The lens images of the orientation: our own resources, else the toolkit's of that name.
    static Ref<UXImage> p_kitImageWithName(const std::string& name);
    UXImage* loupeMask();
    UXImage* loupeSheen();
    void resetImages();
    GFFloat loupeWidth();
    GFFloat loupeHeight();

    // The lens origin for a finger point in the superview.
    GFPoint loupePointForPoint(GFPoint point);
    void presentAtPoint_animated(GFPoint point, bool animated);
    void moveToPoint(GFPoint point);
    void dismissAnimated(bool animated);

    static void obRegister(OBRegistry&);

private:
    void impl_drawRect(GFRect dirty);
    GFPoint inSuperview(GFPoint point) const;
    std::string imageName(const char* kind) const;

    Ref<UXView> _targetView;
    bool _isVertical = false;
    Ref<UXColor> _pageColor;
    bool _shouldInvertContent = false;
    Ref<UXImage> _loupeMask, _loupeSheen;
};
