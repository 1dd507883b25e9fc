/*
 * Styles and measures the labels that annotation rows share, and leaves their final arrangement to
 * two hooks that subclasses override, one for editing and one for the normal state. The labels are
 * made on first use, so a theme or direction change may be what adds them to the content view. The
 * frame functions are static and use only their arguments and the application's layout direction.
 * Overridden runtime methods send to the contents row first, or around its layout, and then apply
 * this row's own changes.
 */
#include "FLTOCAnnotationTableCell.h"

#include "UXLabel+FLTOCLabel.h"

#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXFont.h"

#include <cmath>

OB_REGISTERS(FLTOCAnnotationTableCell);

// Either sign is enough: a writing direction of 1 or an application laid out right to left. A row
// of another direction is therefore still mirrored in a right-to-left application. Without an
// application object the argument alone decides.
bool FLTOCAnnotationTableCell::isRightToLeft(int64_t writingDirection) {
    UXApplication* app = UXApplication::sharedApplication();
    return writingDirection == 1 ||
           (app && app->userInterfaceLayoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft);
}

GFRect FLTOCAnnotationTableCell::pageLabelFrameForString_font_bounds_writingDirection(std::string_view text, const UXFont* font,
                                                                                    GFRect bounds, int64_t writingDirection) {
    GFSize size = flSizeForString_font(text.empty() ? std::string_view(" ") : text, font);
    // Rounded up before x is worked out, so the right edge stays on the bounds: a width of 31.2
    // becomes 32, and in bounds from 16 to 316 the label starts at 284.
    size = {std::ceil(size.width), std::ceil(size.height)};
    const GFFloat x = isRightToLeft(writingDirection) ? bounds.origin.x : bounds.origin.x + bounds.size.width - size.width;
    return {{x, 16}, size};
}

GFRect FLTOCAnnotationTableCell::dateLabelFrameForString_font_bounds_minY_writingDirection(std::string_view text, const UXFont* font,
                                                                                         GFRect bounds, GFFloat minY,
                                                                                         int64_t writingDirection) {
    // The descender is negative, so subtracting it gives the full height. With ascender 13,
    // descender -3 and minY 40 the rise is 3.2 and y is floor(46.2) = 46; without a font it is 43.
    const float rise = font ? float(font->ascender() - font->descender()) * 0.2f : 0;
    const GFFloat y = std::floor(float(minY) + 3 + rise);
    GFSize size = flSizeForString_font(text, font);
    size = {std::ceil(size.width), std::ceil(size.height)};
    const GFFloat x = isRightToLeft(writingDirection) ? bounds.origin.x : bounds.origin.x + bounds.size.width - size.width;
    return {{x, y}, size};
}

UXLabel* FLTOCAnnotationTableCell::dateLabel() {
    if (!_dateLabel) {
        _dateLabel = UXLabel::make();
        // Uses the direction at the moment the label is made; setWritingDirection brings it up to
        // date later. The date keeps to the page label's edge and the note to the opposite one.
        _dateLabel->setTextAlignment(isRightToLeft(writingDirection()) ? UXTextAlignmentLeft : UXTextAlignmentRight);
        _dateLabel->setOpaque(false);
        contentView()->addSubview(_dateLabel.get());
    }
    return _dateLabel.get();
}

UXLabel* FLTOCAnnotationTableCell::noteLabel() {
    if (!_noteLabel) {
        _noteLabel = UXLabel::make();
        _noteLabel->setNumberOfLines(3);
        // A label made before the row has a theme gets its colour later, from setTheme.
        if (theme()) _noteLabel->setTextColor(theme()->contentTextColor());
        _noteLabel->setTextAlignment(isRightToLeft(writingDirection()) ? UXTextAlignmentRight : UXTextAlignmentLeft);
        _noteLabel->setOpaque(false);
        contentView()->addSubview(_noteLabel.get());
    }
    return _noteLabel.get();
}

void FLTOCAnnotationTableCell::setTheme(VXTheme* theme) {
    FLTOCTableViewCell::setTheme(theme);
    // Makes the note label if the row has none yet. A null theme leaves the last colour in place.
    if (theme) noteLabel()->setTextColor(theme->contentTextColor());
}

void FLTOCAnnotationTableCell::setWritingDirection(int64_t direction) {
    // Returns before the label getters are reached, so setting the same direction again does not
    // create labels.
    if (direction == writingDirection()) return;
    FLTOCTableViewCell::setWritingDirection(direction);
    const bool rtl = isRightToLeft(direction);
    dateLabel()->setTextAlignment(rtl ? UXTextAlignmentLeft : UXTextAlignmentRight);
    noteLabel()->setTextAlignment(rtl ? UXTextAlignmentRight : UXTextAlignmentLeft);
}

GFRect FLTOCAnnotationTableCell::labelBounds() const {
    const GFRect b = contentView()->bounds();
    const GFEdgeInsets insets = contentInsets();
    // The width stops at zero: a content view 100 wide with insets of 60 on each side gives 0, not
    // -20.
    return {{b.origin.x + insets.left, b.origin.y}, {std::max<GFFloat>(0, b.size.width - insets.left - insets.right), b.size.height}};
}

void FLTOCAnnotationTableCell::impl_layoutSubviews() {
    // The contents row's layout would place the page label its own way: this row keeps its own.
    const GFRect page = pageLabel()->frame();
    obSendSuper<void>(this, obClassOf<FLTOCTableViewCell>(), OB_SEL("layoutSubviews"));
    pageLabel()->setFrame(page);
    // The hooks run last, so frames set by a subclass win over both the contents row's layout and
    // the restored page label.
    if (isEditing()) layoutSubviewsEditingWithBounds(labelBounds());
    else layoutSubviewsNotEditingWithBounds(labelBounds());
}

void FLTOCAnnotationTableCell::impl_willTransitionToState(uint64_t state) {
    obSendSuper<void>(this, obClassOf<FLTOCTableViewCell>(), OB_SEL("willTransitionToState:"), state);
    // The state is a set of flags, and the delete button can show together with editing, so the
    // bit is tested rather than the whole value. Any state without it brings the labels back to
    // full alpha.
    const bool confirming = (state & UXTableViewCellStateShowingDeleteConfirmationMask) != 0;
    UXView::animateWithDuration_animations(0.25, [this, confirming, state] {
        pageLabel()->setAlpha(confirming ? 0 : 1);
        dateLabel()->setAlpha(confirming ? 0 : 1);
        animatedTransitionToState(state);
    });
}

void FLTOCAnnotationTableCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<FLTOCTableViewCell>(), OB_SEL("prepareForReuse"));
    // A row can be recycled while its delete button is showing and the date is faded to 0, so
    // editing ends without animation and the date becomes visible again for the next entry.
    setEditing_animated(false, false);
    dateLabel()->setText("");
    dateLabel()->setAlpha(1);
}

void FLTOCAnnotationTableCell::obRegister(OBRegistry& r) {
    using C = FLTOCAnnotationTableCell;
    r.def<C, FLTOCTableViewCell>("FLTOCAnnotationTableCell")
        .ivar("_dateLabel", &C::_dateLabel)
        .ivar("_noteLabel", &C::_noteLabel)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("willTransitionToState:", &C::impl_willTransitionToState)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .exposed("dateLabel", &C::dateLabel)
        .exposed("noteLabel", &C::noteLabel);
}
