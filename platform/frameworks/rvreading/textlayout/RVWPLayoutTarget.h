#pragma once
// What the text layout manager fills with lines: a body box of a page, a
// caption, a text box. The target answers its size, its columns' metrics and its
// neighbours (the previous target's last column and numbering, for widows and
// lists); the manager gives it columns. Coordinates are the target's own, y down.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class RVWPAttachmentLayout;
class RVWPColumn;
class RVWPColumnMetrics;
class RVWPDrawableAttachment;
class RVWPOffscreenColumn;
class RVWPStyleProvider;
class RVWPTopicNumberHints;

// Autosize flags: the height or the width grows with the text up to the maximum size.
enum RVWPAutosizeFlags : uint32_t {
    RVWPAutosizeHeight = 1,
    RVWPAutosizeWidth = 4,
};

class RVWPLayoutTarget {
public:
    virtual ~RVWPLayoutTarget() = default;

    // "columnMetricsForCharIndex:outRange:"
    virtual RVWPColumnMetrics* columnMetricsForCharIndex_outRange(uint64_t index, OBRange* outRange) = 0;
    virtual std::vector<Ref<RVWPColumn>> columns() = 0;
    virtual void setColumns(std::vector<Ref<RVWPColumn>> columns) = 0;

    virtual GFSize minSize() = 0;
    virtual GFSize maxSize() = 0;
    virtual GFSize currentSize() { return maxSize(); }
    virtual GFPoint position() { return {}; }
    virtual GFPoint anchorPoint() { return {}; }
    virtual uint32_t autosizeFlags() { return 0; }
    virtual int32_t verticalAlignment() { return 0; }
    virtual bool isLastTarget() { return false; }
    virtual bool wantsLineFragments() { return true; }
    virtual bool textIsVertical() { return false; }
    virtual uint64_t pageNumber() { return 0; }
    virtual uint64_t pageCount() { return 0; }
    virtual bool layoutIsValid() { return !columns().empty(); }
    virtual double maxAnchorY() { return position().y + maxSize().height; }

    // Neighbours: none for a lone target.
    virtual RVWPOffscreenColumn* previousTargetLastColumn() { return nullptr; }
    virtual RVWPTopicNumberHints* previousTargetTopicNumbers() { return nullptr; }
    virtual RVWPOffscreenColumn* nextTargetFirstColumn() { return nullptr; }
    virtual RVWPTopicNumberHints* nextTargetTopicNumbers() { return nullptr; }

    // Attachments: the layouts that size and place drawables; none when the target has none.
    virtual RVWPAttachmentLayout* layoutForInlineDrawable(RVWPDrawableAttachment* drawable) {
        (void)drawable;
        return nullptr;
    }
    virtual RVWPAttachmentLayout* validatedLayoutForAnchoredDrawable(RVWPDrawableAttachment* drawable) {
        (void)drawable;
        return nullptr;
    }

    // Attachment layouts the target keeps (the canvas's layouts; none here by default).
    virtual std::vector<Ref<OBObject>> currentInlineDrawableLayouts() { return {}; }
    virtual std::vector<Ref<OBObject>> currentAnchoredDrawableLayouts() { return {}; }
    virtual void addAttachmentLayout(OBObject* layout) { (void)layout; }
    virtual std::vector<Ref<OBObject>> anchoredDrawablesForRelayout() { return {}; }
    virtual void setAnchoredDrawablesForRelayout(std::vector<Ref<OBObject>> drawables) { (void)drawables; }
    virtual OBObject* parentLayoutForInlineAttachments() { return nullptr; }
    virtual bool shouldPositionAttachmentsIteratively() { return false; }
    virtual uint64_t iterativeAttachmentPositioningMaxPassCount() { return 0; }
    virtual bool siblingTargetIsManipulatingDrawable(OBObject* drawable) {
        (void)drawable;
        return false;
    }
    virtual bool isLayoutOffscreen() { return true; }
    virtual OBObject* canvas() { return nullptr; }
    // Footnotes are not laid out: no measurer, no marks.
    virtual OBObject* footnoteHeightMeasurer() { return nullptr; }
    virtual OBObject* footnoteMarkProvider() { return nullptr; }
    virtual OBObject* nextTargetFirstChildHint() { return nullptr; }
    virtual int32_t naturalAlignment() { return 0; }
    virtual int32_t naturalDirection() { return 0; }

    // "expandedRangeForLayoutRange:styleProvider:": a range laid out alone may need text around it
    // (a drop cap's paragraph start); the range itself by default.
    virtual OBRange expandedRangeForLayoutRange_styleProvider(OBRange range, RVWPStyleProvider* provider) {
        (void)provider;
        return range;
    }
    virtual void setNeedsDisplayInTargetRect(GFRect rect) { (void)rect; }
    virtual GFRect targetRectForCanvasRect(GFRect rect) { return rect; }
    virtual GFPoint layoutPositionFromAnchoredAttachmentPosition(GFPoint point) { return point; }
    virtual GFPoint anchoredAttachmentPositionFromLayoutPosition(GFPoint point) { return point; }
};
