/*
 * Builds a table cell with a title, a wrapping excerpt and a page number, and places all three by
 * hand in the content view. The initialiser hides the base's subtitle label and adds an excerpt
 * label of its own in its place. The row height depends on the kind of device and not on the text,
 * so the excerpt gets whatever height the title and margins leave.
 */
#include "app/reader/shell/controls/BESearchResultTableViewCell.h"

#include "app/reader/shell/controls/BESearchResultLabel.h"
#include "app/reader/shell/controls/BESearchViewController.h"
#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"

OB_REGISTERS(BESearchResultTableViewCell);

namespace {
constexpr GFFloat kTitleHeight = 22;
constexpr GFFloat kTopMargin = 8;
}  // namespace

Ref<BESearchResultTableViewCell> BESearchResultTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyle style,
                                                                                           std::string reuseIdentifier) {
    Ref<BESearchResultTableViewCell> cell = adopt(new BESearchResultTableViewCell());
    cell->initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    return cell;
}

void BESearchResultTableViewCell::impl_initWithStyle(UXTableViewCellStyle, const std::string& reuseIdentifier) {
    // The style the caller passes is ignored: the base is given the subtitle style every time.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("initWithStyle:reuseIdentifier:"),
                      UXTableViewCellStyleSubtitle, reuseIdentifier);
    // The call names the base class because this class's own detailTextLabel hides it and would
    // return _resultLabel, which is still null here.
    if (UXLabel* plain = UXTableViewCell::detailTextLabel()) plain->setHidden(true);
    textLabel()->setFont(UXFont::boldSystemFontOfSize(15));
    _resultLabel = BESearchResultLabel::make();
    _resultLabel->setFont(UXFont::systemFontOfSize(14));
    // Zero lifts the limit on lines, so the frame set in layout decides how much of the excerpt
    // shows.
    _resultLabel->setNumberOfLines(0);
    _pageNumberLabel = BETableViewCellPageNumberLabel::make();
    contentView()->addSubview(_resultLabel.get());
    contentView()->addSubview(_pageNumberLabel.get());
}

// Defined here and not in the header, where BESearchResultLabel is only declared: turning its
// pointer into a UXLabel pointer needs the full class.
UXLabel* BESearchResultTableViewCell::resultLabel() const noexcept { return _resultLabel.get(); }

GFFloat BESearchResultTableViewCell::rowHeight() {
    // The device is asked on each call and nothing is cached, so the height follows the current
    // device.
    const bool pad = PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPad;
    return pad ? kBESearchSectionSearchResultCellHeightPad : kBESearchSectionSearchResultCellHeightPhone;
}

void BESearchResultTableViewCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    GFRect b = contentView()->bounds();
    // The title and the excerpt share this width. It ends where the page number's column begins,
    // so in a cell wide enough for the margins and that column they meet without overlapping.
    const GFFloat textWidth = std::max<GFFloat>(0, b.size.width - 2 * margin - pageNumberWidth);
    textLabel()->setFrame({{margin, kTopMargin}, {textWidth, kTitleHeight}});
    const GFFloat excerptTop = kTopMargin + kTitleHeight;
    // In a content view 77 points high the excerpt starts at 30 and gets 77 - 30 - 8 = 39 points;
    // at 97 it gets 59.
    _resultLabel->setFrame({{margin, excerptTop}, {textWidth, std::max<GFFloat>(0, b.size.height - excerptTop - kTopMargin)}});
    _pageNumberLabel->setFrame({{b.size.width - margin - pageNumberWidth, kTopMargin}, {pageNumberWidth, kTitleHeight}});
}

void BESearchResultTableViewCell::obRegister(OBRegistry& r) {
    using C = BESearchResultTableViewCell;
    r.def<C, UXTableViewCell>("BESearchResultTableViewCell")
        .ivar("_resultLabel", &C::_resultLabel)
        .ivar("_pageNumberLabel", &C::_pageNumberLabel)
        .exposed("detailTextLabel", &C::resultLabel)
        .exposed("pageNumberLabel", &C::pageNumberLabel)
        .dispatched("initWithStyle:reuseIdentifier:", &C::impl_initWithStyle)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("intrinsicContentSize", &C::impl_intrinsicContentSize);
}
