#pragma once
// The note row: the page label, the highlighted text in its colour (two lines at
// most), the note (three at most) and the date.

#include "FLTOCAnnotationTableCell.h"

#include "app/reader/annotations/views/DXHighlightedTextLabel.h"

class DXAnnotation;
class DXHighlightedTextLabel;

class FLTOCRangeAnnotationTableCell : public FLTOCAnnotationTableCell {
public:
    static Ref<FLTOCRangeAnnotationTableCell> make(std::string reuseIdentifier) {
        return makeCell<FLTOCRangeAnnotationTableCell>(std::move(reuseIdentifier));
    }
    FLTOCRangeAnnotationTableCell() = default;

    static GFFloat pageNumberAndHighlightedTextFontSize() { return pageNumberFontSize(); }
    // Below the lowest label: 19 points on a tablet, 15 on a phone.
    static GFFloat bottomPadding();
    // At the page label's top, beside it 15 points off, as high as two lines of the text.
    static GFRect highlightedTextFrameForAnnotation_font_bounds_pageLabelFrame_writingDirection(DXAnnotation* annotation,
                                                                                               const UXFont* font, GFRect bounds,
                                                                                               GFRect pageLabelFrame,
                                                                                               int64_t writingDirection);
    // 15 points under the highlighted text, three lines at most; nothing for a blank note.
    static GFRect noteTextFrameForString_font_bounds_highlightedTextFrame_pageLabelFrame(std::string_view note, const UXFont* font,
                                                                                        GFRect bounds, GFRect highlighted,
                                                                                        GFRect pageLabelFrame);
    // The base's, 5 points lower.
    static GFRect dateLabelFrameForString_font_bounds_minY_writingDirection(std::string_view text, const UXFont* font,
                                                                            GFRect bounds, GFFloat minY, int64_t writingDirection);
    // The row's height for that content: its frames' union with the 67-point row, plus the padding.
    static GFFloat heightForAnnotation_pageTitle_note_date_width(DXAnnotation* annotation, std::string_view pageTitle,
                                                                 std::string_view note, std::string_view date, GFFloat width,
                                                                 const UXFont* textFont, const UXFont* noteFont, const UXFont* dateFont,
                                                                 int64_t writingDirection);

    DXHighlightedTextLabel* highlightedTextLabel();
    void setTheme(VXTheme* theme) override;

    static void obRegister(OBRegistry&);

protected:
    void layoutSubviewsNotEditingWithBounds(GFRect bounds) override;
    void layoutSubviewsEditingWithBounds(GFRect bounds) override;

private:
    void impl_prepareForReuse();

    Ref<DXHighlightedTextLabel> _highlightedTextLabel;
};
