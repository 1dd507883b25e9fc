/*
 * Builds a section header from a bold label and a hairline divider, colours them from a theme and
 * lays them out. Both parts are created once in impl_initWithFrame, and setTheme (given a theme)
 * and impl_layoutSubviews use them without a null check, so initialisation has to come first.
 */
#include "app/reader/shell/controls/BESearchHeaderView.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"

OB_REGISTERS(BESearchHeaderView);

void BESearchHeaderView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    // Made by name, a view is sent this once more: its parts are made only the first time.
    if (_textLabel) return;
    _textLabel = UXLabel::make();
    _textLabel->setFont(UXFont::boldSystemFontOfSize(14));
    // With no background of its own, the title lets the header's colour show through, whichever
    // one setTheme has put there.
    _textLabel->setBackgroundColor(nullptr);
    _divider = BEHairlineDividerView::make();
    setBackgroundColor(UXColor::colorWithWhite_alpha(0.97, 1));
    addSubview(_textLabel.get());
    addSubview(_divider.get());
}

void BESearchHeaderView::setTheme(Ref<VXTheme> theme) {
    _theme = std::move(theme);
    if (!_theme) return;
    // A header or text colour that the theme lacks is skipped, which leaves the current one in
    // place.
    if (_theme->tableViewHeaderViewColor()) setBackgroundColor(_theme->tableViewHeaderViewColor());
    if (_theme->headerTextColor()) _textLabel->setTextColor(_theme->headerTextColor());
    _divider->setDividerColor(_theme->dividerColor());
}

void BESearchHeaderView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    GFRect b = bounds();
    // A header 320 points wide gives the title 290, starting at 15. Below 30 points the width
    // stops at 0 and does not turn negative.
    _textLabel->setFrame({{sideMargin, 0}, {std::max<GFFloat>(0, b.size.width - 2 * sideMargin), b.size.height}});
    GFSize line = _divider->sizeThatFits(b.size);
    // The hairline ignores the side margins and ends exactly at the bottom edge, over the label's
    // lowest part.
    _divider->setFrame({{0, b.size.height - line.height}, {b.size.width, line.height}});
}

void BESearchHeaderView::obRegister(OBRegistry& r) {
    using C = BESearchHeaderView;
    r.def<C, UXView>("BESearchHeaderView")
        .ivar("_textLabel", &C::_textLabel)
        .ivar("_theme", &C::_theme)
        .exposed("textLabel", &C::textLabel)
        .exposed("setTheme:", &C::setTheme)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
