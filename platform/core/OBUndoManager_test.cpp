#include "platform/core/OBUndoManager.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class TBox : public OBObject {
public:
    explicit TBox(int v) : value(v) {}
    int value;
};

// A value whose every change registers its inverse, as a model object does.
class TCounter : public OBObject {
public:
    explicit TCounter(OBUndoManager* um) : undo(um) {}
    void setBox(OBObject* box) {
        undo->registerUndoWithTarget_selector_object(this, obSel("setBox:"), adopt(new TBox(value)).get());
        value = static_cast<TBox*>(box)->value;
        log.push_back(value);
    }
    void set(int v) { setBox(adopt(new TBox(v)).get()); }
    OBUndoManager* undo;
    int value = 0;
    std::vector<int> log;
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared().def<TCounter, OBObject>("TUndoCounter").exposed("setBox:", &TCounter::setBox);
            return true;
        }();
        (void)once;
    }
};

struct OBUndoManagerTest : ::testing::Test {
    void SetUp() override {
        TCounter::registerOnce();
        um->setGroupsByEvent(false);
    }
    Ref<TCounter> counter() { return adopt(new TCounter(um.get())); }
    void group(TCounter* c, std::initializer_list<int> values, const std::string& name = {}) {
        um->beginUndoGrouping();
        for (int v : values) c->set(v);
        if (!name.empty()) um->setActionName(name);
        um->endUndoGrouping();
    }
    Ref<OBUndoManager> um = OBUndoManager::make();
};

TEST_F(OBUndoManagerTest, GroupedStepsUndoAsOneAndRedoBringsThemBack) {
    Ref<TCounter> c = counter();
    group(c.get(), {1});
    group(c.get(), {2, 3, 4});
    EXPECT_TRUE(um->canUndo());
    EXPECT_FALSE(um->canRedo());

    um->undo();  // the second group at once, newest step first
    EXPECT_EQ(c->value, 1);
    EXPECT_EQ(c->log, (std::vector<int>{1, 2, 3, 4, 3, 2, 1}));
    EXPECT_TRUE(um->canRedo());

    um->redo();
    EXPECT_EQ(c->value, 4);
    um->undo();
    um->undo();
    EXPECT_EQ(c->value, 0);
    EXPECT_FALSE(um->canUndo());
    um->undo();  // nothing left: nothing happens
    EXPECT_EQ(c->value, 0);

    // A new change after undoing makes the redo unreachable.
    um->redo();
    EXPECT_EQ(c->value, 1);
    group(c.get(), {9});
    EXPECT_FALSE(um->canRedo());
}

TEST_F(OBUndoManagerTest, ActionNamesGoIntoTheMenuTitles) {
    Ref<TCounter> c = counter();
    EXPECT_EQ(um->undoMenuItemTitle(), "Undo");
    EXPECT_EQ(um->redoMenuItemTitle(), "Redo");
    group(c.get(), {1}, "Add Highlight");
    EXPECT_EQ(um->undoActionName(), "Add Highlight");
    EXPECT_EQ(um->undoMenuItemTitle(), "Undo Add Highlight");
    um->undo();
    EXPECT_EQ(um->undoActionName(), "");
    EXPECT_EQ(um->redoActionName(), "Add Highlight");
    EXPECT_EQ(um->redoMenuItemTitle(), "Redo Add Highlight");
    // A name that looks like a format stays text.
    EXPECT_EQ(um->undoMenuTitleForUndoActionName("%@ %s"), "Undo %@ %s");
}

TEST_F(OBUndoManagerTest, AStepWhoseTargetIsGoneIsSkipped) {
    Ref<TCounter> kept = counter();
    {
        Ref<TCounter> gone = counter();
        um->beginUndoGrouping();
        kept->set(1);
        gone->set(5);
        um->endUndoGrouping();
    }
    um->undo();
    EXPECT_EQ(kept->value, 0);
    EXPECT_TRUE(um->canRedo());
}

TEST_F(OBUndoManagerTest, RemovingATargetsActionsKeepsTheOthers) {
    Ref<TCounter> a = counter(), b = counter();
    group(a.get(), {1});
    um->beginUndoGrouping();
    a->set(2);
    b->set(7);
    um->endUndoGrouping();
    um->removeAllActionsWithTarget(a.get());
    um->undo();
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(a->value, 2);
    EXPECT_FALSE(um->canUndo());  // the group of a alone went with its step
    um->removeAllActions();
    EXPECT_FALSE(um->canRedo());
}

TEST_F(OBUndoManagerTest, TheLevelsLimitDropsTheOldestGroups) {
    Ref<TCounter> c = counter();
    um->setLevelsOfUndo(2);
    for (int v = 1; v <= 4; ++v) group(c.get(), {v});
    um->undo();
    um->undo();
    EXPECT_EQ(c->value, 2);
    EXPECT_FALSE(um->canUndo());
    um->setLevelsOfUndo(1);  // lowering it trims the redo stack too
    um->redo();
    EXPECT_EQ(c->value, 3);
    EXPECT_FALSE(um->canRedo());
}

TEST_F(OBUndoManagerTest, ByEventGroupingWithoutARunLoopClosesAtTheNextUndo) {
    um->setGroupsByEvent(true);
    Ref<TCounter> c = counter();
    c->set(1);
    c->set(2);
    um->setActionName("Typing");
    EXPECT_EQ(um->groupingLevel(), 1);
    EXPECT_TRUE(um->canUndo());
    EXPECT_EQ(um->undoMenuItemTitle(), "Undo Typing");
    um->undo();
    EXPECT_EQ(c->value, 0);
    EXPECT_EQ(um->groupingLevel(), 0);
}

// A step that undoes again, or leaves a group open, cannot make undo nest.
class TRecursive : public OBObject {
public:
    void again(OBObject*) {
        ++runs;
        um->registerUndoWithTarget_selector_object(this, obSel("again:"), nullptr);
        um->undo();
        um->beginUndoGrouping();
    }
    Ref<OBUndoManager> um;
    int runs = 0;
};

TEST_F(OBUndoManagerTest, UndoInsideUndoIsRefusedAndOpenGroupsAreClosed) {
    static bool once = [] {
        OBRegistry::shared().def<TRecursive, OBObject>("TUndoRecursive").exposed("again:", &TRecursive::again);
        return true;
    }();
    (void)once;
    Ref<TRecursive> r = adopt(new TRecursive());
    r->um = um;
    um->beginUndoGrouping();
    um->registerUndoWithTarget_selector_object(r.get(), obSel("again:"), nullptr);
    um->endUndoGrouping();
    OBAssertionCapture capture;
    um->undo();
    EXPECT_EQ(r->runs, 1);
    EXPECT_TRUE(capture.contains("while undoing or redoing"));
    EXPECT_TRUE(capture.contains("left an undo group open"));
    EXPECT_EQ(um->groupingLevel(), 0);
    EXPECT_TRUE(um->canRedo());
    um->redo();
    EXPECT_EQ(r->runs, 2);
    EXPECT_TRUE(um->canUndo());
}

TEST_F(OBUndoManagerTest, MisuseIsReportedAndChangesNothing) {
    Ref<TCounter> c = counter();
    OBAssertionCapture capture;
    std::thread([&] { um->beginUndoGrouping(); }).join();
    EXPECT_TRUE(capture.contains("must only be performed on the main thread"));
    EXPECT_EQ(um->groupingLevel(), 0);

    um->endUndoGrouping();
    EXPECT_TRUE(capture.contains("no matching begin"));

    c->set(1);  // no group open and no by-event grouping: kept as a group of its own
    EXPECT_TRUE(capture.contains("must begin a group"));
    um->beginUndoGrouping();
    um->undo();
    EXPECT_TRUE(capture.contains("too many nested undo groups"));
    um->endUndoGrouping();
    um->undo();
    EXPECT_EQ(c->value, 0);

    um->disableUndoRegistration();
    c->set(3);
    um->enableUndoRegistration();
    EXPECT_FALSE(um->canUndo());
}

TEST_F(OBUndoManagerTest, NotificationsFrameUndoRedoAndClosingGroups) {
    std::vector<std::string> heard;
    std::vector<Ref<OBObject>> tokens;
    for (std::string_view name : {OBUndoManagerWillUndoChangeNotification, OBUndoManagerDidUndoChangeNotification,
                                  OBUndoManagerWillRedoChangeNotification, OBUndoManagerDidRedoChangeNotification,
                                  OBUndoManagerWillCloseUndoGroupNotification, OBUndoManagerDidCloseUndoGroupNotification})
        tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            name, um.get(), nullptr, [&](OBNotification* n) { heard.push_back(n->name().substr(13)); }));
    Ref<TCounter> c = counter();
    group(c.get(), {1});
    um->undo();
    um->redo();
    for (auto& t : tokens) OBNotificationCenter::defaultCenter()->removeObserver(t.get());
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "WillCloseUndoGroupNotification", "DidCloseUndoGroupNotification",
                         "WillUndoChangeNotification", "WillCloseUndoGroupNotification",
                         "DidCloseUndoGroupNotification", "DidUndoChangeNotification",
                         "WillRedoChangeNotification", "WillCloseUndoGroupNotification",
                         "DidCloseUndoGroupNotification", "DidRedoChangeNotification"}));
}

}  // namespace
