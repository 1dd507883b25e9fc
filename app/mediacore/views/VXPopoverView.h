#pragma once
// The frame of the kit's popover: a background cut from a themed template
// image (the rounded body with its arrow) into a left and a right slice at
// the arrow, a content view inset by the padding and the arrow's height, and
// a soft shadow that follows the body.

#include "platform/ui/UXPopoverBackgroundView.h"
#include "platform/ui/UXView.h"

#include <optional>
#include <string>

class GFPath;
class UXImageView;

class VXPopoverView : public UXView {
public:
    VXPopoverView() = default;
    static GFFloat arrowHeight() { return 18; }
    static Ref<GFPath> _shadowPathForRect_arrowDirection(GFRect rect, uint64_t direction);

    GFFloat internalPadding() const noexcept { return _internalPadding; }
    void setInternalPadding(GFFloat padding) { _internalPadding = padding; }
    GFFloat borderWidth() const noexcept { return _borderWidth; }
    void setBorderWidth(GFFloat width) { _borderWidth = width; }
    GFFloat screenPadding() const noexcept { return _screenPadding; }
    void setScreenPadding(GFFloat padding) { _screenPadding = padding; }
    const std::string& templateName() const noexcept { return _templateName; }
    // An empty name means no background.
    void setTemplateName(std::string name);
    uint64_t arrowDirection() const noexcept { return _arrowDirection; }
    void setArrowDirection(uint64_t direction);
    bool arrowHidden() const noexcept { return _arrowHidden; }
    void setArrowHidden(bool hidden) { setArrowHidden_animated(hidden, false); }
    // Always cross-fades.
    void setArrowHidden_animated(bool hidden, bool animated);
    GFFloat arrowX() const noexcept { return _arrowX; }
    void setArrowX(GFFloat x);
    UXView* contentView() const noexcept { return _contentView.get(); }
    void setContentView(Ref<UXView> view);

    // The template's image for the direction and the arrow's place; empty without a template.
    std::string backgroundImageName() const;
    // The template's image for an arrow of the direction whose centre lies at `arrowCentre` of a
    // width; "Right" when the arrow comes near either edge (for a side arrow only when `sidesNearEdge`).
    // Empty without a template.
    static std::string templateImageName(const std::string& templateName, uint64_t direction, GFFloat arrowCentre,
                                         GFFloat width, bool sidesNearEdge = true);
    Ref<GFPath> _shadowPath() const;
    void _updateShadow();
    UXImageView* backgroundSliceLeft() const noexcept { return _backgroundSliceLeft.get(); }
    UXImageView* backgroundSliceRight() const noexcept { return _backgroundSliceRight.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    void rebuildSlices(const std::string& name);
    // The arrow's right end is near the right edge: the right slice keeps the arrow's last column.
    bool arrowNearRightEdge() const;

    GFFloat _internalPadding = 6;
    GFFloat _borderWidth = 2;
    GFFloat _screenPadding = 12;
    uint64_t _arrowDirection = UXPopoverArrowDirectionUnknown;
    bool _arrowHidden = false;
    GFFloat _arrowX = 0;
    std::string _templateName;
    std::optional<std::string> _lastBackgroundImageName;
    Ref<UXImageView> _backgroundSliceLeft;
    Ref<UXImageView> _backgroundSliceRight;
    Ref<UXView> _contentView;
};
