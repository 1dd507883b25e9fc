/*
 * Keeps the canvas's child views in step with its reps by comparing two lists of rep and view
 * pairs. update() gathers the current pairs, takes out those held in _entries but no longer given,
 * adds the new ones, and stores the fresh list for the next pass.
 */
#include "platform/frameworks/rvreading/canvas/RVDRepChildViews.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXView.h"

#include <algorithm>

namespace {
const OBSel& addSel() {
    static const OBSel sel = obSel("addChildViewsToArray:");
    return sel;
}
}  // namespace

void RVDRepChildViews::remove(const Entry& entry, const UXView* container) {
    static const OBSel willRemove = obSel("willRemoveChildView:");
    // The rep is told first, while the view still has its superview.
    if (obRespondsToSelector(entry.rep.get(), willRemove)) obSend<void>(entry.rep.get(), willRemove, entry.view.get());
    if (!container || entry.view->superview() == container) entry.view->removeFromSuperview();
}

void RVDRepChildViews::update(const std::vector<RVDRep*>& reps, UXView* container) {
    static const OBSel didAdd = obSel("didAddChildView:");
    std::vector<Entry> now;
    for (RVDRep* rep : reps) {
        if (rep->hasBeenRemoved() || !obRespondsToSelector(rep, addSel())) continue;
        std::vector<Ref<UXView>> views;
        obSend<void>(rep, addSel(), &views);
        for (const Ref<UXView>& view : views)
            if (view && std::none_of(now.begin(), now.end(), [&](const Entry& e) { return e.view == view; }))
                now.push_back({Ref<RVDRep>(rep), view});
    }
    // Rep and view must both match, so a view passing between reps is removed for one and added
    // for the other. Removals therefore run before additions.
    auto held = [](const std::vector<Entry>& list, const Entry& e) {
        return std::any_of(list.begin(), list.end(), [&](const Entry& o) { return o.rep == e.rep && o.view == e.view; });
    };
    for (const Entry& old : _entries)
        if (!held(now, old)) remove(old, container);
    for (const Entry& entry : now) {
        if (held(_entries, entry) && entry.view->superview() == container) continue;
        container->addSubview(entry.view.get());
        if (obRespondsToSelector(entry.rep.get(), didAdd)) obSend<void>(entry.rep.get(), didAdd, entry.view.get());
    }
    _entries = std::move(now);
}

void RVDRepChildViews::removeAll() {
    // The exchange empties _entries before the first rep is told.
    for (const Entry& entry : std::exchange(_entries, {})) remove(entry);
}
