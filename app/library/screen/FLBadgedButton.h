#pragma once
// A toolbar button that carries a small red badge with a count at its top left, overhanging
// the left edge; a count of 0 shows none. Its owner sets the count.

#include "app/reader/shell/controls/FLToolbarButton.h"

#include <cstdint>

class UXImageView;
class UXLabel;

class FLBadgedButton : public FLToolbarButton {
public:
    static constexpr GFFloat badgeHeight = 18, minimumBadgeWidth = 18, badgeOriginX = -5, badgeCornerRadius = 9;

    FLBadgedButton();
    ~FLBadgedButton() override;
    static Ref<FLBadgedButton> make(GFRect frame = GFRectZero) { return makeWithFrame<FLBadgedButton>(frame); }

    uint64_t value() const noexcept { return _value; }
    // A changed count asks for a layout (on the releases that show badges).
    void setValue(uint64_t value);
    // 0 without a count; else the label's width plus 10, at least 18.
    double badgeWidth() const;

    UXImageView* badgeBackground() const noexcept { return _badgeBackground.get(); }
    UXLabel* badgeLabel() const noexcept { return _badgeLabel.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize) { return {badgeWidth(), badgeHeight}; }

    Ref<UXImageView> _badgeBackground;
    Ref<UXLabel> _badgeLabel;
    uint64_t _value = 0;
};
