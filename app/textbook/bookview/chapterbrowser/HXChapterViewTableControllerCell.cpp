/*
 * Builds the chapter table's cell in code and registers that builder under the interface name, so
 * that loading the nib yields this cell. The three label setters share one helper, which swaps the
 * label in the content view and asks for layout. Layout then places whichever labels are held, and
 * a null one just leaves its column empty.
 */
#include "HXChapterViewTableControllerCell.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNib.h"

#include <algorithm>

OB_REGISTERS(HXChapterViewTableControllerCell);

namespace {

constexpr GFFloat kMargin = 15, kSectionWidth = 56, kPageWidth = 56, kGap = 8;

Ref<UXLabel> makeLabel(GFFloat size, UXTextAlignment alignment) {
    Ref<UXLabel> label = UXLabel::make();
    label->setFont(UXFont::systemFontOfSize(size));
    label->setTextAlignment(alignment);
    return label;
}

UXNibContents buildCell(OBObject*, const OBDictionary&) {
    return {{HXChapterViewTableControllerCell::makeFromInterface()}, {}};
}

}  // namespace

Ref<HXChapterViewTableControllerCell> HXChapterViewTableControllerCell::makeFromInterface() {
    Ref<HXChapterViewTableControllerCell> cell = adopt(new HXChapterViewTableControllerCell());
    // Comes before the labels, since their setters add them to the cell's content view.
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, kReuseIdentifier);
    cell->setSectionLabel(makeLabel(15, UXTextAlignmentLeft).get());
    cell->setTitleLabel(makeLabel(17, UXTextAlignmentLeft).get());
    cell->setPageLabel(makeLabel(15, UXTextAlignmentRight).get());
    return cell;
}

void HXChapterViewTableControllerCell::replaceLabel(Ref<UXLabel>& held, UXLabel* label) {
    // Setting the same label again must not take it out of the content view and put it back.
    if (held.get() == label) return;
    if (held) held->removeFromSuperview();
    held = Ref<UXLabel>(label);
    if (held) contentView()->addSubview(held.get());
    setNeedsLayout();
}

void HXChapterViewTableControllerCell::setSectionLabel(UXLabel* label) { replaceLabel(_sectionLabel, label); }
void HXChapterViewTableControllerCell::setTitleLabel(UXLabel* label) { replaceLabel(_titleLabel, label); }
void HXChapterViewTableControllerCell::setPageLabel(UXLabel* label) { replaceLabel(_pageLabel, label); }

// Section and page numbers keep fixed columns, so the titles of a chapter line up.
void HXChapterViewTableControllerCell::impl_layoutSubviews() {
    // The superclass lays out first, so the content view's bounds read below are up to date.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    const GFRect bounds = contentView()->bounds();
    const GFFloat h = bounds.size.height, w = bounds.size.width;
    if (_sectionLabel) _sectionLabel->setFrame({{kMargin, 0}, {kSectionWidth, h}});
    if (_pageLabel) _pageLabel->setFrame({{std::max<GFFloat>(0, w - kMargin - kPageWidth), 0}, {kPageWidth, h}});
    // At a width of 320 the title starts at 15 + 56 + 8 = 79 and is 320 - 79 - 8 - 56 - 15 = 162
    // wide. It ends at 241, 8 before the page column at 249. Below a width of 158 the title's
    // width stays at 0 instead of going negative.
    const GFFloat titleX = kMargin + kSectionWidth + kGap;
    if (_titleLabel) _titleLabel->setFrame({{titleX, 0}, {std::max<GFFloat>(0, w - titleX - kGap - kPageWidth - kMargin), h}});
}

void HXChapterViewTableControllerCell::obRegister(OBRegistry& r) {
    using C = HXChapterViewTableControllerCell;
    // Has to run before the table controller asks for the nib by this name.
    UXNib::registerBuilder_forNibName(kInterfaceName, buildCell);
    r.def<C, UXTableViewCell>("HXChapterViewTableControllerCell")
        .factory([] { return Ref<OBObject>(C::makeFromInterface()); })
        .ivar("_sectionLabel", &C::_sectionLabel)
        .ivar("_titleLabel", &C::_titleLabel)
        .ivar("_pageLabel", &C::_pageLabel)
        .exposed("sectionLabel", &C::sectionLabel)
        .exposed("titleLabel", &C::titleLabel)
        .exposed("pageLabel", &C::pageLabel)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .exposed("setSectionLabel:", &C::setSectionLabel)
        .exposed("setTitleLabel:", &C::setTitleLabel)
        .exposed("setPageLabel:", &C::setPageLabel);
}
