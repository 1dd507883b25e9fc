/*
 * Runs three recording actions through a group's undo and then its redo, and checks the order of
 * calls and the changes gathered. The actions write to one log owned by the test, so a single
 * comparison covers both directions.
 */
#include "HXAnnotationUndoGroup.h"

#include "HXAnnotationChangeList.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {

// An action that notes each call in a shared log and registers one change.
class TAction : public OBObject, public HXAnnotationAction {
public:
    TAction(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    void commitWithChangeList_annotationHost_moc(HXAnnotationChangeList*, HXAnnotationHost*, OBManagedObjectContext*) override {}
    void undoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost*, OBManagedObjectContext*) override {
        _log.push_back("undo " + _name);
        list->registerAnnotationChangedWithUUID_inContentNodeWithID(_name, "n");
    }
    void redoWithChangeList_annotationHost_moc(HXAnnotationChangeList* list, HXAnnotationHost*, OBManagedObjectContext*) override {
        _log.push_back("redo " + _name);
        list->registerAnnotationChangedWithUUID_inContentNodeWithID(_name, "n");
    }

private:
    std::string _name;
    // Held by reference, so the vector must outlive the action; the test declares its log before
    // the group for that reason.
    std::vector<std::string>& _log;
};

}  // namespace

TEST(HXAnnotationUndoGroup, UndoesLastFirstAndRedoesFirstFirstIntoOneChangeList) {
    std::vector<std::string> log;
    Ref<HXAnnotationUndoGroup> group = HXAnnotationUndoGroup::make();
    EXPECT_FALSE(group->hasActions());
    for (const char* name : {"A", "B", "C"}) group->addAction(adopt(new TAction(name, log)));
    {
        OBAssertionCapture capture;
        group->addAction(nullptr);
        EXPECT_TRUE(capture.contains("invalid nil value for 'action'"));
    }
    // Null host and context will do here because TAction ignores both.
    Ref<HXAnnotationChangeList> undone = group->undoWithAnnotationHost_moc(nullptr, nullptr);
    Ref<HXAnnotationChangeList> redone = group->redoWithAnnotationHost_moc(nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"undo C", "undo B", "undo A", "redo A", "redo B", "redo C"}));
    // Each action registers its own name under node "n", so A, B and C give three changes per
    // list; the refused null adds none.
    EXPECT_EQ(undone->changedAnnotationUUIDsForContentNodeID("n").size(), 3u);
    EXPECT_EQ(redone->changedAnnotationUUIDsForContentNodeID("n").size(), 3u);
}
