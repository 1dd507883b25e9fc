/*
 * Answers a text layout's questions about a target from what was set on it beforehand: metrics,
 * columns, the previous target and the layouts of drawables. Metrics and drawable layouts are held
 * as OBObject references, which keep them alive, and are cast to the wanted type on each read. The
 * setters test that type first, so an object that cannot answer is never stored.
 */
#include "RVWPBoxTarget.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/textlayout/RVWPAttachmentLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnMetrics.h"

OB_REGISTERS(RVWPBoxTarget);

Ref<RVWPBoxTarget> RVWPBoxTarget::makeWithSize(GFSize size) { return adopt(new RVWPBoxTarget(size)); }

// One metrics object serves the whole text, so the index is ignored and outRange is left as the
// caller set it. The result is null until metrics are set.
RVWPColumnMetrics* RVWPBoxTarget::columnMetricsForCharIndex_outRange(uint64_t, OBRange*) {
    return dynamic_cast<RVWPColumnMetrics*>(_metrics.get());
}

void RVWPBoxTarget::setColumnMetrics(OBObject* metrics) {
    // Null or an object of another type clears the metrics; the earlier ones are not kept.
    _metrics = dynamic_cast<RVWPColumnMetrics*>(metrics) ? Ref<OBObject>(metrics) : nullptr;
}

RVWPOffscreenColumn* RVWPBoxTarget::previousTargetLastColumn() {
    // The lock holds the previous target for the length of this call, so it cannot be freed while
    // its columns are read.
    Ref<RVWPBoxTarget> previous = _previous.lock();
    if (!previous || previous->_columns.empty()) return nullptr;
    return previous->_columns.back().get();  // the column lives with the target its owner keeps
}

void RVWPBoxTarget::setLayoutForDrawable(const RVWPDrawableAttachment* drawable, OBObject* layout) {
    // Unlike setColumnMetrics, a null or unsuitable layout leaves the earlier entry in place. The
    // key is the drawable's bare address, which the map does not keep alive, so an entry is
    // meaningful only while that drawable exists.
    if (dynamic_cast<RVWPAttachmentLayout*>(layout)) _layouts[drawable] = Ref<OBObject>(layout);
}

RVWPAttachmentLayout* RVWPBoxTarget::layoutFor(const RVWPDrawableAttachment* drawable) {
    auto it = _layouts.find(drawable);
    return it == _layouts.end() ? nullptr : dynamic_cast<RVWPAttachmentLayout*>(it->second.get());
}

RVWPAttachmentLayout* RVWPBoxTarget::layoutForInlineDrawable(RVWPDrawableAttachment* drawable) { return layoutFor(drawable); }

RVWPAttachmentLayout* RVWPBoxTarget::validatedLayoutForAnchoredDrawable(RVWPDrawableAttachment* drawable) {
    return layoutFor(drawable);
}

OBRange RVWPBoxTarget::columnRange() const {
    if (_columns.empty()) return OBInvalidRange;
    // Only the first and last columns are read, so the columns must be in text order for this to
    // be their union: ranges 0 to 10 and 10 to 25 give location 0 and length 25.
    const uint64_t start = _columns.front()->range().location, end = _columns.back()->range().end();
    return {start, end - start};
}

void RVWPBoxTarget::obRegister(OBRegistry& r) {
    r.def<RVWPBoxTarget, OBObject>("RVWPBoxTarget")
        .factory({})
        .adopts("RVWPLayoutTarget")
        .exposed("columnRange", &RVWPBoxTarget::columnRange)
        .exposed("isLastTarget", &RVWPBoxTarget::isLastTarget);
}
