#pragma once
// One laid-out line of a text rep for text imaging: the caret metrics at its
// first character (selection rect, baseline, ascent, descent, x-height).

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

class OBRegistry;

class HXWPRepLine : public OBObject {
public:
    // "lineWithLineMetrics:"
    static Ref<HXWPRepLine> lineWithLineMetrics(const RVWPLineMetrics& metrics) { return adopt(new HXWPRepLine(metrics)); }
    const RVWPLineMetrics& lineMetrics() const noexcept { return _metrics; }

    static void obRegister(OBRegistry&);

private:
    explicit HXWPRepLine(const RVWPLineMetrics& metrics) : _metrics(metrics) {}
    RVWPLineMetrics _metrics;
};
