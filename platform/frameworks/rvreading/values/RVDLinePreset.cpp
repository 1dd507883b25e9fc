/*
 * Bundles a stroke with up to two line-end marks and hands the same objects back through its
 * getters. The factory insists on the stroke only; a null head or tail is kept as it is and means
 * no mark at that end.
 */
#include "RVDLinePreset.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"

OB_REGISTERS(RVDLinePreset);

RVDLinePreset::RVDLinePreset(RVDStroke* stroke, RVDLineEnd* head, RVDLineEnd* tail) : _stroke(stroke), _head(head), _tail(tail) {}
// Defined here and not in the header, where the stroke and line-end types are only declared:
// releasing the members needs the full types.
RVDLinePreset::~RVDLinePreset() = default;

Ref<RVDLinePreset> RVDLinePreset::linePresetWithStroke_headLineEnd_tailLineEnd(RVDStroke* stroke, RVDLineEnd* head,
                                                                               RVDLineEnd* tail) {
    return stroke ? adopt(new RVDLinePreset(stroke, head, tail)) : nullptr;
}

Ref<RVDStroke> RVDLinePreset::stroke() const { return _stroke; }
Ref<RVDLineEnd> RVDLinePreset::headLineEnd() const { return _head; }
Ref<RVDLineEnd> RVDLinePreset::tailLineEnd() const { return _tail; }

void RVDLinePreset::obRegister(OBRegistry& r) {
    r.def<RVDLinePreset, OBObject>("RVDLinePreset")
        .classMethod("linePresetWithStroke:headLineEnd:tailLineEnd:", &RVDLinePreset::linePresetWithStroke_headLineEnd_tailLineEnd)
        .exposed("stroke", &RVDLinePreset::stroke)
        .exposed("headLineEnd", &RVDLinePreset::headLineEnd)
        .exposed("tailLineEnd", &RVDLinePreset::tailLineEnd);
}
