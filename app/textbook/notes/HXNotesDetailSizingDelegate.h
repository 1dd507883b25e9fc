#pragma once
// "HXNotesDetailSizingDelegate": the metrics, in points, by which the notes rows, headers and drawings are laid
// out. The notes screen answers them; they change with its size class.

#include "platform/draw/GFGeometry.h"

#include <cstdint>

class HXNotesDetailSizingDelegate {
public:
    virtual ~HXNotesDetailSizingDelegate() = default;
    virtual GFFloat marginAboveNote() = 0;
    virtual GFFloat rightMargin() = 0;
    virtual GFFloat marginAboveSeparator() = 0;
    virtual GFFloat highlightColorBarDescent() = 0;
    virtual GFFloat sectionTitleHeight() = 0;
    virtual GFFloat chapterTitleHeightForAllChapters() = 0;
    virtual GFFloat sectionTitleHeightForAllChapters() = 0;
    virtual GFFloat highlightEditingWidthAdjustment() = 0;
    virtual GFFloat highlightLeftInset() = 0;
    virtual GFFloat highlightRightInset() = 0;
    virtual GFFloat firstNoteBelowSectionAdjustment() = 0;
    virtual GFFloat cellMargin() = 0;
    virtual GFFloat activityIndicatorCellHeight() = 0;
    virtual int64_t maxLines() = 0;
    virtual int64_t maxNoteLabelLines() = 0;
    virtual GFFloat noteLabelHorizontalInset() = 0;
    virtual GFFloat colorBarHorizontalInset() = 0;
    virtual GFFloat dateLabelHorizontalInset() = 0;
};
