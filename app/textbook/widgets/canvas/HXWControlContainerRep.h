#pragma once
// The rep of a control container: on an interactive canvas it reports joining
// and leaving (once) to the nearest rep above it that hosts controls, like a
// control's rep; on a canvas that only shows it reports nothing. The widget's
// delegate (not held; HXWControlContainerRepDelegate) adds layers of its own
// above the container and may keep a container layer around it
// ("containerLayerForRep:"), which the canvas then shows it in.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

#include <vector>

class HXWControlContainerRep : public RVDContainerRep {
public:
    OBObject* controlHostRep();                                               // "controlHostRep"
    bool repIsBeingRemoved() const noexcept { return _repIsBeingRemoved; }  // "repIsBeingRemoved"
    OBObject* delegate() const { return _delegate.lock().get(); }            // "delegate"
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }  // "setDelegate:"
    // "layerAndSubviewHost": the delegate's container layer for this rep, when it keeps one.
    OBObject* layerAndSubviewHost();

    static void obRegister(OBRegistry&);

protected:
    HXWControlContainerRep() = default;

private:
    bool onInteractiveCanvas() const;
    void impl_wasAddedToParent();
    void impl_willBeRemoved();
    void impl_willBeRemovedFromParent();
    bool impl_directlyManagesLayerContent() { return true; }
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);

    Weak<OBObject> _delegate;
    bool _repIsBeingRemoved = false;
};
