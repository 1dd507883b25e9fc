#pragma once
// The views reps show over their canvas view (a sub-canvas's scroll view):
// after each layout every rep that answers "addChildViewsToArray:" is asked
// for them; a view new to the canvas goes into the container and the rep hears
// "didAddChildView:"; one its rep no longer gives, or whose rep left the
// canvas, is announced ("willRemoveChildView:") and taken out, unless another
// container has taken it meanwhile (a view handed to another canvas stays
// there). Main thread only.

#include "platform/core/OBObject.h"

#include <vector>

class RVDRep;
class UXView;

class RVDRepChildViews {
public:
    void update(const std::vector<RVDRep*>& reps, UXView* container);
    // Every view leaves, its rep told first.
    void removeAll();
    size_t count() const noexcept { return _entries.size(); }

private:
    struct Entry {
        Ref<RVDRep> rep;
        Ref<UXView> view;
    };
    // Taken out of the container; with none given, out of wherever it is.
    static void remove(const Entry& entry, const UXView* container = nullptr);
    std::vector<Entry> _entries;
};
