#pragma once
// The common row of the bookmark and note lists: a page label, a date label and
// a note label over the contents row. Its class operations place the labels,
// so a list measures a row without making it; the page label and date fade
// while the row shows its delete button.

#include "FLTOCTableViewCell.h"

class FLTOCAnnotationTableCell : public FLTOCTableViewCell {
public:
    FLTOCAnnotationTableCell() = default;

    static GFFloat titleFontSize() { return 17; }
    static GFFloat dateFontSize() { return 14; }
    static GFFloat pageNumberFontSize() { return 17; }
    static bool isRightToLeft(int64_t writingDirection);

    // The string's size (a space for none), rounded up, at y 16 against the right edge (left for right to left).
    static GFRect pageLabelFrameForString_font_bounds_writingDirection(std::string_view text, const UXFont* font, GFRect bounds,
                                                                       int64_t writingDirection);
    // Just below minY, by a fifth of the font's height, against the same edge.
    static GFRect dateLabelFrameForString_font_bounds_minY_writingDirection(std::string_view text, const UXFont* font,
                                                                            GFRect bounds, GFFloat minY, int64_t writingDirection);

    UXLabel* dateLabel();
    UXLabel* noteLabel();
    void setTheme(VXTheme* theme) override;
    void setWritingDirection(int64_t direction) override;

    static void obRegister(OBRegistry&);

protected:
    // The rows' own placements, with the content view's bounds narrowed by the side insets.
    virtual void layoutSubviewsNotEditingWithBounds(GFRect) {}
    virtual void layoutSubviewsEditingWithBounds(GFRect) {}
    // Inside the delete button's fade: the bookmark's ribbon goes with the labels.
    virtual void animatedTransitionToState(uint64_t) {}
    GFRect labelBounds() const;

private:
    void impl_layoutSubviews();
    void impl_willTransitionToState(uint64_t state);
    void impl_prepareForReuse();

    Ref<UXLabel> _dateLabel, _noteLabel;
};
