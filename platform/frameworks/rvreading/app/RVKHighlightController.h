#pragma once
// The base of a text rep's highlight controllers: made for its parent rep (held
// weakly: the rep holds the controller), told when the rep leaves the canvas and
// torn down with it. Subclasses draw the highlights.

#include "platform/core/OBObject.h"

class OBRegistry;
class RVDRep;

class RVKHighlightController : public OBObject {
public:
    static Ref<RVKHighlightController> makeWithParentRep(RVDRep* rep);  // "initWithParentRep:"

    RVDRep* parentRep() const { return _parentRep.lock().get(); }      // "parentRep"
    // Dispatched: the rep is leaving the canvas; the controller lets it go.
    void parentWillBeRemovedFromCanvas(RVDRep* rep);                   // "parentWillBeRemovedFromCanvas:"
    // Dispatched: after the rep's layout changed; nothing to bring up to date here.
    void updateFromLayout();                                           // "updateFromLayout"
    // Dispatched: YES here.
    bool shouldAllowHighlights();                                      // "shouldAllowHighlights"
    // Dispatched: lets the rep go; runs once.
    void teardown();                                                   // "teardown"
    bool isTornDown() const noexcept { return _tornDown; }

    static void obRegister(OBRegistry&);

protected:
    RVKHighlightController() = default;
    void setUp(RVDRep* rep) { _parentRep = Weak<RVDRep>(rep); }
    void impl_parentWillBeRemoved(RVDRep* rep);
    void impl_updateFromLayout() {}
    bool impl_shouldAllowHighlights() { return !_tornDown && parentRep(); }
    void impl_teardown();

private:
    Weak<RVDRep> _parentRep;
    bool _tornDown = false;
};
