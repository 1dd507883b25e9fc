/*
 * Provides the fixture for tests that run widget categories against a live canvas. SetUp loads the
 * support, turns the screen reader on and starts recording announcements and layout changes. A
 * test then calls makeCanvas, which fills window, icc and cvc, and settle, which runs layout and
 * queued work before results are read. settle uses icc unchecked, so makeCanvas has to come first;
 * TearDown copes with a canvas that was never made.
 */
#pragma once
// Test support: the textbook's categories installed once by its controller, the screen reader on per case,
// and a page canvas in a window whose delegate is the test's widget owner.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/textbook/widgets/canvas/HXCanvasCreate.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <string>
#include <vector>

// The textbook's support loaded once per test program as the app loads it, with reporting on: the lines
// the install and the validation tables reported.
inline const std::vector<std::string>& hxaxWidgetSupportReports() {
    // The lambda runs on the first call only; later calls return the same lines without loading
    // again.
    static const std::vector<std::string> lines = [] {
        // The capture must exist before the load, or the lines reported while installing would be
        // missed.
        RVAccessibilityValidationCapture capture(true, false);
        RVAccessibility::sharedInstance()->loadAccessibilitySupport();
        return capture.lines;
    }();
    return lines;
}

class HXAXWidgetTest : public UXToolkitTest {
protected:
    void SetUp() override {
        (void)hxaxWidgetSupportReports();
        // The running state is shared by the whole process, so it is saved before being changed
        // and put back in TearDown.
        _reader = UXAccessibilityStatus::isScreenReaderRunning();
        UXAccessibilityStatus::setScreenReaderRunning(true);
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            if (n == UXAccessibilityAnnouncementNotification) announced.push_back(spoken(argument));
            if (n == UXAccessibilityLayoutChangedNotification) ++layoutChanges;
        });
    }
    void TearDown() override {
        // The observer captures this fixture, so it goes first; notifications posted during the
        // teardown below no longer reach it.
        UXAccessibility::removeObserver(token);
        if (icc) {
            // The canvas is emptied and laid out while both controllers still work; only then is
            // cvc torn down, and icc after it.
            icc->setInfosToDisplay({});
            icc->layoutIfNeeded();
        }
        if (cvc) cvc->teardown();
        if (icc) icc->teardown();
        UXAccessibilityStatus::setScreenReaderRunning(_reader);
        UXToolkitTest::TearDown();
    }
    // The page canvas, 400 × 300, its controller's delegate the owner.
    void makeCanvas(OBObject* owner) {
        window = makeVisibleWindow({400, 300});
        // Both controllers are filled in through these pointers, so cvc has a view to use only
        // after this call.
        HXCanvasCreate(owner, &icc, &cvc);
        cvc->view()->setFrame({{0, 0}, {400, 300}});
        window->addSubview(cvc->view());
    }
    void settle() {
        // Work drained in the first pass can ask for layout again, which the second pass carries
        // out; the last drain takes what that pass left queued.
        for (int i = 0; i < 2; ++i) {
            icc->layoutIfNeeded();
            OBTestPump::drain();
            OBTestPump::runFor(1);
        }
        OBTestPump::drain();
    }
    static std::string spoken(const OBValue& argument);
    template <class R = OBValue, class... A>
    static R ask(OBObject* object, const char* selector, A... args) {
        return obSend<R>(object, obSel(selector), args...);
    }

    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<UXWindow> window;
    Ref<RVDInteractiveCanvasController> icc;
    Ref<RVDVynCanvasViewController> cvc;
    std::vector<std::string> announced;
    int layoutChanges = 0;
    int token = 0;

private:
    bool _reader = false;
};

#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
// Announcements may carry an attributed string or a plain one; both are reduced to plain text so
// that tests can compare them directly.
inline std::string HXAXWidgetTest::spoken(const OBValue& argument) {
    if (Ref<UXAccessibilityAttributedString> s = argument.objectAs<UXAccessibilityAttributedString>()) return s->string();
    return argument.stringValue();
}
