#pragma once
// A target of a given size: what standalone layout, the layout tool and callers
// without a canvas lay text into. Its columns come from the metrics it is given
// (one column by default); it can name the target before it, for widows and lists,
// and the layouts of attached drawables by attachment.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTarget.h"

#include <map>
#include <vector>

class OBRegistry;

class RVWPBoxTarget : public OBObject, public RVWPLayoutTarget {
public:
    static Ref<RVWPBoxTarget> makeWithSize(GFSize size);

    RVWPColumnMetrics* columnMetricsForCharIndex_outRange(uint64_t index, OBRange* outRange) override;
    void setColumnMetrics(OBObject* metrics);  // an object that is RVWPColumnMetrics
    std::vector<Ref<RVWPColumn>> columns() override { return _columns; }
    void setColumns(std::vector<Ref<RVWPColumn>> columns) override { _columns = std::move(columns); }

    GFSize minSize() override { return _minSize; }
    GFSize maxSize() override { return _maxSize; }
    GFSize currentSize() override { return _maxSize; }
    void setMinSize(GFSize size) { _minSize = size; }
    void setMaxSize(GFSize size) { _maxSize = size; }
    uint32_t autosizeFlags() override { return _autosizeFlags; }
    void setAutosizeFlags(uint32_t flags) { _autosizeFlags = flags; }
    int32_t verticalAlignment() override { return _verticalAlignment; }
    void setVerticalAlignment(int32_t alignment) { _verticalAlignment = alignment; }
    bool isLastTarget() override { return _isLast; }
    void setIsLastTarget(bool last) { _isLast = last; }

    // The target before this one: its last column stands for it. Held weakly: whoever lays the
    // targets out keeps them, and a long chain is never freed one target inside the next.
    void setPreviousTarget(RVWPBoxTarget* previous) { _previous = Weak<RVWPBoxTarget>(previous); }
    RVWPOffscreenColumn* previousTargetLastColumn() override;

    void setLayoutForDrawable(const RVWPDrawableAttachment* drawable, OBObject* layout);
    RVWPAttachmentLayout* layoutForInlineDrawable(RVWPDrawableAttachment* drawable) override;
    RVWPAttachmentLayout* validatedLayoutForAnchoredDrawable(RVWPDrawableAttachment* drawable) override;

    // The union of the columns' ranges; the invalid range without columns.
    OBRange columnRange() const;

    static void obRegister(OBRegistry&);

protected:
    explicit RVWPBoxTarget(GFSize size) : _minSize(size), _maxSize(size) {}

private:
    RVWPAttachmentLayout* layoutFor(const RVWPDrawableAttachment* drawable);

    GFSize _minSize, _maxSize;
    uint32_t _autosizeFlags = 0;
    int32_t _verticalAlignment = 0;
    bool _isLast = false;
    Ref<OBObject> _metrics;
    std::vector<Ref<RVWPColumn>> _columns;
    Weak<RVWPBoxTarget> _previous;
    std::map<const RVWPDrawableAttachment*, Ref<OBObject>> _layouts;
};
