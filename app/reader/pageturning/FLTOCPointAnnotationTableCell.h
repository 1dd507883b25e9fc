#pragma once
// The bookmark row: the page label, a ribbon, the chapter title on one line and
// the date.

#include "FLTOCAnnotationTableCell.h"

class FLTOCPointAnnotationTableCell : public FLTOCAnnotationTableCell {
public:
    static Ref<FLTOCPointAnnotationTableCell> make(std::string reuseIdentifier) {
        return makeCell<FLTOCPointAnnotationTableCell>(std::move(reuseIdentifier));
    }
    FLTOCPointAnnotationTableCell() = default;

    static GFSize ribbonSize() { return {8, 13}; }
    static GFFloat ribbonPageLabelPadding() { return 0; }
    // As the base's, at y 15.
    static GFRect pageLabelFrameForString_font_bounds_writingDirection(std::string_view text, const UXFont* font, GFRect bounds,
                                                                       int64_t writingDirection);
    // The base's size at y 41, 20 points in from the date's edge.
    static GFRect dateLabelFrameForString_font_bounds_minY_writingDirection(std::string_view text, const UXFont* font,
                                                                            GFRect bounds, GFFloat minY, int64_t writingDirection);
    GFRect ribbonFrameForBounds_size_pageLabelFrame(GFRect bounds, GFSize size, GFRect pageLabelFrame) const;
    // Beside the page label, 15 points from it, one line high; nothing for no title.
    GFRect chapterTitleFrameForString_font_bounds_pageLabelFrame(std::string_view text, const UXFont* font, GFRect bounds,
                                                                 GFRect pageLabelFrame) const;
    UXImageView* ribbonImageView() const noexcept { return _ribbonImageView.get(); }

    static void obRegister(OBRegistry&);

protected:
    void layoutSubviewsNotEditingWithBounds(GFRect bounds) override;
    void layoutSubviewsEditingWithBounds(GFRect bounds) override;
    void animatedTransitionToState(uint64_t state) override;

private:
    void impl_prepareForReuse();

    Ref<UXImageView> _ribbonImageView;
};
