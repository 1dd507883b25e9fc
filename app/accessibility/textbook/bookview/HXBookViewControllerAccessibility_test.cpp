/*
 * Drives a real book view controller through its registered selectors and checks what an assistive
 * technology would read or be able to reach. The fixture opens the book and switches the reported
 * screen reader and switch access on and off. Labels are checked both by image name and by role,
 * then the bookmark's spoken value, the toolbar's hiding and the theme's colours. Each test opens
 * its own book first, since the controller is used right after.
 */
#include "app/accessibility/textbook/bookview/HXBookViewControllerAccessibility.h"
#include "app/accessibility/textbook/bookview/HXBookViewAccessibilityTesting.h"

#include "app/accessibility/app/VXCommonCoreAccessibility.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/bookview/HXToolbar.h"
#include "app/textbook/bookview/HXToolbarButton.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Adds nothing to the shared fixture; it only gives these tests their suite name.
class HXBookViewControllerAccessibility : public HXBookViewAccessibilityTest {};

TEST_F(HXBookViewControllerAccessibility, AToolbarButtonIsLabelledByTheFirstPrefixOfItsImageName) {
    struct Case { const char* image; const char* label; const char* hint; };
    // One row per known prefix, with two for the bookmark: "-N" and "-P" must read alike.
    // "-compact" shows that a suffix doesn't matter. An empty hint means none may be set.
    const Case cases[] = {
        {"fl_tb_icon_list", "table of contents and glossary", ""},
        {"fl_tb_icon_study-compact", "notes", ""},
        {"fl_tb_icon_brightness", "brightness", ""},
        {"HXToolbar-Icon_Appearance", "font size and brightness", ""},
        {"fl_tb_icon_search", "search", ""},
        {"fl_tb_icon_bookmark-N", "bookmark", "Double tap to bookmark this page or to see your bookmarks."},
        {"fl_tb_icon_bookmark-P", "bookmark", "Double tap to bookmark this page or to see your bookmarks."},
        {"fl_tb_icon_back_chevron", "library", ""},
    };
    open();
    for (const Case& c : cases) {
        // A new button for each row, so a label or hint left by the row before can't make a check
        // pass.
        Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
        bvc->p_applyAccessibilityLabelForButton_withImageNamed(button.get(), c.image);
        EXPECT_EQ(UXAccessibility::label(button.get()), c.label) << c.image;
        EXPECT_EQ(UXAccessibility::hint(button.get()), c.hint) << c.image;
    }
    // Must exist before the unknown image is used, or the report would be missed.
    RVAccessibilityValidationCapture capture;
    Ref<UXButton> unknown = UXButton::buttonWithType(UXButtonTypeCustom);
    bvc->p_applyAccessibilityLabelForButton_withImageNamed(unknown.get(), "fl_tb_icon_readermode");
    EXPECT_TRUE(capture.logged("No label found for image named: fl_tb_icon_readermode"));
    // An unknown image must leave the label empty rather than speak the file name.
    EXPECT_EQ(UXAccessibility::label(unknown.get()), "");
    // Contains a known fragment, but not at the start, so it must not match.
    EXPECT_FALSE(HXToolbarButtonAccessibilityKeysForImageName("list_fl_tb_icon"));
}

TEST_F(HXBookViewControllerAccessibility, TheToolbarsButtonsReadTheirRolesOnceTheViewAppears) {
    open();
    // The begin and end pair sends the appearance callbacks, and those apply the role labels.
    bvc->beginAppearanceTransition_animated(true, false);
    bvc->endAppearanceTransition();
    EXPECT_EQ(UXAccessibility::label(bvc->bookmarkToolbarButton()), "bookmark");
    EXPECT_EQ(UXAccessibility::label(bvc->displaySettingsToolbarButton()), "font size and brightness");
    EXPECT_EQ(UXAccessibility::label(bvc->searchToolbarButton()), "search");
    EXPECT_EQ(UXAccessibility::label(bvc->notesToolbarButton()), "notes");
    EXPECT_EQ(UXAccessibility::label(bvc->tocGlossaryButton()), "table of contents and glossary");
    // The role table has no row for this button; "library" is the label that goes with the back
    // chevron image.
    EXPECT_EQ(UXAccessibility::label(bvc->closeDocumentButton()), "library");
}

TEST_F(HXBookViewControllerAccessibility, ABookmarkedPageIsSpokenAsTheButtonsValueNotItsSelectedTrait) {
    open();
    UXButton* bookmark = bvc->bookmarkToolbarButton();
    ASSERT_NE(bookmark, nullptr);
    // Marked comes first, so the second pass proves that the old "bookmarked" value is cleared and
    // not merely absent.
    for (const bool marked : {true, false}) {
        // The selection is set by hand because the method reads it from the button, not from its
        // argument.
        bookmark->setSelected(marked);
        obSend<void>(bvc.get(), obSel("currentPageIsBookmarked:"), marked);
        EXPECT_EQ(UXAccessibility::value(bookmark), marked ? "bookmarked" : "") << marked;
        if (marked) {
            EXPECT_EQ(UXAccessibility::traits(bookmark) & UXAccessibilityTraitSelected, 0u);
        }
    }
}

TEST_F(HXBookViewControllerAccessibility, TheToolbarStaysWhileAnAssistiveTechnologyRunsUnlessABlockAllowsTheHide) {
    struct Case { const char* name; bool reader, switchAccess, allowed, staysShown; };
    // With nothing running the hide goes through. Either technology alone blocks it, and the last
    // row shows that an allowing block lifts the ban even with the screen reader on.
    const Case cases[] = {
        {"nothing runs", false, false, false, false},
        {"screen reader", true, false, false, true},
        {"switch control", false, true, false, true},
        {"screen reader, allowed", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        running(c.reader, c.switchAccess);
        EXPECT_EQ(obSend<bool>(bvc.get(), obSel("shouldAutohideToolbar")), !(c.reader || c.switchAccess));
        bvc->showToolbarAnimated(false);
        // The toolbar has to be showing first, or the check after the hide would prove nothing.
        ASSERT_FALSE(toolbar()->toolbarHidden());
        std::function<void()> hide = [this] { bvc->hideToolbarAnimated(false); };
        // With the reader on and allowed false, the block runs directly, the pages drop the hide
        // and the toolbar stays. With allowed true, the block runs inside the pages' permission
        // and the toolbar goes.
        obSend<void>(bvc.get(), obSel("hxaxPerformBlock:allowsToolbarHideRequest:"), hide, c.allowed);
        EXPECT_EQ(toolbar()->toolbarHidden(), !c.staysShown);
        // A hidden toolbar must also take its elements out of reach, and a visible one must keep
        // them.
        EXPECT_EQ(UXAccessibility::elementsHidden(toolbar()->toolbar()), !c.staysShown);
        // Switches both off again, so the next row opens its book without an assistive technology.
        running(false, false);
    }
}

TEST_F(HXBookViewControllerAccessibility, TheThemesSpeakScreenColoursReachTheCommonCore) {
    open();
    Ref<VXTheme> theme = adopt(new VXTheme());
    // Two different colours, so that mixing up highlight and underline would fail.
    theme->setSpeakScreenHighlightColor(UXColor::redColor());
    theme->setSpeakScreenUnderlineColor(UXColor::blueColor());
    bvc->setTheme(theme);
    // Sent by hand, so the test relies on this one step and not on what setting a theme sets off.
    obSend<void>(bvc.get(), obSel("_hxaxUpdateSpeakScreenColorsForCurrentTheme"));
    VXCommonCoreAccessibility* shared = VXCommonCoreAccessibility::sharedInstance();
    EXPECT_TRUE(shared->preferredSpeakScreenHighlightColor()->isEqual(UXColor::redColor().get()));
    EXPECT_TRUE(shared->preferredSpeakScreenUnderlineColor()->isEqual(UXColor::blueColor().get()));
}

}  // namespace
