/*
 * Drives a search bar the way a user would and checks what its delegate, text, colours and
 * alignment become. A recording delegate turns each callback into a string, so one vector
 * comparison checks both the calls and their order, while a subclass answers the colour hook with
 * a colour of its own. Both classes must be known to the runtime registry before a test makes one,
 * which the fixture sees to. Looks are checked on snapshots, read pixel by pixel after a layout
 * pass.
 */
#include "platform/ui/UXSearchBar.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXKeyboardDriver.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouch.h"

#include <algorithm>

namespace {

// Records each callback as a word plus its text. It refuses exactly one replacement, "!", so a
// test can follow an accepted and a refused keystroke through the same bar.
class TSearchDelegate : public OBObject, public UXSearchBarDelegate {
public:
    std::vector<std::string> calls;
    void searchBarTextDidBeginEditing(UXSearchBar*) override { calls.push_back("begin"); }
    bool searchBar_shouldChangeTextInRange_replacementText(UXSearchBar*, OBRange, const std::string& s) override {
        calls.push_back("shouldChange " + s);
        return s != "!";
    }
    void searchBar_textDidChange(UXSearchBar*, const std::string& text) override { calls.push_back("changed " + text); }
    void searchBarSearchButtonClicked(UXSearchBar*) override { calls.push_back("search"); }
};

// A search bar with colours of its own, as a caller overrides the private hook.
class TColouredSearchBar : public UXSearchBar {
public:
    TColouredSearchBar() = default;
    Ref<UXColor> enabled = UXColor::redColor();
    // Returns null when disabled, so the test can tell the two states of the hook apart. It is no
    // C++ override: it is reached through its registration under "_glyphAndTextColor:" in SetUp.
    Ref<UXColor> impl_colour(bool disabled) { return disabled ? nullptr : enabled; }
};

}  // namespace

class UXSearchBarTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the static's initialiser runs once per process, so the
        // two classes are registered a single time.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSearchDelegate, OBObject>("TSearchDelegate")
                .exposed("searchBarTextDidBeginEditing:", &TSearchDelegate::searchBarTextDidBeginEditing)
                .exposed("searchBar:shouldChangeTextInRange:replacementText:",
                         &TSearchDelegate::searchBar_shouldChangeTextInRange_replacementText)
                .exposed("searchBar:textDidChange:", &TSearchDelegate::searchBar_textDidChange)
                .exposed("searchBarSearchButtonClicked:", &TSearchDelegate::searchBarSearchButtonClicked);
            OBRegistry::shared()
                .def<TColouredSearchBar, UXSearchBar>("TColouredSearchBar")
                .dispatched("_glyphAndTextColor:", &TColouredSearchBar::impl_colour);
            return true;
        }();
        (void)once;
    }
};

TEST_F(UXSearchBarTest, TheFieldsMessagesReachTheDelegateInOrder) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXSearchBar> bar = UXSearchBar::make({{0, 0}, {320, 44}});
    window->addSubview(bar.get());
    Ref<TSearchDelegate> delegate = adopt(new TSearchDelegate());
    bar->setDelegate(delegate.get());
    bar->searchField()->becomeFirstResponder();
    Ref<UXKeyboardDriver> keys = UXKeyboardDriver::driverForWindow(window.get(), true);
    // "a" is allowed and gives "shouldChange a" then "changed a". "!" is refused, so it leaves no
    // "changed" entry and the text stays "a".
    keys->typeText("a!");
    keys->pressReturn();
    EXPECT_EQ(bar->text(), "a");
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"begin", "shouldChange a", "changed a", "shouldChange !", "search"}));
    bar->searchField()->resignFirstResponder();
}

TEST_F(UXSearchBarTest, GlyphAndTextColourComeFromTheHook) {
    Ref<UXSearchBar> plain = UXSearchBar::make({{0, 0}, {320, 44}});
    EXPECT_TRUE(plain->_glyphAndTextColor(false));
    // Made through the view template, since the search bar's own make gives the plain type without
    // the hook.
    Ref<TColouredSearchBar> coloured = UXView::makeWithFrame<TColouredSearchBar>({{0, 0}, {320, 44}});
    EXPECT_EQ(coloured->_glyphAndTextColor(false), coloured->enabled);
    EXPECT_FALSE(coloured->_glyphAndTextColor(true));
    // The placeholder takes the hook's colour during layout, so the field is read only after a
    // pass.
    coloured->layoutIfNeeded();
    EXPECT_EQ(coloured->searchField()->placeholderColor(), coloured->enabled);
}

// What the user types reads in the field's text colour, not the placeholder's grey.
TEST_F(UXSearchBarTest, TypedTextIsDarkerThanThePlaceholder) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXSearchBar> bar = UXSearchBar::make({{0, 0}, {320, 44}});
    window->addSubview(bar.get());
    bar->setPlaceholder("Search");
    bar->layoutIfNeeded();
    // Each call takes a fresh snapshot and returns the lowest green value among its fully opaque
    // pixels. A picture with no such pixel gives 255, which would fail the check below rather than
    // pass it.
    auto darkest = [&] {
        Ref<UXImage> shot = bar->searchField()->snapshotImage(1);
        int least = 255;
        for (size_t y = 0; y < shot->gfImage()->height(); ++y)
            for (size_t x = 0; x < shot->gfImage()->width(); ++x)
                if (const GFPixel p = shot->gfImage()->pixelAt(x, y); p.alpha == 255) least = std::min<int>(least, p.green);
        return least;
    };
    // Measured before typing, while the placeholder is still drawn. It only feeds the failure
    // message; the check itself compares with the fixed bound of 60.
    const int placeholder = darkest();
    bar->searchField()->becomeFirstResponder();
    UXKeyboardDriver::driverForWindow(window.get(), true)->typeText("bootloader");
    bar->searchField()->resignFirstResponder();  // no caret in the picture
    bar->layoutIfNeeded();
    bar->searchField()->layoutIfNeeded();
    EXPECT_EQ(bar->text(), "bootloader");
    EXPECT_LT(darkest(), 60) << "typed text, with the placeholder at " << placeholder;
}

TEST_F(UXSearchBarTest, MinimalStyleDropsTheBarAndAPlaceholderCentresOnlyWhenAsked) {
    Ref<UXSearchBar> bar = UXSearchBar::make({{0, 0}, {320, 44}});
    bar->setPlaceholder("Search");
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->searchField()->textAlignment(), UXTextAlignmentNatural);
    // Taken before the style changes, to have the default look to compare with.
    Ref<UXImage> plain = bar->snapshotImage(1);
    bar->setSearchBarStyle(UXSearchBarStyleMinimal);
    bar->layoutIfNeeded();
    Ref<UXImage> minimal = bar->snapshotImage(1);
    // The bar's fill shows at the corner in the default style only.
    EXPECT_NE(plain->gfImage()->pixelAt(1, 1), minimal->gfImage()->pixelAt(1, 1));
    EXPECT_EQ(minimal->gfImage()->pixelAt(1, 1).alpha, 0);

    bar->setCentersPlaceholder(true);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->searchField()->textAlignment(), UXTextAlignmentCenter);
    // Centring applies to the placeholder only: with text in the field the alignment goes back to
    // natural though the setting is still on.
    bar->setText("moby");
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->searchField()->textAlignment(), UXTextAlignmentNatural);
    // The text is emptied first, so the natural alignment that follows comes from the setting and
    // not from text in the field.
    bar->setText("");
    bar->setCentersPlaceholder(false);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->searchField()->textAlignment(), UXTextAlignmentNatural);
}
