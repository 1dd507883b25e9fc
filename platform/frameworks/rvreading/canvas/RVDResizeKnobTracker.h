#pragma once
// Resizes a drawable by one of its nine standard knobs: each new position (in
// unscaled canvas points) moves the edges the knob stands on, never past the
// opposite edge, and the rep hears "dynamicallyResizingWithTracker:". The info
// takes the new geometry only when the change is committed, as one undo step.

#include "platform/frameworks/rvreading/canvas/RVDKnobTracker.h"

#include <vector>

class OBUndoManager;

class RVDResizeKnobTracker : public RVDKnobTracker {
public:
    static constexpr GFFloat kMinimumSize = 1;  // natural points a side
    // "initWithRep:knob:": none unless the knob is one of the rep's standard knobs (tags 1 to 9).
    static Ref<RVDResizeKnobTracker> makeWithRep_knob(RVDRep* rep, RVDKnob* knob);

    // "setCurrentPosition:": a point that is not finite or that the rep cannot map, or a locked rep, is ignored.
    void setCurrentPosition(GFPoint unscaledPosition);
    GFRect currentBoundsForStandardKnobs() const { return _bounds; }  // "currentBoundsForStandardKnobs"
    bool hasChanges() const;
    // "W × H" in points, what a heads-up display shows while resizing.
    std::string hudLabelText() const;  // "hudLabelText"
    // Gives the info its new geometry (and the layout an invalidation), undone as one step; false
    // without a change. The undo manager may be none.
    bool commitChangesWithUndoManager(OBUndoManager* undo);

    static void obRegister(OBRegistry&);

protected:
    RVDResizeKnobTracker() = default;

private:
    GFRect _start{}, _bounds{};
};

// The nine standard knobs of a rep at the corners, edge midpoints and centre of its natural
// bounds: tags 1 to 9, row by row from the top left.
std::vector<Ref<OBObject>> RVDMakeStandardKnobs(RVDRep* rep);
