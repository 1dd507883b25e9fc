/*
 * Places the parts of a row at fixed heights: the page label at y 15, the date at 41 and the
 * ribbon at 43, with the title at the page label's top. The page label and date take their size
 * from the parent class and are then moved. In the normal layout the page label must come first,
 * because the title's x and width are worked out from its frame. The ribbon's view is made by the
 * first normal layout and then kept, so the methods that may run earlier check it for null.
 */
#include "FLTOCPointAnnotationTableCell.h"

#include "UXLabel+FLTOCLabel.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"

#include <cmath>

OB_REGISTERS(FLTOCPointAnnotationTableCell);

GFRect FLTOCPointAnnotationTableCell::pageLabelFrameForString_font_bounds_writingDirection(std::string_view text,
                                                                                         const UXFont* font, GFRect bounds,
                                                                                         int64_t writingDirection) {
    GFRect frame = FLTOCAnnotationTableCell::pageLabelFrameForString_font_bounds_writingDirection(text, font, bounds, writingDirection);
    // Only the height in the row changes here; x and size stay as the parent worked them out.
    frame.origin.y = 15;
    return frame;
}

GFRect FLTOCPointAnnotationTableCell::dateLabelFrameForString_font_bounds_minY_writingDirection(std::string_view text,
                                                                                              const UXFont* font, GFRect bounds,
                                                                                              GFFloat minY, int64_t writingDirection) {
    GFRect frame =
        FLTOCAnnotationTableCell::dateLabelFrameForString_font_bounds_minY_writingDirection(text, font, bounds, minY, writingDirection);
    // The whole origin is replaced, so minY does not decide where the date lands. With bounds from
    // 0 to 320 and a date 60 wide, x is 320 - 60 - 20 = 240, or 20 when writing runs right to
    // left.
    frame.origin = {isRightToLeft(writingDirection) ? bounds.origin.x + 20 : bounds.origin.x + bounds.size.width - frame.size.width - 20,
                    41};
    return frame;
}

GFRect FLTOCPointAnnotationTableCell::ribbonFrameForBounds_size_pageLabelFrame(GFRect bounds, GFSize size, GFRect) const {
    // With no padding the ribbon touches the edge where reading starts: in bounds 320 wide an
    // 8-point ribbon gets x 0, or 312 from right to left.
    const GFFloat x = isRightToLeft(writingDirection()) ? bounds.origin.x + bounds.size.width - ribbonPageLabelPadding() - size.width
                                                        : bounds.origin.x + ribbonPageLabelPadding();
    return {{x, 43}, size};
}

GFRect FLTOCPointAnnotationTableCell::chapterTitleFrameForString_font_bounds_pageLabelFrame(std::string_view text, const UXFont* font,
                                                                                           GFRect bounds, GFRect page) const {
    const bool rtl = isRightToLeft(writingDirection());
    const GFFloat x = rtl ? page.origin.x + page.size.width + 15 : bounds.origin.x;
    if (text.empty()) return {{x, page.origin.y}, {0, 0}};
    // A page label at x 280 in bounds from 0 leaves 280 - 0 - 15 = 265. From right to left, a
    // label 40 wide at the left of 320 also leaves 265, starting at 55. An empty page label takes
    // no room and no gap.
    const GFFloat width = page.size.width == 0 ? bounds.size.width
                          : rtl                ? bounds.size.width - 15 - page.size.width
                                               : page.origin.x - x - 15;
    const GFFloat line = font ? font->lineHeight() : 0;
    const GFSize size = flSizeForString_constrainedToSize_font_lineBreakMode(text, {width, line}, font, GFLineBreakMode::TruncatingMiddle);
    // The frame takes the whole free width, not the measured one, and a negative width becomes 0.
    // The height stops at one line, or at 1 point when there is no font.
    return {{x, page.origin.y}, {std::max<GFFloat>(0, width), std::ceil(std::min(size.height, std::max<GFFloat>(line, 1)))}};
}

void FLTOCPointAnnotationTableCell::layoutSubviewsNotEditingWithBounds(GFRect bounds) {
    UXLabel* page = pageLabel();
    GFRect pageFrame = pageLabelFrameForString_font_bounds_writingDirection(page->text(), page->font().get(), bounds, writingDirection());
    // Rounded up before anything else uses the frame, so the label and the title beside it work
    // from the same whole-point size.
    pageFrame.size = {std::ceil(pageFrame.size.width), std::ceil(pageFrame.size.height)};
    page->setFrame(pageFrame);
    // Made once per cell and kept through reuse. It is a child of the cell itself, so it is placed
    // in the same bounds that this method receives.
    if (!_ribbonImageView) {
        _ribbonImageView = UXImageView::makeWithImage(UXImage::imageNamed("fl_icon_bookmark"));
        _ribbonImageView->setAutoresizingMask(UXViewAutoresizingFlexibleLeftMargin | UXViewAutoresizingFlexibleBottomMargin);
        addSubview(_ribbonImageView.get());
    }
    _ribbonImageView->setFrame(ribbonFrameForBounds_size_pageLabelFrame(bounds, ribbonSize(), pageFrame));
    UXLabel* note = noteLabel();
    note->setFrame(chapterTitleFrameForString_font_bounds_pageLabelFrame(note->text(), note->font().get(), bounds, pageFrame));
    const GFFloat minY = std::max(note->frame().origin.y + note->frame().size.height, pageFrame.origin.y + pageFrame.size.height);
    UXLabel* date = dateLabel();
    date->setFrame(
        dateLabelFrameForString_font_bounds_minY_writingDirection(date->text(), date->font().get(), bounds, minY, writingDirection()));
}

void FLTOCPointAnnotationTableCell::layoutSubviewsEditingWithBounds(GFRect bounds) {
    // Only the title's width changes while editing; its x, y and height and the other views'
    // frames stay as the last normal layout left them.
    GFRect frame = noteLabel()->frame();
    frame.size.width = bounds.size.width;
    noteLabel()->setFrame(frame);
}

void FLTOCPointAnnotationTableCell::animatedTransitionToState(uint64_t state) {
    // The mask test binds tighter than the conditional, so the ribbon fades out exactly while the
    // delete confirmation bit is set.
    if (_ribbonImageView) _ribbonImageView->setAlpha(state & UXTableViewCellStateShowingDeleteConfirmationMask ? 0 : 1);
}

void FLTOCPointAnnotationTableCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<FLTOCAnnotationTableCell>(), OB_SEL("prepareForReuse"));
    // The view outlives reuse, so a row recycled with its delete confirmation open would otherwise
    // come back with an invisible ribbon.
    if (_ribbonImageView) _ribbonImageView->setAlpha(1);
}

void FLTOCPointAnnotationTableCell::obRegister(OBRegistry& r) {
    using C = FLTOCPointAnnotationTableCell;
    r.def<C, FLTOCAnnotationTableCell>("FLTOCPointAnnotationTableCell")
        .ivar("_ribbonImageView", &C::_ribbonImageView)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse);
}
