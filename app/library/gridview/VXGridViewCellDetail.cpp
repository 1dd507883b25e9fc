/*
 * Adds a detail line and a playing icon to the grid cell by replacing three of its dispatched
 * methods: title rectangle, layout and reuse. Layout runs the parent's pass first, then hangs the
 * detail line from the title rectangle and lays the icon over that line. Both parts are null until
 * asked for, and the icon's Ref doubles as the playing state.
 */
#include "app/library/gridview/VXGridViewCellDetail.h"

#include "app/library/gridview/VXGridViewImages.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"

#include <cmath>

OB_REGISTERS(VXGridViewCellDetail);

VXGridViewCellDetail::VXGridViewCellDetail() = default;

VXGridViewCellDetail::~VXGridViewCellDetail() {
    // The pool's key goes first, as the cell leaves.
    setReuseIdentifier(std::nullopt);
}

Ref<UXImage> VXGridViewCellDetail::nowPlayingListItemIcon() { return vxGridViewImage("NowPlayingListItemIcon.png"); }
Ref<UXImage> VXGridViewCellDetail::nowPlayingListItemIconSelected() { return vxGridViewImage("NowPlayingListItemIcon_Sel.png"); }

UXImageView* VXGridViewCellDetail::currentlyPlayingIcon() {
    if (!_currentlyPlayingIcon) {
        _currentlyPlayingIcon = UXImageView::makeWithImage(nowPlayingListItemIcon());
        _currentlyPlayingIcon->setContentMode(UXViewContentModeCenter);
        _currentlyPlayingIcon->setHighlightedImage(nowPlayingListItemIconSelected());
    }
    return _currentlyPlayingIcon.get();
}

void VXGridViewCellDetail::setIsCurrentlyPlaying(bool playing) {
    if (playing) {
        contentView()->addSubview(currentlyPlayingIcon());
        // The icon gets its frame only in layoutSubviews, so a pass has to be asked for.
        setNeedsLayout();
    } else if (_currentlyPlayingIcon) {
        _currentlyPlayingIcon->removeFromSuperview();
        // Letting go of the Ref, beyond leaving the superview, is what makes isCurrentlyPlaying
        // answer false.
        _currentlyPlayingIcon = nullptr;
    }
}

UXLabel* VXGridViewCellDetail::detailText() {
    if (!_detailText) {
        _detailText = UXLabel::make();
        _detailText->setContentMode(UXViewContentModeScaleAspectFit);
        _detailText->setClipsToBounds(true);
        _detailText->setFont(UXFont::systemFontOfSize(11));
        _detailText->setBackgroundColor(UXColor::clearColor());
        _detailText->setTextAlignment(UXTextAlignmentCenter);
        // Read once, as the label is made. A missing title becomes an empty string, and layout
        // gives no frame to an empty label.
        _detailText->setText(title().value_or(""));
        contentView()->addSubview(_detailText.get());
    }
    return _detailText.get();
}

void VXGridViewCellDetail::setDetailText(Ref<UXLabel> label) { _detailText = std::move(label); }

// Only the width comes from b. The vertical place comes from the cell's own bounds, so a cell 75
// points tall puts its title at y 80 whatever rectangle is passed.
GFRect VXGridViewCellDetail::impl_titleRectForBounds(GFRect b) {
    // Below the whole cell, not below its content.
    return {{0, GFRectGetMaxY(bounds()) + 5}, {b.size.width, std::ceil(textLabel()->font()->leading())}};
}

GFRect VXGridViewCellDetail::detailRectForBounds(GFRect b) {
    const GFRect title = titleRectForBounds(b);
    // The line overlaps the title's bottom by 2 points: a title at y 80 with height 14 puts it at
    // y 92. Reading the font goes through detailText(), which makes a missing label, so layout
    // checks the Ref before calling this.
    return {{0, GFRectGetMaxY(title) - 2}, {b.size.width, std::ceil(detailText()->font()->leading())}};
}

void VXGridViewCellDetail::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<VXGridViewCell>(), OB_SEL("layoutSubviews"));
    if (_detailText && !_detailText->text().empty()) _detailText->setFrame(detailRectForBounds(bounds()));
    // Comes after the label's own frame is set, so the icon copies this pass's place and not the
    // last one's.
    if (_currentlyPlayingIcon && _detailText) _currentlyPlayingIcon->setFrame(_detailText->frame());
}

void VXGridViewCellDetail::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<VXGridViewCell>(), OB_SEL("prepareForReuse"));
    // Tests the Ref and not the getter, so that pooling a cell doesn't build a label.
    if (_detailText) _detailText->setText({});
}

void VXGridViewCellDetail::obRegister(OBRegistry& r) {
    using C = VXGridViewCellDetail;
    // The dispatched entries are what let the parent's code reach the bodies above; without them
    // its own title rectangle, layout and reuse would run.
    r.def<C, VXGridViewCell>("VXGridViewCellDetail")
        .ivar("_currentlyPlayingIcon", &C::_currentlyPlayingIcon)
        .ivar("_detailText", &C::_detailText)
        .classMethod("nowPlayingListItemIcon", &C::nowPlayingListItemIcon)
        .classMethod("nowPlayingListItemIconSelected", &C::nowPlayingListItemIconSelected)
        .exposed("currentlyPlayingIcon", &C::currentlyPlayingIcon)
        .property("isCurrentlyPlaying", &C::isCurrentlyPlaying)
        .exposed("setIsCurrentlyPlaying:", &C::setIsCurrentlyPlaying)
        .exposed("detailText", &C::detailText)
        .exposed("setDetailText:", &C::setDetailText)
        .exposed("detailRectForBounds:", &C::detailRectForBounds)
        .dispatched("titleRectForBounds:", &C::impl_titleRectForBounds)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse);
}
