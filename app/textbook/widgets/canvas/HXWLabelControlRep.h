#pragma once
// The rep of a label control: a label layer over the control's frame, its text,
// colour, font (the size times the canvas's view scale) and alignments asked of
// the delegate (HXWLabelControlDelegate, not held; unset, the parent rep when
// it is one) on every update. Main thread only.

#include "app/textbook/widgets/canvas/HXWControlRep.h"

class HXWLabelLayer;

class HXWLabelControlRep : public HXWControlRep {
public:
    OBObject* delegate() const;                                                    // "delegate"
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }  // "setDelegate:"
    HXWLabelLayer* labelLayer() const noexcept { return _labelLayer.get(); }      // "labelLayer"

    static void obRegister(OBRegistry&);

private:
    HXWLabelControlRep() = default;
    void impl_updateFromLayout();
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);

    Weak<OBObject> _delegate;
    Ref<HXWLabelLayer> _labelLayer;
};
