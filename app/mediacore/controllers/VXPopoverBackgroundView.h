#pragma once
// A background for the toolkit's popover that draws the theme's popover
// template in two slices: the part without the arrow and the part with it.

#include "app/mediacore/themes/VXTheme.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXPopoverBackgroundView.h"

#include <optional>
#include <string>

class VXPopoverBackgroundView : public UXPopoverBackgroundView {
public:
    VXPopoverBackgroundView() = default;
    static Ref<VXPopoverBackgroundView> make(GFRect frame = GFRectZero) {
        return makeWithFrame<VXPopoverBackgroundView>(frame);
    }

    static GFFloat arrowHeight() { return 18; }
    static GFFloat arrowBase() { return 37; }
    static GFEdgeInsets contentViewInsets() { return {6, 6, 6, 6}; }

    VXTheme* theme() const noexcept { return _theme.get(); }
    // Takes the theme's popover template.
    void setTheme(VXTheme* theme);
    const std::string& templateName() const noexcept { return _templateName; }
    double arrowOffset() const noexcept { return _arrowOffset; }
    void setArrowOffset(double offset);
    uint64_t arrowDirection() const noexcept { return _arrowDirection; }
    void setArrowDirection(uint64_t direction);
    // The template's image for the arrow's direction and place.
    std::string backgroundImageName() const;
    UXImageView* backgroundSliceNoArrow() const noexcept { return _backgroundSliceNoArrow.get(); }
    UXImageView* backgroundSliceArrow() const noexcept { return _backgroundSliceArrow.get(); }

    static void obRegister(OBRegistry&);

protected:
    void impl_initWithFrame(GFRect frame);

private:
    void impl_layoutSubviews();
    void cutSlices();
    // Where the arrow's slice begins along the arrow's edge.
    GFFloat arrowSliceStart() const;

    Ref<VXTheme> _theme;
    std::string _templateName;
    double _arrowOffset = 0;
    uint64_t _arrowDirection = UXPopoverArrowDirectionUp;
    std::optional<std::string> _lastBackgroundImageName;
    Ref<UXImageView> _backgroundSliceNoArrow;
    Ref<UXImageView> _backgroundSliceArrow;
};
