#pragma once
// A line's look as one choice of the line presets: its stroke and the marks at
// its two ends (either may be none).

#include "platform/core/OBObject.h"

class OBRegistry;
class RVDLineEnd;
class RVDStroke;

class RVDLinePreset : public OBObject {
public:
    // "linePresetWithStroke:headLineEnd:tailLineEnd:"; null without a stroke.
    static Ref<RVDLinePreset> linePresetWithStroke_headLineEnd_tailLineEnd(RVDStroke* stroke, RVDLineEnd* head,
                                                                           RVDLineEnd* tail);
    ~RVDLinePreset() override;

    Ref<RVDStroke> stroke() const;        // "stroke"
    Ref<RVDLineEnd> headLineEnd() const;  // "headLineEnd"
    Ref<RVDLineEnd> tailLineEnd() const;  // "tailLineEnd"

    static void obRegister(OBRegistry&);

private:
    RVDLinePreset(RVDStroke* stroke, RVDLineEnd* head, RVDLineEnd* tail);
    Ref<RVDStroke> _stroke;
    Ref<RVDLineEnd> _head, _tail;
};
