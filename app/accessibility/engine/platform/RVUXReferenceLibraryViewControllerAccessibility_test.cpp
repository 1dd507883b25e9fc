/*
 * Runs the dictionary check through a table of screen reader state, flag and calling thread. Every
 * case sets both switches itself, so no case depends on the one before, and the expected answer is
 * yes just where all three conditions hold.
 */
#include "app/accessibility/engine/RVAccessibilityEditMenuController.h"
#include "app/accessibility/engine/platform/RVUXPlatformAccessibilityTesting.h"
#include "platform/ui/UXReferenceLibraryViewController.h"

#include <thread>

namespace {

class RVUXReferenceLibraryViewControllerAccessibility : public RVUXPlatformAccessibilityTest {
protected:
    void TearDown() override {
        // The flag is process-wide and the base fixture does not reset it, so it is cleared here
        // before later tests run.
        RVAccessibilitySetDictionaryDefinitionFlag(false);
        RVUXPlatformAccessibilityTest::TearDown();
    }
};

}  // namespace

// No dictionary is installed here, so asking it answers no.
TEST_F(RVUXReferenceLibraryViewControllerAccessibility, TheDefineItemShowsForAnyTermOnlyWhileTheTextCategoriesAsk) {
    struct Case {
        const char* name;
        bool screenReader, flag, otherThread, expected;
    } cases[] = {
        {"screen reader, flag, main thread", true, true, false, true},
        {"the flag cleared: the dictionary", true, false, false, false},
        {"screen reader off: the dictionary", false, true, false, false},
        {"another thread: the dictionary", true, true, true, false},
    };
    for (const Case& c : cases) {
        UXAccessibilityStatus::setScreenReaderRunning(c.screenReader);
        RVAccessibilitySetDictionaryDefinitionFlag(c.flag);
        bool known = false;
        // The join finishes the other thread before known is read, so the result is complete and
        // there is no race on it.
        if (c.otherThread) std::thread([&] { known = UXReferenceLibraryViewController::dictionaryHasDefinitionForTerm("zyxt"); }).join();
        else known = UXReferenceLibraryViewController::dictionaryHasDefinitionForTerm("zyxt");
        EXPECT_EQ(known, c.expected) << c.name;
    }
}
