#pragma once
// The rep of one body text box of a page: the textbook's text rep over the
// body layout's columns. It shares its page rep's margin notes (the page adds
// the markers' layers), is never hit while the body is deflated (taps fall to
// the page), and finds the body rep holding a character among the bodies of
// its section on the canvas. From its making until it is removed it hears its
// storage's changes through the canvas's change notifier.

#include "app/textbook/layout/reps/HXWPRep.h"

#include <vector>

class OBRegistry;

class HXBodyRep : public HXWPRep {
public:
    static Ref<HXBodyRep> make();

    // Whether a rep's range holds the index: as a start l <= i < l + n, as an end l < i <= l + n.
    static bool p_doesRep_containCharIndex_isStart(RVWPRep* rep, uint64_t index, bool isStart);
    // This rep when it holds the index, else the first sibling that does; none otherwise.
    RVWPRep* repForCharIndex_isStart(uint64_t index, bool isStart);
    // The body reps of the same section on the canvas (none are made), this one left out.
    std::vector<Ref<HXBodyRep>> siblings();
    // A change of the storage: the selection knobs are made again.
    void processChanges_forChangeSource(OBObject* changes, OBObject* source);
    void changeSource_didChange(OBObject* source, OBValue changes);  // the engine's observer call: the same

    static void obRegister(OBRegistry&);

protected:
    HXBodyRep() = default;

private:
    void observeStorage();
    void impl_willBeRemoved();
    RVDRep* impl_hitRep(GFPoint point);
    RVDRep* impl_hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture, const std::function<bool(RVDRep*)>& test);
    DXMarginNotesController* impl_marginNotesController();
    OBObject* impl_marginNotesOwner();
    void impl_addMarginNoteLayersToArray(std::vector<Ref<UXLayer>>*) {}
    void impl_setupMarginNotesControllerForHighlightController(OBObject* controller);
    Weak<OBObject> _observedStorage;  // the source it registered for, so removal leaves the same one
};
