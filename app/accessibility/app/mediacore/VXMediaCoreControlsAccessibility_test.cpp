// The kit's small controls over their real classes: skip-back, now-playing back and radial progress
// buttons, touch-inset buttons, spaced-out labels, the search field, the passthrough view and the toolbar.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/mediacore/VXAccessibilityLabelAccessibility.h"
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityTesting.h"
#include "app/accessibility/app/mediacore/VXSkipBackButtonAccessibility.h"
#include "app/mediacore/views/VXNowPlayingBackButton.h"
#include "app/mediacore/views/VXPassthroughView.h"
#include "app/mediacore/views/VXRadialProgressButton.h"
#include "app/mediacore/views/VXSearchField.h"
#include "app/mediacore/views/VXSkipBackButton.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/mediacore/views/VXTouchInsetsButton.h"

#include <limits>

class VXSkipBackButtonAccessibility : public VXMediaCoreAccessibilityTest {};

// The conversion is checked first on bare numbers, then through a real button's label, which must
// follow a later change of interval.
TEST_F(VXSkipBackButtonAccessibility, SpeaksTheWholeSecondsItGoesBack) {
    struct Case {
        double interval;
        int64_t seconds;
    };
    // Fractions are cut, not rounded: 15.9 gives 15 and 0.5 gives 0. An interval of exactly 0 or
    // not a number falls back to 30.
    const Case cases[] = {{0, 30}, {15.9, 15}, {15, 15}, {45, 45}, {0.5, 0}, {std::numeric_limits<double>::quiet_NaN(), 30}};
    for (const Case& c : cases) EXPECT_EQ(VXAccessibilitySkipBackSeconds(c.interval), c.seconds) << c.interval;
    Ref<VXSkipBackButton> button = VXSkipBackButton::make();
    button->setTimeInterval(15.9);
    EXPECT_EQ(UXAccessibility::label(button.get()), "Skip back 15 seconds");
    button->setTimeInterval(0);
    EXPECT_EQ(UXAccessibility::label(button.get()), "Skip back 30 seconds");
}

class VXNowPlayingBackButtonAccessibility : public VXMediaCoreAccessibilityTest {};

TEST_F(VXNowPlayingBackButtonAccessibility, TheMadeButtonIsIdentified) {
    // The button has to come from the class's own maker, because that is the method the category
    // wraps; the identification is set on what it returns.
    Ref<VXNowPlayingBackButton> button = VXNowPlayingBackButton::button();
    ASSERT_TRUE(button);
    EXPECT_EQ(vxaxIdentification(button.get()), "NowPlayingBackButton");
    // The size shows that the kit's own button came through the wrapper.
    EXPECT_EQ(button->frame().size, (GFSize{42, 44}));
}

class VXRadialProgressButtonAccessibility : public VXMediaCoreAccessibilityTest {};

// The value depends on the button having a superview, so it is read before and after the button is
// added to one; a plain view is enough and no window is needed.
TEST_F(VXRadialProgressButtonAccessibility, NamedWithItsPercentageOnceOnScreen) {
    Ref<VXRadialProgressButton> button = UXView::makeWithFrame<VXRadialProgressButton>({{0, 0}, {28, 28}});
    button->setProgress(0.5);
    EXPECT_EQ(UXAccessibility::label(button.get()), "Download progress");
    EXPECT_EQ(UXAccessibility::value(button.get()), "");  // not in a view hierarchy
    Ref<UXView> cell = UXView::make({{0, 0}, {100, 100}});
    cell->addSubview(button.get());
    EXPECT_EQ(UXAccessibility::value(button.get()), "50%");
    EXPECT_TRUE(UXAccessibility::traits(button.get()) & UXAccessibilityTraitUpdatesFrequently);
    EXPECT_TRUE(UXAccessibility::traits(button.get()) & UXAccessibilityTraitButton);
    EXPECT_EQ(UXAccessibility::hint(button.get()), "Double-tap to pause the download");
    // Selected stands for a paused download here: the hint turns from pausing to resuming.
    button->setSelected(true);
    EXPECT_EQ(UXAccessibility::hint(button.get()), "Double-tap to resume the download");
}

class VXTouchInsetsButtonAccessibility : public VXMediaCoreAccessibilityTest {};

// The window fills the screen from its origin, so the button's frame and its screen frame are the
// same numbers until insets are set.
TEST_F(VXTouchInsetsButtonAccessibility, TheElementIsTheVisibleAreaOnTheScreen) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXTouchInsetsButton> button = VXTouchInsetsButton::make({{100, 200}, {60, 40}});
    window->addSubview(button.get());
    EXPECT_EQ(UXAccessibility::frame(button.get()), (GFRect{{100, 200}, {60, 40}}));
    // Insets run top, left, bottom, right. The origin moves by 10 and 5 to 110, 205; the width
    // loses 10 + 20 and leaves 30, the height loses 5 + 15 and leaves 20.
    button->setTouchInsets({5, 10, 15, 20});
    EXPECT_EQ(UXAccessibility::frame(button.get()), (GFRect{{110, 205}, {30, 20}}));
}

class VXAccessibilityLabelAccessibility : public VXMediaCoreAccessibilityTest {};

TEST_F(VXAccessibilityLabelAccessibility, SpacedOutCharactersReadAsOneWord) {
    struct Case {
        const char* text;
        const char* spoken;
    };
    // One space is dropped after each character, so a wider gap keeps the rest: "C  D" becomes "C
    // D", and three spaces become two. Leading spaces follow no character and stay, and text
    // without gaps is unchanged.
    const Case cases[] = {{"A B C  D", "ABC D"}, {"B O O K S", "BOOKS"}, {"  A", "  A"}, {"", ""}, {"AB", "AB"}, {"A   B", "A  B"}};
    for (const Case& c : cases) EXPECT_EQ(VXAccessibilityJoinSeparatedCharacters(c.text), c.spoken) << c.text;
    Ref<UXLabel> spaced = label("A B C  D", {{0, 0}, {100, 20}});
    // Without the identification the text is read as written; the same label is joined only once
    // it is marked, so ordinary labels keep their single spaces.
    EXPECT_EQ(UXAccessibility::label(spaced.get()), "A B C  D");
    vxaxSetIdentification(spaced.get(), "LabelWithSeparatedChars");
    EXPECT_EQ(UXAccessibility::label(spaced.get()), "ABC D");
}

class VXSearchFieldAccessibility : public VXMediaCoreAccessibilityTest {};

// Each control is a bare instance outside any window, since these answers do not depend on layout
// or on a superview.
TEST_F(VXSearchFieldAccessibility, TheKitsControlsSayWhatTheyAre) {
    Ref<VXSearchField> field = UXView::makeWithFrame<VXSearchField>({{0, 0}, {200, 30}});
    EXPECT_TRUE(UXAccessibility::traits(field.get()) & UXAccessibilityTraitSearchField);
    Ref<VXPassthroughView> cover = UXView::makeWithFrame<VXPassthroughView>({{0, 0}, {320, 480}});
    // This and the toolbar's answer below are asked for by selector, so the name registered by the
    // category is checked along with the value.
    EXPECT_TRUE(obSend<bool>(cover.get(), obSel("_accessibilityAllowsSiblingsWhenOvergrown")));
    Ref<VXToolbar> bar = UXView::makeWithFrame<VXToolbar>({{0, 0}, {320, 44}});
    EXPECT_TRUE(obSend<bool>(bar.get(), obSel("_accessibilityOnlyComparesByXAxis")));
}
