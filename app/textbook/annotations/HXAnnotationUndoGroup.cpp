/*
 * Collects annotation actions and replays them as a unit, backwards to undo and forwards to redo.
 * Each replay hands one fresh change list to the actions in turn, passing the host and context
 * straight through, and returns it to the caller. The actions stay in the group afterwards, so the
 * same group can be undone and then redone.
 */
#include "HXAnnotationUndoGroup.h"

#include "HXAnnotationChangeList.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXAnnotationUndoGroup);

Ref<HXAnnotationUndoGroup> HXAnnotationUndoGroup::make() { return adopt(new HXAnnotationUndoGroup()); }

void HXAnnotationUndoGroup::addAction(Ref<OBObject> action) {
    // An object that is not an HXAnnotationAction is refused like null, with the same message.
    // Undo and redo dereference their own casts unchecked and rely on this.
    if (!action || !dynamic_cast<HXAnnotationAction*>(action.get())) {
        RVU_ASSERT_FAILURE("-[HXAnnotationUndoGroup addAction:]", "invalid nil value for '%s'", "action");
        return;
    }
    _actions.push_back(std::move(action));
}

Ref<HXAnnotationChangeList> HXAnnotationUndoGroup::undoWithAnnotationHost_moc(HXAnnotationHost* host, OBManagedObjectContext* moc) {
    Ref<HXAnnotationChangeList> list = HXAnnotationChangeList::make();
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it)
        dynamic_cast<HXAnnotationAction*>(it->get())->undoWithChangeList_annotationHost_moc(list.get(), host, moc);
    return list;
}

Ref<HXAnnotationChangeList> HXAnnotationUndoGroup::redoWithAnnotationHost_moc(HXAnnotationHost* host, OBManagedObjectContext* moc) {
    Ref<HXAnnotationChangeList> list = HXAnnotationChangeList::make();
    for (const auto& action : _actions)
        dynamic_cast<HXAnnotationAction*>(action.get())->redoWithChangeList_annotationHost_moc(list.get(), host, moc);
    return list;
}

void HXAnnotationUndoGroup::obRegister(OBRegistry& r) {
    r.def<HXAnnotationUndoGroup, OBObject>("HXAnnotationUndoGroup").exposed("hasActions", &HXAnnotationUndoGroup::hasActions);
}
