/*
 * Lays out a centred status row whose activity indicator is created on demand and takes part in
 * the layout only while it animates. The superclass places the labels first; they are then
 * stretched to the full width and, with the indicator running, the title is moved aside to make
 * room for it. Positions depend on the indicator's state and the title's text, so a change to
 * either needs a new layout pass.
 */
#include "app/reader/search/FLSearchLoadingTableViewCell.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"

#include <cmath>

OB_REGISTERS(FLSearchLoadingTableViewCell);

Ref<FLSearchLoadingTableViewCell> FLSearchLoadingTableViewCell::makeWithReuseIdentifier(std::string identifier) {
    Ref<FLSearchLoadingTableViewCell> cell = adopt(new FLSearchLoadingTableViewCell());
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, std::move(identifier));
    return cell;
}

UXActivityIndicatorView* FLSearchLoadingTableViewCell::activityIndicator() {
    if (!_activityIndicator) {
        _activityIndicator = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleGray);
        if (UXView* content = contentView()) content->addSubview(_activityIndicator.get());
    }
    return _activityIndicator.get();
}

void FLSearchLoadingTableViewCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    const GFFloat width = bounds().size.width;
    UXLabel* title = textLabel();
    for (UXLabel* label : {title, detailTextLabel()})
        if (label) label->setFrame({{0, label->frame().origin.y}, {width, label->frame().size.height}});
    // Without a running indicator the labels keep the full width, unshifted.
    if (!_activityIndicator || !_activityIndicator->isAnimating() || !title) return;
    const GFSize indicator = _activityIndicator->frame().size;
    const GFFloat textWidth = std::min(width, title->sizeThatFits({width, title->frame().size.height}).width);
    // Half of indicator plus gap moves the title right, which centres the group. At width 320,
    // with a centred title 100 wide and an indicator 20 wide, shift is 12, the text starts at 122
    // and the indicator at 97.
    const GFFloat shift = std::floor((indicator.width + kIndicatorGap) / 2);
    const GFFloat textLeft = (width - textWidth) / 2 + shift;
    title->setFrame({{shift, title->frame().origin.y}, {width, title->frame().size.height}});
    const GFFloat titleBottom = title->frame().origin.y + title->frame().size.height;
    _activityIndicator->setFrame({{textLeft - kIndicatorGap - indicator.width, std::floor(titleBottom - indicator.height) + 1}, indicator});
    if (UXView* content = contentView()) content->bringSubviewToFront(_activityIndicator.get());
}

void FLSearchLoadingTableViewCell::obRegister(OBRegistry& r) {
    r.def<FLSearchLoadingTableViewCell, UXTableViewCell>("FLSearchLoadingTableViewCell")
        .exposed("activityIndicator", &FLSearchLoadingTableViewCell::activityIndicator)
        .dispatched("layoutSubviews", &FLSearchLoadingTableViewCell::impl_layoutSubviews);
}
