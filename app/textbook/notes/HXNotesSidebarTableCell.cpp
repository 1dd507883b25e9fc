/*
 * Builds a row's labels and thumbnail once, fills them from a section provider and places them by
 * hand in each layout pass. Setting a provider copies its count and migration flag into the cell,
 * so layout works from these and not from the provider. Layout must run count, text, borders in
 * that order: the text ends short of the count label, and the image border follows the thumbnail's
 * frame. Selection and highlight go to the parent class first, then the colours are set again, and
 * the weakly held delegate hears only of real changes.
 */
#include "HXNotesSidebarTableCell.h"

#include "HXNotesViewSectionProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXNotesSidebarTableCell);

namespace {

constexpr GFFloat kFontSize = 14;
constexpr GFFloat kRightMargin = 10, kAccessoryWidth = 20;
// The text beside a thumbnail starts 58 points further in than without one, the same 58 that
// layOutText takes off its width. Change these together with kThumbnailHeight.
constexpr GFFloat kTextX = 15, kTextXBesideThumbnail = 73, kColumnGap = 30;
constexpr GFFloat kZeroCountWidth = 16, kEllipsisPadding = 3, kNumberPadding = 7;
// A title of two lines starts 10 points higher and pushes the subtitle up from 9 to 3 to make
// room.
constexpr GFFloat kOneLineNameY = 29, kTwoLineNameY = 19, kSubtitleY = 9, kSubtitleYOverTwoLines = 3;
const std::string kEllipsis = "…";

Ref<UXColor> labelGrey() { return UXColor::colorWithRed_green_blue_alpha(142.0 / 255, 142.0 / 255, 147.0 / 255, 1); }
Ref<UXColor> borderGrey() { return UXColor::colorWithWhite_alpha(201.0 / 255, 1); }
Ref<UXColor> imageBorderColour() { return UXColor::colorWithWhite_alpha(0, 0.21); }
// One device pixel in points, for hairline borders: 0.5 at a scale of 2. A scale below 1 counts as
// 1, so there is no division by zero.
GFFloat pixel() { return 1 / std::max<GFFloat>(1, UXScreen::mainScreen()->scale()); }

Ref<UXLabel> makeLabel(Ref<UXColor> colour, int64_t tag) {
    Ref<UXLabel> l = UXLabel::make();
    l->setFont(UXFont::systemFontOfSize(kFontSize));
    l->setBackgroundColor(UXColor::clearColor());
    l->setTextColor(std::move(colour));
    l->setTag(tag);
    return l;
}

// Measures in a box far wider than any row and for one line, so the line count left on the label
// by an earlier layout does not affect the result.
GFFloat oneLineWidth(UXLabel* label) {
    return label->textRectForBounds_limitedToNumberOfLines({{0, 0}, {1e6, 1e6}}, 1).size.width;
}

}  // namespace

Ref<HXNotesSidebarTableCell> HXNotesSidebarTableCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyle style, std::string reuseIdentifier) {
    // The constructor leaves the labels null; they are made during initialisation, so a cell must
    // not be used between these two steps.
    Ref<HXNotesSidebarTableCell> c = adopt(new HXNotesSidebarTableCell());
    c->initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    return c;
}

void HXNotesSidebarTableCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    mCountLabel = makeLabel(labelGrey(), kCountLabelTag);
    mCountLabel->setTextAlignment(UXTextAlignmentCenter);
    mCountLabel->setAutoresizingMask(UXViewAutoresizingFlexibleLeftMargin);
    mChapterThumb = UXImageView::make();
    mChapterLabel = makeLabel(labelGrey(), kChapterLabelTag);
    mChapterLabel->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    mChapterName = makeLabel(UXColor::blackColor(), kChapterNameTag);
    mChapterName->setNumberOfLines(1);
    mChapterName->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    // Later subviews lie in front of earlier ones. The borders are inserted relative to the
    // thumbnail, so it has to be in the content view before any of them is made.
    for (UXView* v : std::initializer_list<UXView*>{mCountLabel.get(), mChapterThumb.get(), mChapterLabel.get(), mChapterName.get()})
        contentView()->addSubview(v);
}

// The cast gives null both when the delegate has gone and when the object does not implement the
// interface, so callers test the result. The pointer does not keep the delegate alive: use it at
// once and do not store it.
HXNotesSidebarTableCellDelegate* HXNotesSidebarTableCell::delegate() const {
    return dynamic_cast<HXNotesSidebarTableCellDelegate*>(_delegate.lock().get());
}

std::string HXNotesSidebarTableCell::countText() const {
    // A count of 0 is hidden; its text still says 0 so a reused row never tells an older count.
    if (_annotationCount != 0 && _needsMigration) return kEllipsis;
    // A count of 12 gives "12", or the ellipsis while migration is pending; 0 gives "0" in both
    // cases.
    return std::to_string(_annotationCount);
}

// A null provider empties the row: count 0, no texts, no image. Without an image the thumbnail is
// hidden, and layOutText goes by that when it picks the left edge of the text.
void HXNotesSidebarTableCell::setSectionProvider(HXNotesViewSectionProvider* provider) {
    _annotationCount = provider ? provider->annotationCount() : 0;
    _needsMigration = provider && provider->needsMigration();
    mChapterLabel->setText(provider ? provider->subtitle().value_or(std::string()) : std::string());
    mChapterName->setText(provider ? provider->title() : std::string());
    Ref<UXImage> image = provider ? provider->image() : nullptr;
    mChapterThumb->setImage(image);
    mChapterThumb->setHidden(!image);
    mCountLabel->setText(countText());
    setNeedsLayout();
}

void HXNotesSidebarTableCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("prepareForReuse"));
    // Only the delegate is dropped here. Texts, count and visible borders stay until they are set
    // again, so whoever reuses the row must set the provider, the borders and the delegate.
    _delegate = Weak<OBObject>();
}

void HXNotesSidebarTableCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    const GFSize size = bounds().size;
    layOutCount(size);
    layOutText(size);
    layOutBorders(size);
}

void HXNotesSidebarTableCell::layOutCount(GFSize size) {
    const std::string text = countText();
    mCountLabel->setText(text);
    mCountLabel->setHidden(_annotationCount == 0);
    GFRect f = mCountLabel->frame();
    if (_annotationCount != 0) {
        // Fitting again on each pass removes the padding added by the last one; otherwise the
        // label would grow with every layout.
        mCountLabel->sizeToFit();
        f = mCountLabel->frame();
    } else {
        // A hidden count still gets a frame, because layOutText measures from its left edge. In a
        // row 320 wide without an accessory the width is 16 + 7 = 23 and x is 320 - 23 - 10 = 287.
        f.size.width = kZeroCountWidth;
    }
    f.size.width += text == kEllipsis ? kEllipsisPadding : kNumberPadding;
    const bool accessory = accessoryType() != UXTableViewCellAccessoryNone || accessoryView();
    f.origin.x = size.width - f.size.width - kRightMargin - (accessory ? kAccessoryWidth : 0);
    f.origin.y = std::round((size.height - f.size.height) / 2);
    mCountLabel->setFrame(f);
}

void HXNotesSidebarTableCell::layOutText(GFSize size) {
    GFFloat x = kTextX;
    // With the count at 287 the width is 257, so the text runs from 15 to 272. Beside a thumbnail
    // it starts at 73 and is 199 wide, which ends at 272 as well.
    GFFloat width = mCountLabel->frame().origin.x - kColumnGap;
    if (!mChapterThumb->isHidden()) {
        mChapterThumb->setFrame({{0, 0}, {size.height, kThumbnailHeight}});
        x = kTextXBesideThumbnail;
        width -= kThumbnailHeight;
    }
    const GFFloat line = mChapterName->font()->lineHeight();
    // The title gets a second line only when it does not fit on one, and never a third.
    const bool wraps = oneLineWidth(mChapterName.get()) > width;
    mChapterName->setNumberOfLines(wraps ? 2 : 1);
    GFRect name{{x, wraps ? kTwoLineNameY : kOneLineNameY}, {width, wraps ? 2 * line : line}};
    if (!mChapterLabel->text().empty()) {
        mChapterLabel->setFrame({{x, wraps ? kSubtitleYOverTwoLines : kSubtitleY}, {width, mChapterLabel->font()->lineHeight()}});
    } else {
        // Without a subtitle the title is centred in the row, which replaces the fixed positions
        // chosen above.
        name.origin.y = std::round((size.height - name.size.height) / 2);
    }
    mChapterName->setFrame(name);
}

void HXNotesSidebarTableCell::layOutBorders(GFSize size) {
    const GFFloat b = pixel();
    if (mTopBorder) mTopBorder->setFrame({{0, 0}, {size.width, b}});
    if (mBottomBorder) mBottomBorder->setFrame({{0, size.height - b}, {size.width, b}});
    // Lies on the last pixel inside the thumbnail's right edge and runs the full height of the
    // row.
    if (mImageBorder) mImageBorder->setFrame({{mChapterThumb->frame().origin.x + mChapterThumb->frame().size.width - b, 0}, {b, size.height}});
}

// The border comes in by reference, so making it fills the member that was passed. The image
// border goes in front of the thumbnail, where the picture cannot cover it; the others go behind
// and carry kBorderTag. A new border has no frame yet, hence the layout request.
UXView* HXNotesSidebarTableCell::border(Ref<UXView>& border, bool besideImage) {
    if (border) return border.get();
    border = UXView::make();
    border->setBackgroundColor(besideImage ? imageBorderColour() : borderGrey());
    if (besideImage) {
        contentView()->insertSubview_aboveSubview(border.get(), mChapterThumb.get());
    } else {
        border->setTag(kBorderTag);
        contentView()->insertSubview_belowSubview(border.get(), mChapterThumb.get());
    }
    setNeedsLayout();
    return border.get();
}

void HXNotesSidebarTableCell::setBorderVisible(Ref<UXView>& b, bool besideImage, bool visible) {
    // Hiding a border that was never made does nothing, so rows without borders do not pay for
    // extra views.
    if (!b && !visible) return;
    border(b, besideImage)->setHidden(!visible);
}

bool HXNotesSidebarTableCell::topBorderVisible() const { return mTopBorder && !mTopBorder->isHidden(); }
void HXNotesSidebarTableCell::setTopBorderVisible(bool visible) { setBorderVisible(mTopBorder, false, visible); }
bool HXNotesSidebarTableCell::bottomBorderVisible() const { return mBottomBorder && !mBottomBorder->isHidden(); }
void HXNotesSidebarTableCell::setBottomBorderVisible(bool visible) { setBorderVisible(mBottomBorder, false, visible); }
bool HXNotesSidebarTableCell::imageBorderVisible() const { return mImageBorder && !mImageBorder->isHidden(); }
void HXNotesSidebarTableCell::setImageBorderVisible(bool visible) { setBorderVisible(mImageBorder, true, visible); }

// The same colours in every state: a chosen row keeps its grey texts on the light blue.
void HXNotesSidebarTableCell::applyColours() {
    mCountLabel->setTextColor(labelGrey());
    mChapterLabel->setTextColor(labelGrey());
    mChapterName->setTextColor(UXColor::blackColor());
    if (mTopBorder) mTopBorder->setBackgroundColor(borderGrey());
    if (mBottomBorder) mBottomBorder->setBackgroundColor(borderGrey());
    if (mImageBorder) mImageBorder->setBackgroundColor(imageBorderColour());
}

void HXNotesSidebarTableCell::impl_setSelected(bool on, bool animated) {
    // Read before the parent's call, which changes it. Choosing a row that is already chosen sets
    // the colours again but tells the delegate nothing.
    const bool was = isSelected();
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setSelected:animated:"), on, animated);
    // Comes after the parent's call so that these colours have the last word, and before the early
    // return so that they are restored even when the state stays the same.
    applyColours();
    if (was == on) return;
    if (HXNotesSidebarTableCellDelegate* d = delegate()) d->notesSidebarCell_selectionDidChange(this, on);
}

void HXNotesSidebarTableCell::impl_setHighlighted(bool on, bool animated) {
    const bool was = isHighlighted();
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setHighlighted:animated:"), on, animated);
    applyColours();
    if (was == on) return;
    if (HXNotesSidebarTableCellDelegate* d = delegate()) d->notesSidebarCell_highlightDidChange(this, on);
}

void HXNotesSidebarTableCell::obRegister(OBRegistry& r) {
    using C = HXNotesSidebarTableCell;
    r.protocol("HXNotesSidebarTableCellDelegate")
        .required<void(OBObject*, bool)>("notesSidebarCell:highlightDidChange:")
        .required<void(OBObject*, bool)>("notesSidebarCell:selectionDidChange:");
    // The factory returns a bare cell whose labels are null until initWithStyle:reuseIdentifier:
    // has run. The names of the dispatched methods are the ones the overrides pass to obSendSuper,
    // so a renamed selector has to change in both places.
    r.def<C, UXTableViewCell>("HXNotesSidebarTableCell")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .ivar("mCountLabel", &C::mCountLabel)
        .ivar("mChapterThumb", &C::mChapterThumb)
        .ivar("mChapterLabel", &C::mChapterLabel)
        .ivar("mChapterName", &C::mChapterName)
        .ivar("mTopBorder", &C::mTopBorder)
        .ivar("mBottomBorder", &C::mBottomBorder)
        .ivar("mImageBorder", &C::mImageBorder)
        .ivar("annotationCount", &C::_annotationCount)
        .ivar("needsMigration", &C::_needsMigration)
        .dispatched("initWithStyle:reuseIdentifier:", &C::impl_initWithStyle)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("setSelected:animated:", &C::impl_setSelected)
        .dispatched("setHighlighted:animated:", &C::impl_setHighlighted)
        .exposed("topBorderVisible", &C::topBorderVisible)
        .exposed("setTopBorderVisible:", &C::setTopBorderVisible)
        .exposed("bottomBorderVisible", &C::bottomBorderVisible)
        .exposed("setBottomBorderVisible:", &C::setBottomBorderVisible)
        .exposed("imageBorderVisible", &C::imageBorderVisible)
        .exposed("setImageBorderVisible:", &C::setImageBorderVisible);
}
