/*
 * Checks by name that the class answers its rows, then swaps in a counting undo and runs one real
 * undo through it. The counter proves the replacement ran, and the mark proves the base
 * implementation still ran beneath it.
 */
#include "RVAUndoManager.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBValidationRows.h"

#include <gtest/gtest.h>

namespace {

class TMark : public OBObject {
public:
    void unmark(OBObject*) { ++undone; }
    int undone = 0;
};

TEST(RVAUndoManager, AnswersTheRowsAndWrapsUndoForItsAdditions) {
    EXPECT_TRUE(obValidationFailures({
                    {OBValidationRow::KindOf, "RVAUndoManager", "OBUndoManager"},
                    {OBValidationRow::OwnMethod, "RVAUndoManager", "undo"},
                    {OBValidationRow::OwnMethod, "RVAUndoManager", "redo"},
                    {OBValidationRow::Method, "RVAUndoManager", "canUndo", "B"},
                    {OBValidationRow::Method, "RVAUndoManager", "undoActionName", "@"},
                })
                    .empty());
    static bool once = [] {
        OBRegistry::shared().def<TMark, OBObject>("TRVAMark").exposed("unmark:", &TMark::unmark);
        return true;
    }();
    (void)once;

    // An addition replaces this class's undo, and the base's still runs beneath it.
    static int wrapped;
    // The counter is static, so it is cleared here in case the test runs more than once in a
    // process.
    wrapped = 0;
    OBClass* cls = obClassOf<RVAUndoManager>();
    // Static because a lambda that becomes a plain function pointer cannot capture locals.
    static const OBImp* before = nullptr;
    before = cls->replaceMethod(obSel("undo"), obImpFromFunction(+[](OBObject* self, OBSel cmd) {
        ++wrapped;
        obCallImplementation<void>(before, self, cmd);
    }));
    Ref<RVAUndoManager> um = RVAUndoManager::make();
    Ref<TMark> mark = adopt(new TMark());
    um->registerUndoWithTarget_selector_object(mark.get(), obSel("unmark:"), nullptr);
    um->undo();
    // The replacement belongs to the class, not to um, so it would outlive this test if it were
    // not put back.
    cls->replaceMethod(obSel("undo"), before);
    EXPECT_EQ(wrapped, 1);
    EXPECT_EQ(mark->undone, 1);
    EXPECT_FALSE(um->canUndo());
}

}  // namespace
