/*
 * Runs the real controller in a window with the screen reader switched on, and checks the names,
 * the toolbar and the announcements that result. The fixture puts the categories in place before
 * the controller becomes the root, so its view loads with them. Labels are gathered from the
 * window's elements in reading order, while the scrub test sends the handler's selector directly
 * and reads what record() heard.
 */
#include "app/accessibility/app/plugins/FLPluginsAccessibilityTesting.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/reader/pdf/FLPDFBookViewController.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/thumbnails/FLThumbnailScrubber.h"
#include "platform/core/OBException.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The real picture-book and PDF controller laid out in a window while the screen reader runs.
class FLThumbnailBookViewControllerAccessibility : public UXAccessibilityTest {
protected:
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {768, 1024}});
    Ref<FLThumbnailBookViewController> reader = FLBookViewController::makeWithBook<FLThumbnailBookViewController>(nullptr);
    // Read when the fixture is built, before SetUp turns the screen reader on, so TearDown can put
    // back the earlier state.
    bool wasRunning = UXAccessibilityStatus::isScreenReaderRunning();

    void SetUp() override {
        UXAccessibilityTest::SetUp();
        // Has to come before the controller is made root: the viewDidLoad override can act only if
        // it is installed when the view loads.
        flaxInstallPluginsCategories();
        UXAccessibilityStatus::setScreenReaderRunning(true);
        window->makeKeyAndVisible();
        window->setRootViewController(reader.get());
        window->layoutIfNeeded();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        UXAccessibilityStatus::setScreenReaderRunning(wasRunning);
        UXAccessibilityTest::TearDown();
    }
    std::vector<std::string> elementLabels() { return labels(UXAccessibility::elementsInReadingOrder(window.get())); }
};

}  // namespace

TEST_F(FLThumbnailBookViewControllerAccessibility, TheToolbarsButtonsAreNamedAndThePageNumberDisplayIsNoElement) {
    const std::vector<std::string> spoken = elementLabels();
    // Looks for each name anywhere in the list, so neither the order nor further elements matter.
    for (const char* name : {"Library", "Table of contents", "Brightness", "Search", "Bookmarks"})
        EXPECT_NE(std::find(spoken.begin(), spoken.end(), name), spoken.end()) << name;
    // Read from the custom view, not the item, since the hint is set on both and the view is the
    // one shown.
    EXPECT_EQ(UXAccessibility::hint(reader->brightnessBarButtonItem()->customView()), "Shows the brightness control");
    Ref<OBObject> hud = obValueForKey(reader.get(), "_pageNumberHUD").object();
    ASSERT_TRUE(hud);
    EXPECT_FALSE(UXAccessibility::isElement(hud.get()));
}

TEST_F(FLThumbnailBookViewControllerAccessibility, HidingTheControlsLeavesTheTopToolbarShownOnlyForTheScreenReader) {
    for (bool running : {true, false}) {
        UXAccessibilityStatus::setScreenReaderRunning(running);
        // Starting from 0.5, an alpha of exactly 1.0 afterwards shows that the toolbar was
        // deliberately restored. With the screen reader off it must end at something else.
        reader->topToolbar()->setAlpha(0.5);
        reader->setControlsVisible_animated(false, false);
        EXPECT_EQ(reader->topToolbar()->alpha() == 1.0, running) << running;
    }
}

TEST_F(FLThumbnailBookViewControllerAccessibility, AScrubAnnouncesTheCalloutsSubtitleThenTitle) {
    Ref<FLThumbnailScrubber> scrubber = FLThumbnailScrubber::make({{0, 0}, {300, 40}});
    Ref<FLScrubberCalloutView> callout = FLScrubberCalloutView::make();
    scrubber->setCallout(callout);
    record();
    struct Case {
        std::string subtitle, title;
        std::vector<std::string> announced;
    } cases[] = {{"Chapter 3", "Page 12", {"Chapter 3, Page 12"}}, {"", "Page 12", {"Page 12"}}, {"", "", {}}};
    // The PDF reader's own handler ends in the base's.
    Ref<FLPDFBookViewController> pdf = FLBookViewController::makeWithBook<FLPDFBookViewController>(nullptr);
    // Both controllers run the same cases, so a PDF reader whose handler stopped calling the
    // base's would fail here.
    for (FLThumbnailBookViewController* controller : {reader.get(), static_cast<FLThumbnailBookViewController*>(pdf.get())}) {
        for (const Case& c : cases) {
            callout->subtitle()->setText(c.subtitle);
            callout->title()->setText(c.title);
            // Cleared after the callout's texts are set, so only what the scrub itself posts is
            // compared.
            heard.clear();
            // Sent by selector with the sender typed as an object, so the call goes through the
            // runtime to the installed override.
            obSend<void>(controller, obSel("scrubValueChanged:"), static_cast<OBObject*>(scrubber.get()));
            std::vector<std::string> announced;
            // Other kinds of notification are passed over; the case with both texts empty expects
            // no announcement at all.
            for (const Heard& h : heard)
                if (h.number == UXAccessibilityAnnouncementNotification) announced.push_back(h.argument.stringValue());
            EXPECT_EQ(announced, c.announced) << controller->obClass()->name() << " " << c.subtitle << "|" << c.title;
        }
    }
    // Another sender is a fault only while validation runs.
    Ref<UXLabel> other = UXLabel::make();
    // Must run before the capture below exists: a label as sender is ignored while validation is
    // off.
    EXPECT_NO_THROW(obSend<void>(reader.get(), obSel("scrubValueChanged:"), static_cast<OBObject*>(other.get())));
    // Turns the validation checks on from here to the end of the test, so the same call now
    // throws.
    RVAccessibilityValidationCapture checking;
    EXPECT_THROW(obSend<void>(reader.get(), obSel("scrubValueChanged:"), static_cast<OBObject*>(other.get())), OBException);
}
