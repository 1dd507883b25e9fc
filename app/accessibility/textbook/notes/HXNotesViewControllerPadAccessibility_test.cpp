#include "app/accessibility/textbook/notes/HXAXNotesTesting.h"

#include "app/textbook/notes/HXNotesScreenTesting.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

// The notes screen on a tablet over a book of two chapters, one note in each; what the screen reader is told.
class HXNotesViewControllerPadAccessibility : public NotesScreenTest {
protected:
    HXNotesViewControllerPadAccessibility() : NotesScreenTest(2) {}
    void SetUp() override {
        (void)hxaxNotesLoadSupportForTesting();
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            if (n == UXAccessibilityScreenChangedNotification) ++screenChanges;
            if (n == UXAccessibilityLayoutChangedNotification && !argument.object()) ++layoutChanges;
        });
        book.highlight(0, {0, 5}, 1);
        book.highlight(1, {0, 5}, 2);
        open({1024, 768});
    }
    void TearDown() override {
        UXAccessibility::removeObserver(token);
        NotesScreenTest::TearDown();
    }
    int token = 0, screenChanges = 0, layoutChanges = 0;
    // The package reader linked here looks places up in the package, which the test's book has none of: it reports
    // each, whenever the screen asks (for the whole case).
    OBAssertionCapture packageReports;
};

}  // namespace

TEST_F(HXNotesViewControllerPadAccessibility, TheSelectButtonHintsAtEditingAndToolbarChangesMoveTheReader) {
    UXBarButtonItem* select = screen->selectButtonItem();
    ASSERT_TRUE(select);
    obSend<void>(screen.get(), obSel("rvaxLoadAccessibilityInformation"));
    EXPECT_EQ(UXAccessibility::hint(select), "Double tap to select notes to share or delete.");
    obSend<void>(select, obSel("setAccessibilityHint:"), std::string());
    layoutChanges = 0;
    screen->p_configureToolbarsForEditing_collapsed(false, false);
    OBTestPump::runFor(0.3);
    EXPECT_EQ(UXAccessibility::hint(screen->selectButtonItem()), "Double tap to select notes to share or delete.");
    EXPECT_GE(layoutChanges, 1);
}

TEST_F(HXNotesViewControllerPadAccessibility, EscapeReturnsToTheBook) {
    EXPECT_TRUE(bookView->searches.empty());
    EXPECT_TRUE(obSend<bool>(screen.get(), obSel("accessibilityPerformEscape")));
    EXPECT_EQ(bookView->searches, (std::vector<std::string>{""})) << "the book hides the notes screen";
}

TEST_F(HXNotesViewControllerPadAccessibility, StudyingIsANewScreen) {
    screenChanges = 0;
    OBAssertionCapture packageReports;
    screen->handleStudy(nullptr);
    EXPECT_GE(screenChanges, 1);
}
