/*
 * Builds and lays out one bookmark row. makeWithStyle_reuseIdentifier makes an empty cell, and the
 * initialiser then creates the three subviews and puts them in the content view. Each layout pass
 * places them from fixed insets: the thumbnail first, then the page number from the right edge,
 * and last the title in what is left between. Layout uses the subviews without null checks, so the
 * initialiser has to run before the first pass.
 */
#include "HXBookmarkMenuTableViewCell.h"

#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "app/textbook/documentview/HXAspectFitImageView.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableView.h"

#include <algorithm>

OB_REGISTERS(HXBookmarkMenuTableViewCell);

Ref<HXBookmarkMenuTableViewCell> HXBookmarkMenuTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyle style,
                                                                                           std::string reuseIdentifier) {
    // The constructor leaves the three subview references null; they are filled in by the init
    // call that follows.
    Ref<HXBookmarkMenuTableViewCell> cell = adopt(new HXBookmarkMenuTableViewCell());
    cell->initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    return cell;
}

void HXBookmarkMenuTableViewCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    // The superclass is initialised first, with the style and reuse identifier, before
    // contentView() is used below.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    _thumbnail = HXAspectFitImageView::make();
    _thumbnail->setPreferredMaxLayoutHeight(kThumbnailHeight);
    const GFFloat scale = UXScreen::mainScreen()->scale();
    // One device pixel expressed in points: 0.5 at scale 2. A scale of zero or less counts as 1,
    // which avoids dividing by zero.
    _thumbnail->layer()->setBorderWidth(1 / (scale > 0 ? scale : 1));
    _bookmarkTitleLabel = UXLabel::make();
    _bookmarkTitleLabel->setFont(UXFont::systemFontOfSize(17));
    _pageNumberLabel = BETableViewCellPageNumberLabel::make();
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (UXView* v : {static_cast<UXView*>(_thumbnail.get()), static_cast<UXView*>(_bookmarkTitleLabel.get()),
                      static_cast<UXView*>(_pageNumberLabel.get())})
        contentView()->addSubview(v);
}

// Defined here because converting to the base pointer needs the complete class, and the header
// only forward-declares it.
UXView* HXBookmarkMenuTableViewCell::thumbnailView() const { return _thumbnail.get(); }
UXLabel* HXBookmarkMenuTableViewCell::pageNumberView() const { return _pageNumberLabel.get(); }

// |-15-[thumbnail(60)]-15-[title]-15-[page]-15-|, each centred vertically; the page number keeps its own width.
void HXBookmarkMenuTableViewCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    const GFRect b = contentView()->bounds();
    const GFFloat midY = b.size.height / 2;
    // A row lower than 45 points shrinks the thumbnail to its own height, so the image does not
    // spill over the row. At height 58 it stays 45 high and starts at 6.5.
    const GFFloat thumbHeight = std::min(kThumbnailHeight, b.size.height);
    thumbnailView()->setFrame({{kHorizontalInset, midY - thumbHeight / 2}, {kImageViewMaxWidth, thumbHeight}});
    const GFFloat titleX = kHorizontalInset + kImageViewMaxWidth + kGapBetweenLabels;
    const GFSize page = pageNumberView()->intrinsicContentSize();
    // The inner max keeps the upper bound at zero or more, as std::clamp requires even when the
    // row is narrower than the fixed parts. With 340 points of content the number may take up to
    // 340 - 90 - 15 = 235.
    const GFFloat pageWidth = std::clamp<GFFloat>(page.width, 0, std::max<GFFloat>(0, b.size.width - titleX - kHorizontalInset));
    const GFFloat pageX = b.size.width - kHorizontalInset - pageWidth;
    pageNumberView()->setFrame({{pageX, midY - page.height / 2}, {pageWidth, page.height}});
    const GFSize title = _bookmarkTitleLabel->intrinsicContentSize();
    // The title gets the space up to 15 points before the number, whatever its text needs. For
    // content 340 wide and a number 30 wide, pageX is 295 and the title gets 295 - 15 - 90 = 190.
    const GFFloat titleWidth = std::max<GFFloat>(0, pageX - kGapBetweenLabels - titleX);
    _bookmarkTitleLabel->setFrame({{titleX, midY - title.height / 2}, {titleWidth, title.height}});
}

void HXBookmarkMenuTableViewCell::obRegister(OBRegistry& r) {
    using C = HXBookmarkMenuTableViewCell;
    r.def<C, UXTableViewCell>("HXBookmarkMenuTableViewCell")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .ivar("thumbnail", &C::_thumbnail)
        .ivar("bookmarkTitleLabel", &C::_bookmarkTitleLabel)
        .ivar("pageNumberLabel", &C::_pageNumberLabel)
        .exposed("thumbnail", &C::thumbnail)
        .exposed("bookmarkTitleLabel", &C::bookmarkTitleLabel)
        .exposed("pageNumberLabel", &C::pageNumberLabel)
        .dispatched("initWithStyle:reuseIdentifier:", &C::impl_initWithStyle)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
