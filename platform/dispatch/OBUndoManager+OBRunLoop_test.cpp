/*
 * Checks that undo registrations made within one main queue block form a single undo step, closed
 * once the queue has been drained. The helper registers the opposite action whenever it changes
 * its count, so undo and redo can be followed through that number alone.
 */
#include "platform/core/OBUndoManager.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TTypist : public OBObject {
public:
    void untype(OBObject*) {
        --typed;
        // Registered while an undo is running, this becomes the redo step.
        um->registerUndoWithTarget_selector_object(this, obSel("retype:"), nullptr);
    }
    void retype(OBObject*) { type(); }
    void type() {
        ++typed;
        um->registerUndoWithTarget_selector_object(this, obSel("untype:"), nullptr);
    }
    OBUndoManager* um = nullptr;
    int typed = 0;
};

// Each block on the main queue is one event: what it registers is one undo step.
TEST(OBUndoManager, ByEventGroupingClosesWhenTheRunLoopTurnEnds) {
    // The static makes the registration happen once per process, even if the test is repeated.
    static bool once = [] {
        OBRegistry::shared().def<TTypist, OBObject>("TUndoTypist").exposed("untype:", &TTypist::untype).exposed("retype:", &TTypist::retype);
        return true;
    }();
    (void)once;
    Ref<OBUndoManager> um = OBUndoManager::make();
    Ref<TTypist> t = adopt(new TTypist());
    t->um = um.get();
    for (int event = 0; event < 2; ++event) {
        obDispatchAsync(obDispatchGetMainQueue(), [&] {
            t->type();
            t->type();
            EXPECT_EQ(um->groupingLevel(), 1);
        });
        OBTestPump::drain();
    }
    EXPECT_EQ(um->groupingLevel(), 0);
    EXPECT_EQ(t->typed, 4);
    // Each event typed 2, so one undo takes the count from 4 to 2.
    um->undo();
    EXPECT_EQ(t->typed, 2);
    um->undo();
    EXPECT_EQ(t->typed, 0);
    EXPECT_FALSE(um->canUndo());
    um->redo();
    EXPECT_EQ(t->typed, 2);
}

}  // namespace
