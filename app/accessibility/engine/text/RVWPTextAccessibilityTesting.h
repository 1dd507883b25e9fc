/*
 * Lets a test drive the text categories over live engine text and read back what a screen reader
 * would be told. SetUp installs the categories, lets the base fixture prepare itself, then starts
 * recording notifications into one list, which the announcement and count helpers search. TearDown
 * stops the recording before it resets the screen reader flag and the shared edit menu, both of
 * which outlive a single test.
 */
#pragma once
// Test support: the text categories installed once over the engine's own text
// (a two-column text box laid out by the engine, its editing controller and
// edit menu), the screen reader's notifications heard, and a few reads.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/app/RVWPEditMenuController.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class RVWPTextAccessibilityTest : public RVAAppTest {
protected:
    void SetUp() override {
        // The static initialiser runs once per process, however many tests use the fixture. It
        // comes before the base set-up, so the categories are in place by the time that runs.
        static bool once = [] {
            RVAccessibilityValidationCapture::setPreferences(false, false);
            RVAccessibilityInstallSafeCategories(
                {"RVWPRepAccessibility", "RVWPEditingControllerAccessibility", "RVWPSelectionAccessibility",
                 "RVWPEditMenuControllerAccessibility", "RVWPInteractiveCanvasControllerAccessibility", "RVWPStorageAccessibility",
                 "RVWPFilteredStorageAccessibility", "RVWPStorageBroadcasterAccessibility", "RVWPSmartFieldAccessibility",
                 "RVWPHyperlinkFieldAccessibility", "RVWPAttachmentAccessibility", "RVWPFootnoteReferenceAttachmentAccessibility",
                 "RVWPLayoutAccessibility"});
            return true;
        }();
        (void)once;
        RVAAppTest::SetUp();
        // The closure captures this fixture, so it must be removed before the fixture is
        // destroyed. Subscribing after the base set-up keeps that step's notifications out of the
        // list.
        observer = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            heard.emplace_back(n, argument);
        });
    }
    void TearDown() override {
        // Removed first, so that hiding the menu and the base teardown add nothing to the list.
        UXAccessibility::removeObserver(observer);
        UXAccessibilityStatus::setScreenReaderRunning(false);
        RVWPEditMenuController::sharedEditMenuController()->hideEditMenu();
        RVAAppTest::TearDown();
    }

    // Null when the controller is of another class; the editor accessor passes that null on.
    RVWPInteractiveCanvasController* wpicc() const { return dynamic_cast<RVWPInteractiveCanvasController*>(icc()); }
    RVWPEditingController* editor() const { return wpicc() ? wpicc()->textEditingController() : nullptr; }

    // The result is a boxed value unless the caller names another type, which must suit what the
    // selector returns.
    template <class R = OBValue, class... A>
    R ask(OBObject* object, const char* selector, A... args) {
        return obSend<R>(object, obSel(selector), args...);
    }
    static std::string words(const OBValue& spoken) { return UXAccessibilityAttributedString::plainText(spoken); }
    std::vector<std::string> announcements() const {
        std::vector<std::string> out;
        for (const auto& [n, argument] : heard)
            if (n == UXAccessibilityAnnouncementNotification) out.push_back(words(argument));
        return out;
    }
    size_t count(UXAccessibilityNotifications wanted) const {
        size_t n = 0;
        // The comparison adds one for a match and zero otherwise.
        for (const auto& entry : heard) n += entry.first == wanted;
        return n;
    }
    // Finds the first occurrence only. A missing word gives the search's not-found value, a huge
    // index, so tests need words that are in the text.
    uint64_t indexOf(std::string_view word) const { return text->string().find(word); }

    // In order of arrival. It starts empty for each test because the test framework builds a new
    // fixture every time.
    std::vector<std::pair<UXAccessibilityNotifications, OBValue>> heard;
    int observer = 0;
};
