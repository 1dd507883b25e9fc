#pragma once
// An image view that fits its image by aspect and asks for the image's size at
// a preferred height (rounded up to whole points), so a row of pictures lines
// up at one height whatever their proportions.

#include "platform/ui/UXImageView.h"

class OBRegistry;

class HXAspectFitImageView : public UXImageView {
public:
    static Ref<HXAspectFitImageView> make(GFRect frame = GFRectZero);

    double preferredMaxLayoutHeight() const noexcept { return _preferredMaxLayoutHeight; }
    void setPreferredMaxLayoutHeight(double height);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXAspectFitImageView() = default;
    void impl_initWithFrame(GFRect frame);
    GFSize impl_intrinsicContentSize();

private:
    double _preferredMaxLayoutHeight = 0;
};
