/*
 * Shows the appearance popover in a window and reads it the way assistive technology does, by
 * label, trait, value and reading order. The fixture runs the appearance step that names the
 * controls, so each test starts from a popover that is ready to be read. Announcements are checked
 * by recording them and then driving the real actions. The expected texts are the English ones.
 */
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"

#include <gtest/gtest.h>

// Keeps the popover and its window alive for the whole test; the window is emptied before the base
// class tears down.
class FLAppearanceViewControllerAccessibility : public FLReaderControlAccessibilityTest {
protected:
    Ref<FLAppearanceViewController> appearance = FLAppearanceViewController::make();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});

    void SetUp() override {
        FLReaderControlAccessibilityTest::SetUp();
        window->setRootViewController(appearance.get());
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        // Called by hand because the slider and the size buttons get their names in viewDidAppear,
        // not at load.
        appearance->viewDidAppear(false);
        // Laid out a second time so that the elements are read after the appearance step.
        window->layoutIfNeeded();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        FLReaderControlAccessibilityTest::TearDown();
    }
    // Each kind of row is its own section with a single row 0. The position of the kind in rows()
    // is therefore the section index, and a popover with rows in another order still works.
    Ref<UXTableViewCell> rowCell(FLAppearanceViewController::Row row) {
        const std::vector<FLAppearanceViewController::Row> rows = appearance->rows();
        const auto at = std::find(rows.begin(), rows.end(), row);
        EXPECT_NE(at, rows.end());
        return appearance->tableView_cellForRowAtIndexPath(appearance->tableView(),
                                                           OBIndexPath::indexPathForRow_inSection(0, at - rows.begin()).get());
    }
};

TEST_F(FLAppearanceViewControllerAccessibility, TheBrightnessSliderAndTheSizeButtonsAreNamedAndRead) {
    EXPECT_EQ(UXAccessibility::label(appearance->brightnessSlider()), "Brightness");
    EXPECT_EQ(obSend<std::string>(appearance->brightnessSlider(), obSel("accessibilityIdentifier")), "BrightnessSlider");
    EXPECT_EQ(UXAccessibility::label(appearance->sizeSmallerButton()), "Decrease font size");
    EXPECT_EQ(UXAccessibility::label(appearance->sizeLargerButton()), "Increase font size");

    // The driver lists what can really be reached in the window; the checks above would pass even
    // for a control that is hidden from reading.
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window.get());
    std::vector<std::string> names;
    for (const Ref<OBObject>& element : driver->elements()) names.push_back(UXAccessibility::label(element.get()));
    for (const Ref<OBObject>& element : driver->elements())
        if (UXAccessibility::label(element.get()) == "Brightness") {
            EXPECT_TRUE(UXAccessibility::traits(element.get()) & UXAccessibilityTraitAdjustable);
            // Naming the slider must not cost it its own value, which is spoken as a percentage.
            EXPECT_EQ(UXAccessibility::value(element.get()).back(), '%');
        }
    for (const char* name : {"Brightness", "Decrease font size", "Increase font size"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " among " << testing::PrintToString(names);
}

TEST_F(FLAppearanceViewControllerAccessibility, TheThemeSelectorIsOneTouchContainerWhoseCaptionsAreNotReadApart) {
    Ref<UXTableViewCell> theme = rowCell(FLAppearanceViewController::ThemeRow);
    // Compared for equality, not by bit, as the category replaces all the traits.
    EXPECT_EQ(UXAccessibility::traits(theme.get()), VXAccessibilityTraitTouchContainer) << "not a button";
    EXPECT_EQ(UXAccessibility::label(theme.get()), "Theme");
    std::vector<std::string> themes;
    for (const char* field : {"_themeWhiteLabel", "_themeSepiaLabel", "_themeNightLabel"}) {
        // Read by key under the same field names that the category uses, so a renamed field shows
        // up here.
        Ref<OBObject> caption = obValueForKey(appearance.get(), field).object();
        ASSERT_NE(caption, nullptr) << field;
        EXPECT_FALSE(UXAccessibility::isElement(caption.get())) << field;
        themes.push_back(static_cast<UXLabel*>(caption.get())->text());
    }
    // Each theme's button says its caption: the three are read, in order.
    std::vector<std::string> read;
    // Goes through the cell and not the window, so only what the selector holds is collected.
    for (const Ref<OBObject>& element : UXAccessibility::elementsInReadingOrder(theme.get())) read.push_back(UXAccessibility::label(element.get()));
    EXPECT_EQ(read, themes);
    // A row without the selector keeps its own answers.
    Ref<UXTableViewCell> size = rowCell(FLAppearanceViewController::FontSizeRow);
    EXPECT_NE(UXAccessibility::traits(size.get()), VXAccessibilityTraitTouchContainer);
    EXPECT_NE(UXAccessibility::label(size.get()), "Theme");
}

TEST_F(FLAppearanceViewControllerAccessibility, ThemeAndSizeChangesAreAnnounced) {
    record();
    struct Step {
        const char* action;
        std::string spoken;
    };
    for (const Step& s : {Step{"theme", "selected"}, Step{"increaseFontSize:", "Font size increased"},
                          Step{"decreaseFontSize:", "Font size decreased"}}) {
        // Emptied for each step, so that every action is judged by its own announcements.
        heard.clear();
        if (std::string(s.action) == "theme") {
            // A tap on the sepia button of the selector.
            Ref<OBObject> caption = obValueForKey(appearance.get(), "_themeSepiaLabel").object();
            // The caption does not act on taps itself; its parent is the control, and the cast
            // fails if that nesting changes.
            auto* button = dynamic_cast<UXControl*>(static_cast<UXView*>(caption.get())->superview());
            ASSERT_NE(button, nullptr);
            button->sendActionsForControlEvents(UXControlEventTouchUpInside);
            // Shows that the tap really changed the style, and that the words were not spoken for
            // nothing.
            EXPECT_EQ(appearance->appearanceStyle(), 1);
        } else {
            // The two size actions are sent by selector, with no sender, so they pass through the
            // category.
            send(appearance.get(), s.action, static_cast<OBObject*>(nullptr));
        }
        // The whole list is compared, so a second announcement fails as much as a missing one.
        EXPECT_EQ(announced(), std::vector<std::string>{s.spoken}) << s.action;
    }
}
