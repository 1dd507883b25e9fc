#pragma once
// The actions of one edit the reader can undo as one step, with the context
// (the edited text's anchor) undo observers get before and after.

#include "HXAnnotationAction.h"

#include "platform/core/OBValue.h"

#include <vector>

class HXAnnotationChangeList;

class HXAnnotationUndoGroup : public OBObject {
public:
    static Ref<HXAnnotationUndoGroup> make();
    // "addAction:": a null action is reported and not added.
    void addAction(Ref<OBObject> action);
    bool hasActions() const noexcept { return !_actions.empty(); }
    const OBDictionary& context() const noexcept { return _context; }
    void setContext(OBDictionary context) { _context = std::move(context); }
    // Last action first, into a new change list.
    Ref<HXAnnotationChangeList> undoWithAnnotationHost_moc(HXAnnotationHost* host, OBManagedObjectContext* moc);
    // First action first.
    Ref<HXAnnotationChangeList> redoWithAnnotationHost_moc(HXAnnotationHost* host, OBManagedObjectContext* moc);

    static void obRegister(OBRegistry&);

private:
    HXAnnotationUndoGroup() = default;
    std::vector<Ref<OBObject>> _actions;
    OBDictionary _context;
};
