/*
 * Runs an undo manager through one undo and one redo, and checks what is announced and what the
 * under-way flag says before, during and after. The undo handler registers itself again whenever
 * it runs, so the undo leaves something to redo.
 */
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/frameworks/rvreading/app/RVAUndoManager.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class RVAUndoManagerAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        if (!RVAccessibilityIsSafeCategoryInstalled("RVAUndoManagerAccessibility")) RVAccessibilityInstallSafeCategory("RVAUndoManagerAccessibility");
    }
    std::vector<std::string> announced(const std::function<void()>& block) {
        std::vector<std::string> out;
        // The observer writes into the local list, so it is removed before the list is returned.
        // Notifications of other kinds are ignored.
        const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue& argument) {
            if (n == UXAccessibilityAnnouncementNotification) out.push_back(argument.stringValue());
        });
        block();
        UXAccessibility::removeObserver(token);
        return out;
    }
};

TEST_F(RVAUndoManagerAccessibility, UndoAndRedoSayWhatTheyDidAndAreFlaggedWhileTheyRun) {
    Ref<RVAUndoManager> undo = RVAUndoManager::make();
    std::vector<bool> flaggedDuring;
    Ref<OBObject> target = adopt(new OBObject());
    std::function<void(OBObject*)> step;
    step = [&](OBObject* t) {
        flaggedDuring.push_back(obSend<bool>(undo.get(), obSel("rvaxIsPerformingUndoOrRedo")));
        undo->registerUndoWithTarget_handler(t, step);
    };
    undo->setGroupsByEvent(false);
    undo->beginUndoGrouping();
    step(target.get());
    undo->setActionName("Typing");
    undo->endUndoGrouping();
    EXPECT_EQ(announced([&] { undo->undo(); }), std::vector<std::string>{"Undo Typing"});
    EXPECT_EQ(announced([&] { undo->redo(); }), std::vector<std::string>{"Redo Typing"});
    // The first entry is the direct call outside any undo, the second comes from the undo and the
    // third from the redo.
    EXPECT_EQ(flaggedDuring, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(obSend<bool>(undo.get(), obSel("rvaxIsPerformingUndoOrRedo"))) << "restored after";
}

}  // namespace
