#pragma once
// The title bar over a group of in-book search results: the section's title on
// the theme's header colour, with a hairline under it.

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXView.h"


class BESearchHeaderView : public UXView {
public:
    static constexpr GFFloat sideMargin = 15;

    BESearchHeaderView() = default;
    static Ref<BESearchHeaderView> make(GFRect frame = GFRectZero) { return makeWithFrame<BESearchHeaderView>(frame); }

    UXLabel* textLabel() const noexcept { return _textLabel.get(); }
    VXTheme* theme() const noexcept { return _theme.get(); }
    // Restyles the background, the title and the hairline; null keeps the plain look.
    void setTheme(Ref<VXTheme> theme);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();

    Ref<UXLabel> _textLabel;
    Ref<BEHairlineDividerView> _divider;
    Ref<VXTheme> _theme;
};
