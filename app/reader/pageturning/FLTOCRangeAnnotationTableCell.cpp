/*
 * Stacks a row from top to bottom, each frame worked out from the ones before it: page label,
 * highlighted text beside it, note below, date last. The frame functions are static and are shared
 * by the layout pass and by the height calculation, which needs no cell. A change to one of them
 * therefore moves both the views and the row height. The highlighted text's label is made on
 * demand and thrown away at reuse, while the other labels come from the parent class.
 */
#include "FLTOCRangeAnnotationTableCell.h"

#include "UXLabel+FLTOCLabel.h"

#include "app/reader/annotations/views/DXHighlightedTextLabel.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>

OB_REGISTERS(FLTOCRangeAnnotationTableCell);

namespace {
// An empty text counts as blank, since the test holds for a range without elements. The characters
// are taken as unsigned because isspace is undefined for negative values.
bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Gives the smallest rectangle around both: 320 by 67 at the origin joined with 100 by 30 at y 80
// gives 320 by 110. A rectangle of zero size still counts by its position.
GFRect unite(GFRect a, GFRect b) {
    const GFFloat x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    const GFFloat x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const GFFloat y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}
}  // namespace

GFFloat FLTOCRangeAnnotationTableCell::bottomPadding() {
    return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPhone ? 15 : 19;
}

GFRect FLTOCRangeAnnotationTableCell::highlightedTextFrameForAnnotation_font_bounds_pageLabelFrame_writingDirection(
    DXAnnotation* annotation, const UXFont* font, GFRect bounds, GFRect page, int64_t writingDirection) {
    const bool rtl = isRightToLeft(writingDirection);
    // From left to right, a page label at x 270 in bounds from 0 leaves 270 - 0 - 15 = 255. From
    // right to left, a label from 0 to 40 in bounds of 320 leaves 320 - 40 - 15 = 265, and the
    // text then starts at 55. Without a page label the text gets the full width.
    const GFFloat width = page.size.width == 0 ? bounds.size.width
                          : rtl                ? bounds.size.width - (page.origin.x + page.size.width) - 15
                                               : page.origin.x - bounds.origin.x - 15;
    // Without an annotation the height is 0, so the text's bottom equals the page label's top and
    // a note starts 15 points below that.
    const GFFloat height =
        annotation ? DXHighlightedTextLabel::sizeForAnnotation_font_width_numberOfLines(annotation, font, width, 2).height : 0;
    const GFFloat x = rtl ? bounds.origin.x + bounds.size.width - width : bounds.origin.x;
    return {{x, page.origin.y}, {std::max<GFFloat>(0, width), height}};
}

GFRect FLTOCRangeAnnotationTableCell::noteTextFrameForString_font_bounds_highlightedTextFrame_pageLabelFrame(
    std::string_view note, const UXFont* font, GFRect bounds, GFRect highlighted, GFRect page) {
    const GFFloat highlightedBottom = highlighted.origin.y + highlighted.size.height;
    // The 15-point gap is left out for a blank note, so the empty frame does not push the date
    // down.
    if (isBlank(note)) return {{bounds.origin.x, highlightedBottom}, {0, 0}};
    // When the highlighted text ends above the page label's bottom, the note keeps the text's
    // narrower width so as not to run under the label. With a label from 15 to 35, a text ending
    // at 30 gives the narrow width and one ending at 55 the full width.
    const GFFloat width = highlightedBottom < page.origin.y + page.size.height ? highlighted.size.width : bounds.size.width;
    const GFFloat lines = font ? font->lineHeight() * 3 : 0;
    const GFSize size = flSizeForString_constrainedToSize_font_lineBreakMode(note, {width, lines}, font, GFLineBreakMode::TruncatingTail);
    // The measured height is capped at three line heights; without a font both are limited to 0.
    return {{bounds.origin.x, highlightedBottom + 15}, {width, std::ceil(std::min(size.height, lines))}};
}

GFRect FLTOCRangeAnnotationTableCell::dateLabelFrameForString_font_bounds_minY_writingDirection(std::string_view text,
                                                                                              const UXFont* font, GFRect bounds,
                                                                                              GFFloat minY, int64_t writingDirection) {
    GFRect frame =
        FLTOCAnnotationTableCell::dateLabelFrameForString_font_bounds_minY_writingDirection(text, font, bounds, minY, writingDirection);
    frame.origin.y += 5;
    return frame;
}

GFFloat FLTOCRangeAnnotationTableCell::heightForAnnotation_pageTitle_note_date_width(
    DXAnnotation* annotation, std::string_view pageTitle, std::string_view note, std::string_view date, GFFloat width,
    const UXFont* textFont, const UXFont* noteFont, const UXFont* dateFont, int64_t writingDirection) {
    // Only the width matters to the labels; the 67 is the least height that enters the union
    // below.
    const GFRect bounds{{0, 0}, {width, 67}};
    const GFRect page = pageLabelFrameForString_font_bounds_writingDirection(pageTitle, textFont, bounds, writingDirection);
    const GFRect text =
        highlightedTextFrameForAnnotation_font_bounds_pageLabelFrame_writingDirection(annotation, textFont, bounds, page, writingDirection);
    const GFRect noteFrame = noteTextFrameForString_font_bounds_highlightedTextFrame_pageLabelFrame(note, noteFont, bounds, text, page);
    // The date must clear both columns, so it starts from whichever ends lower, the note or the
    // page label.
    const GFFloat minY = std::max(noteFrame.origin.y + noteFrame.size.height, page.origin.y + page.size.height);
    const GFRect dateFrame = dateLabelFrameForString_font_bounds_minY_writingDirection(date, dateFont, bounds, minY, writingDirection);
    const GFRect all = unite(unite(unite(unite(bounds, page), text), noteFrame), dateFrame);
    // The union already holds the 67-point bounds, so the smallest result is 82 on a phone and 86
    // elsewhere. Content that reaches down to 120 gives 135 on a phone.
    return std::max<GFFloat>(67, std::ceil(all.size.height + bottomPadding()));
}

DXHighlightedTextLabel* FLTOCRangeAnnotationTableCell::highlightedTextLabel() {
    // The first call makes the label with the theme the cell has by then. The cell owns it, and
    // reuse lets it go, so a pointer from here must not be kept past prepareForReuse.
    if (!_highlightedTextLabel) {
        _highlightedTextLabel = DXHighlightedTextLabel::initWithFrame_generateHighlight_generateHighlightAsynchronously(GFRectZero, true, false);
        _highlightedTextLabel->setTheme(theme());
        _highlightedTextLabel->setNumberOfLines(2);
        _highlightedTextLabel->setOpaque(false);
        contentView()->addSubview(_highlightedTextLabel.get());
    }
    return _highlightedTextLabel.get();
}

void FLTOCRangeAnnotationTableCell::setTheme(VXTheme* theme) {
    FLTOCAnnotationTableCell::setTheme(theme);
    // A label that does not exist yet is not made for this: it picks up the stored theme when it
    // is created.
    if (_highlightedTextLabel) _highlightedTextLabel->setTheme(theme);
}

void FLTOCRangeAnnotationTableCell::layoutSubviewsNotEditingWithBounds(GFRect bounds) {
    UXLabel* page = pageLabel();
    const GFRect pageFrame =
        pageLabelFrameForString_font_bounds_writingDirection(page->text(), page->font().get(), bounds, writingDirection());
    page->setFrame(pageFrame);
    DXHighlightedTextLabel* text = highlightedTextLabel();
    const GFRect textFrame = highlightedTextFrameForAnnotation_font_bounds_pageLabelFrame_writingDirection(
        text->annotation(), text->font().get(), bounds, pageFrame, writingDirection());
    text->setFrame(textFrame);
    // The label is told the width of its frame, so this has to follow every change to the frame
    // made here.
    text->setFullLineWidth(textFrame.size.width);
    UXLabel* note = noteLabel();
    note->setFrame(noteTextFrameForString_font_bounds_highlightedTextFrame_pageLabelFrame(note->text(), note->font().get(), bounds,
                                                                                        textFrame, pageFrame));
    const GFFloat minY = std::max(note->frame().origin.y + note->frame().size.height, textFrame.origin.y + textFrame.size.height) + 5;
    UXLabel* date = dateLabel();
    date->setFrame(
        dateLabelFrameForString_font_bounds_minY_writingDirection(date->text(), date->font().get(), bounds, minY, writingDirection()));
}

void FLTOCRangeAnnotationTableCell::layoutSubviewsEditingWithBounds(GFRect bounds) {
    // The normal frames are the starting point; the changes below apply to the delete style alone,
    // and other editing styles keep the normal layout.
    layoutSubviewsNotEditingWithBounds(bounds);
    if (editingStyle() != UXTableViewCellEditingStyleDelete) return;
    DXHighlightedTextLabel* text = highlightedTextLabel();
    GFRect frame = text->frame();
    // The text spreads over the whole width, page label's column included. From right to left that
    // column is on the left, so the text's x moves there as well.
    frame.size.width = bounds.size.width;
    if (isRightToLeft(writingDirection())) frame.origin.x = pageLabel()->frame().origin.x;
    text->setFrame(frame);
    GFRect note = noteLabel()->frame();
    // The note may only shrink: its width is cut to the bounds and otherwise left alone.
    note.size.width = std::min(note.size.width, bounds.size.width);
    noteLabel()->setFrame(note);
}

void FLTOCRangeAnnotationTableCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<FLTOCAnnotationTableCell>(), OB_SEL("prepareForReuse"));
    // The label is dropped instead of emptied, so neither the annotation nor its drawn highlight
    // carries over to the next row. The next call to highlightedTextLabel() builds a new one.
    if (_highlightedTextLabel) _highlightedTextLabel->removeFromSuperview();
    _highlightedTextLabel = nullptr;
}

void FLTOCRangeAnnotationTableCell::obRegister(OBRegistry& r) {
    using C = FLTOCRangeAnnotationTableCell;
    r.def<C, FLTOCAnnotationTableCell>("FLTOCRangeAnnotationTableCell")
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .exposed("highlightedTextLabel", &C::highlightedTextLabel);
}
