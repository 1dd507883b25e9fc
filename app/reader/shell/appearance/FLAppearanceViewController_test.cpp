/*
 * Drives the appearance popover through small recording doubles and checks what it shows, stores
 * and reports. The doubles are registered under the names and selectors by which the popover finds
 * its collaborators, so registration has to come before a popover is made. Taps and flips are
 * simulated by sending control events; the effects are then read from the delegate's call list,
 * the style manager's step count or the chooser's record. The style manager and the user defaults
 * are shared between popovers, while the delegate is new for each test.
 */
#include "app/reader/shell/appearance/FLAppearanceViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BESearchViewController.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/system/PSAmbientLightSensor.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"

#include <functional>

namespace {

// The reader's fonts and the style manager that keeps them (a later subsystem's).
struct TFont : OBObject {
    // The trailing underscore leaves the name state free for the getter that is registered with
    // the property.
    std::string family, state_;
    static Ref<TFont> make(std::string family) {
        Ref<TFont> f = adopt(new TFont);
        f->family = std::move(family);
        return f;
    }
    std::string familyName() const { return family; }
    std::string state() const { return state_; }
    void setState(std::string s) { state_ = std::move(s); }
};

// Holds the font list the popover reads, and counts text size changes as a net figure: each
// increase adds one, each decrease takes one away. As one instance serves all the tests, SetUp has
// to reset both fields.
struct TStyleManager : OBObject {
    OBArray fonts_;
    int steps = 0;
    // The instance is made on the first call and its owning reference given up with leak(), so it
    // stays valid until the process ends. Tests use this raw pointer; the registered class method
    // below wraps the same object in a Ref.
    static TStyleManager* shared() {
        static TStyleManager* m = adopt(new TStyleManager).leak();
        return m;
    }
    static Ref<OBObject> sharedInstance() { return Ref<OBObject>(shared()); }
    OBArray fonts() const { return fonts_; }
    void increase() { ++steps; }
    void decrease() { --steps; }
};

// The font chooser: what it was given and which font changes it heard.
struct TChooser : OBObject {
    Ref<OBObject> book;
    OBArray fonts;
    // One entry per notification, written as family, dot and key path, for example
    // "Seravek.state".
    std::vector<std::string> heard;
    void setBook(OBObject* b) { book = Ref(b); }
    void setFonts(OBArray f) { fonts = std::move(f); }
    // The cast is unchecked, so this observer may be attached to TFont objects only. The change
    // dictionary and the context are ignored.
    void observe(const std::string& keyPath, OBObject* object, const OBDictionary&, void*) {
        heard.push_back(static_cast<TFont*>(object)->family + "." + keyPath);
    }
};

// With ownFonts false, the popover is expected to drop the font with the empty family from the
// chooser's list; with true, to keep it.
struct TBook : OBObject {
    bool ownFonts = false;
    bool showOriginalFontOption() const { return ownFonts; }
};

// Notifications go into calls in the order they arrive. The two questions, for automatic night
// mode and for the language, are answered from the fields and not recorded, so a test can compare
// the whole list without counting how often the popover asks.
struct TDelegate : OBObject {
    std::vector<std::string> calls;
    std::string languageCode;
    bool autoNight = true;
    void willChange(OBObject*, int64_t s) { calls.push_back("will " + std::to_string(s)); }
    void didChange(OBObject*, int64_t s) { calls.push_back("did " + std::to_string(s)); }
    void layout(OBObject*, int64_t l) { calls.push_back("layout " + std::to_string(l)); }
    void autoNightChanged(OBObject*, bool on) { calls.push_back(on ? "auto on" : "auto off"); }
    // Answers with the field as the test set it; a change reported through autoNightChanged is
    // recorded but doesn't alter this answer.
    bool autoNightMode(OBObject*) { return autoNight; }
    std::string language(OBObject*) { return languageCode; }
    void translate(int64_t script) { calls.push_back("script " + std::to_string(script)); }
};

// The static's initialiser runs on the first call only, so the shared registry gets each class
// once although SetUp calls this before every test. The returned true exists just to give the
// static a value.
void registerOnce() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TFont, OBObject>("TFont").exposed("familyName", &TFont::familyName).property("state", &TFont::state, &TFont::setState);
        // The registered name differs from the C++ one: FLStyleManager is what the popover looks
        // up, and sharedInstance is the way it gets the object.
        r.def<TStyleManager, OBObject>("FLStyleManager")
            .classMethod("sharedInstance", &TStyleManager::sharedInstance)
            .exposed("fonts", &TStyleManager::fonts)
            .exposed("increaseFontSize", &TStyleManager::increase)
            .exposed("decreaseFontSize", &TStyleManager::decrease);
        // This double derives from OBObject and isn't a view controller, so the popover has no
        // chooser it could push, and the row list expected in the last test has no FontsRow.
        r.def<TChooser, OBObject>("FLAppearanceFontViewController")
            .exposed("setBook:", &TChooser::setBook)
            .exposed("setFonts:", &TChooser::setFonts)
            .dispatched("observeValueForKeyPath:ofObject:change:context:", &TChooser::observe);
        r.def<TBook, OBObject>("TBook").exposed("showOriginalFontOption", &TBook::showOriginalFontOption);
        r.def<TDelegate, OBObject>("TDelegate")
            .exposed("appearanceViewController:willChangeTheme:", &TDelegate::willChange)
            .exposed("appearanceViewController:didChangeTheme:", &TDelegate::didChange)
            .exposed("appearanceViewController:didChangeLayout:", &TDelegate::layout)
            .exposed("appearanceViewController:didChangeAutoNightMode:", &TDelegate::autoNightChanged)
            .exposed("autoNightModeForAppearanceViewController:", &TDelegate::autoNightMode)
            .exposed("languageCodeForAppearanceViewController:", &TDelegate::language)
            .exposed("translateContentForScript:", &TDelegate::translate);
        return true;
    }();
    (void)once;
}

class FLAppearanceTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerOnce();
        // The empty family sits between two named ones, so the tests show both that it is filtered
        // out and that the order of the rest is kept. The list must be in place before a popover
        // is made, because the chooser receives its fonts at that point.
        TStyleManager::shared()->fonts_ = {OBValue(TFont::make("Georgia")), OBValue(TFont::make("")),
                                           OBValue(TFont::make("Palatino"))};
        TStyleManager::shared()->steps = 0;
        delegate = adopt(new TDelegate);
    }
    // The popover holds its delegate weakly; the fixture's own reference keeps it alive for the
    // length of the test.
    Ref<FLAppearanceViewController> made() {
        Ref<FLAppearanceViewController> a = FLAppearanceViewController::make();
        a->setDelegate(delegate.get());
        return a;
    }
    static std::vector<std::string> families(const OBArray& fonts) {
        std::vector<std::string> names;
        for (const OBValue& f : fonts) names.push_back(static_cast<TFont*>(f.objectPointer())->family);
        return names;
    }
    // Goes through the registered selector, because TFont::setState by itself only stores the
    // string and would notify no observer.
    static void setState(const OBValue& font, const char* state) {
        obSend<void>(font.objectPointer(), OB_SEL("setState:"), std::string(state));
    }
    Ref<TDelegate> delegate;
};

TEST_F(FLAppearanceTest, TheChooserGetsTheBookAndTheFontsAndObservesOnlyTheCurrentList) {
    Ref<FLAppearanceViewController> appearance = made();
    Ref<OBObject> keptChooser(appearance->fontViewController());  // it outlives the popover here
    // The cast gives null if no chooser was made or it is of another class, which the assertion
    // catches before the pointer is used.
    auto* chooser = dynamic_cast<TChooser*>(keptChooser.get());
    ASSERT_NE(chooser, nullptr);
    // No book with its own fonts: the empty family goes.
    EXPECT_EQ(families(chooser->fonts), (std::vector<std::string>{"Georgia", "Palatino"}));
    Ref<TBook> book = adopt(new TBook);
    book->ownFonts = true;
    const OBArray first = chooser->fonts;
    appearance->setBook(book.get());
    EXPECT_EQ(chooser->book, book.get());
    EXPECT_EQ(families(chooser->fonts), (std::vector<std::string>{"Georgia", "", "Palatino"}));

    // The chooser hears the listed fonts' state and progress, and nothing of a list it no longer has.
    TStyleManager::shared()->fonts_ = {OBValue(TFont::make("Seravek"))};
    // Keeps the outgoing fonts alive after the chooser's list is replaced, so that one of them can
    // still change state. Assigning fonts_ alone doesn't reach the chooser; the setBook call that
    // follows makes the popover read the new list.
    const OBArray second = chooser->fonts;
    Ref<TBook> plain = adopt(new TBook);
    appearance->setBook(plain.get());
    EXPECT_EQ(families(chooser->fonts), (std::vector<std::string>{"Seravek"}));
    // second[0] is Georgia from the replaced list, so its change must go unheard. Seravek is in
    // the current list, which leaves exactly one entry.
    setState(second[0], "downloading");
    setState(chooser->fonts[0], "installed");
    EXPECT_EQ(chooser->heard, (std::vector<std::string>{"Seravek.state"}));
    // The chooser survives through keptChooser and the font through the style manager, so only the
    // popover's own teardown can end the observation. The count staying at 1 shows that it did.
    appearance = nullptr;  // gone: the fonts no longer report to the chooser
    setState(TStyleManager::shared()->fonts_[0], "failed");
    EXPECT_EQ(chooser->heard.size(), 1u);
}

TEST_F(FLAppearanceTest, ThemesTellTheDelegateAndNightDisablesTheAutoSwitchUntilEnabledAgain) {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    Ref<FLAppearanceViewController> appearance = made();
    UXView* themes = appearance->themeContainer();
    ASSERT_EQ(themes->subviews().size(), 3u);
    // The label has no accessor, so it is read by key under its member name.
    UXLabel* white = obCast<UXLabel>(obValueForKey(appearance.get(), "_themeWhiteLabel").object()).get();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->text(), BEShellLocalizedString("Appearance_White"));
    // Index 2 is the third button, yet it reports style 3: the buttons are white, sepia and night,
    // and gray, style 2, has none.
    auto* night = dynamic_cast<UXButton*>(themes->subviews()[2].get());
    night->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"will 3", "did 3"}));
    EXPECT_EQ(appearance->appearanceStyle(), 3);
    EXPECT_TRUE(night->isSelected());
    EXPECT_FALSE(appearance->autoNightModeSwitch()->isEnabled());
    EXPECT_TRUE(defaults->boolForKey(FLAppearanceViewController::kDisableAutoNightModeSwitchKey));
    // A popover made later keeps it disabled; enabling clears the default.
    Ref<FLAppearanceViewController> later = made();
    // The first popover is still alive here, and the new one was never set to night; its disabled
    // switch comes from the stored default.
    EXPECT_FALSE(later->autoNightModeSwitch()->isEnabled());
    later->enableAutoNightModeSwitch();
    EXPECT_TRUE(later->autoNightModeSwitch()->isEnabled());
    // Enabling removes the entry instead of storing false, so the key is absent again when the
    // test ends.
    EXPECT_TRUE(defaults->objectForKey(FLAppearanceViewController::kDisableAutoNightModeSwitchKey).isNull());
    // The switch shows the delegate's setting and reports a flip.
    delegate->calls.clear();
    EXPECT_TRUE(later->autoNightModeSwitch()->isOn());
    // Setting the switch and sending its action are separate steps, and the pair must produce a
    // single report.
    later->autoNightModeSwitch()->setOn(false);
    later->autoNightModeSwitch()->sendActionsForControlEvents(UXControlEventValueChanged);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"auto off"}));
}

TEST_F(FLAppearanceTest, TheScriptSwitchAsksForTheScriptOfTheContentLanguage) {
    // offered says whether ScriptRow appears for the code; translated is the script number
    // expected when the switch is turned on.
    struct Case {
        const char* code;
        bool offered;
        int64_t translated;
    };
    // Only zh_HANT gives 1; each other code gives 2, even those for which no row is offered. For
    // zh_HANS, on and then off must record "script 2" and "script 0".
    for (Case c : {Case{"zh_HANT", true, 1}, Case{"zh_HANS", true, 2}, Case{"zh_BOTH", true, 2}, Case{"zh_PENDING", false, 2},
                   Case{"en", false, 2}}) {
        SCOPED_TRACE(c.code);
        delegate->calls.clear();
        delegate->languageCode = c.code;
        Ref<FLAppearanceViewController> appearance = made();
        // Makes the popover take up the delegate's current language code, on which both the rows
        // and the script number depend.
        appearance->contentLanguageCodeMayHaveChanged();
        const auto rows = appearance->rows();
        EXPECT_EQ(std::find(rows.begin(), rows.end(), FLAppearanceViewController::ScriptRow) != rows.end(), c.offered);
        UXSwitch* script = appearance->scriptSwitch();
        script->setOn(true);
        script->sendActionsForControlEvents(UXControlEventValueChanged);
        script->setOn(false);
        script->sendActionsForControlEvents(UXControlEventValueChanged);
        EXPECT_EQ(delegate->calls,
                  (std::vector<std::string>{"script " + std::to_string(c.translated), "script 0"}));
    }
}

// A theme chosen while the popover shows: its rows, the bands between them and every label turn to the new
// theme's colours, so nothing is left in one theme's colour over the other's. Made first in either theme: a
// popover made in Night kept its dark bands after White, one made in White its light bands in Night.
TEST_F(FLAppearanceTest, TheShownRowsBandsAndLabelsTakeANewThemesColours) {
    Ref<VXTheme> white = VXTheme::themeWithIdentifier(kVXThemeIdentifierWhitePageTheme);
    Ref<VXTheme> night = VXTheme::themeWithIdentifier(kVXThemeIdentifierNightPageTheme);
    // A missing colour on either side counts as a difference, so a view without a colour fails the
    // check.
    auto same = [](const Ref<UXColor>& a, const Ref<UXColor>& b) { return a && b && a->isEqual(b.get()); };
    for (const auto& [first, then] : {std::pair{white, night}, std::pair{night, white}, std::pair{white, white}}) {
        SCOPED_TRACE(first->identifier() + " then " + then->identifier());
        Ref<UXWindow> window = makeVisibleWindow({768, 1024});
        Ref<FLAppearanceViewController> appearance = made();
        appearance->setTheme(first.get());
        window->setRootViewController(appearance.get());
        UXTableView* table = appearance->tableView();
        // Tall enough for all the rows to be laid out, so the lookups of cells and bands below
        // find views.
        table->setFrame({{0, 0}, {320, 1000}});
        table->reloadData();
        table->layoutIfNeeded();
        // The cells already exist in the first theme's colours. No reloadData follows, so the
        // theme change itself has to recolour what is shown.
        appearance->setTheme(then.get());
        table->layoutIfNeeded();
        const BEAppearanceViewController::Palette colours = BEAppearanceViewController::paletteForTheme(then.get());
        ASSERT_GT(table->numberOfSections(), 2);
        EXPECT_TRUE(same(table->backgroundColor(), colours.table)) << "the table behind the rows";
        for (int64_t section = 0; section < table->numberOfSections(); ++section) {
            // Each row of the popover is a section of its own with one cell, hence row 0
            // throughout.
            UXTableViewCell* cell = table->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, section).get());
            ASSERT_NE(cell, nullptr) << section;
            EXPECT_TRUE(same(cell->backgroundColor(), colours.row)) << "row " << section;
            UXView* band = table->headerViewForSection(section);
            ASSERT_NE(band, nullptr) << section;
            EXPECT_TRUE(same(band->backgroundColor(), colours.band)) << "the band above row " << section;
            if (UXLabel* detail = cell->detailTextLabel(); detail && !detail->text().empty()) {
                EXPECT_TRUE(same(detail->textColor(), colours.detail)) << detail->text();
            }
        }
        std::vector<UXLabel*> labels;
        // A std::function, because the lambda has to call itself. Empty or hidden labels are left
        // out, but their subviews are still visited.
        std::function<void(UXView*)> collect = [&](UXView* v) {
            if (auto* label = dynamic_cast<UXLabel*>(v); label && !label->text().empty() && !label->isHidden()) labels.push_back(label);
            for (const Ref<UXView>& sub : v->subviews()) collect(sub.get());
        };
        collect(appearance->themeContainer());
        // Without a minimum, the colour loop would pass on an empty list; three covers the white,
        // sepia and night labels.
        ASSERT_GE(labels.size(), 3u);
        for (UXLabel* label : labels) EXPECT_TRUE(same(label->textColor(), colours.title)) << label->text();
        for (UXButton* size : {appearance->sizeSmallerButton(), appearance->sizeLargerButton()})
            EXPECT_TRUE(same(size->titleColorForState(UXControlStateNormal), colours.title)) << "a text size button's letter";
        // Each colour stands apart from the row it is on.
        EXPECT_FALSE(same(colours.title, colours.row));
    }
}

TEST_F(FLAppearanceTest, TheRowsHoldTheControlsAndTheFontButtonsStepTheStyleManager) {
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<FLAppearanceViewController> appearance = made();
    appearance->setLayout(FLAppearanceViewController::kScrollingLayout);
    window->setRootViewController(appearance.get());
    using R = FLAppearanceViewController::Row;
    // No light level controller has been set yet, so the shared one decides and the automatic
    // night row is expected to be absent. ScriptRow is missing as the delegate names no Chinese
    // content.
    EXPECT_EQ(appearance->rows(), (std::vector<R>{R::BrightnessRow, R::FontSizeRow, R::ThemeRow, R::ScrollRow}));
    // Where the light is measured, automatic night mode is offered too.
    appearance->setLightLevelController(FLLightLevelController::makeWithSensor(PSAmbientLightTestFeed::make()).get());
    EXPECT_EQ(appearance->rows().back(), R::AutoNightRow);
    // Five rows at 55 each plus 10 make 285; by the same sum four rows would make 230, so the
    // added row must raise the height by 55.
    EXPECT_EQ(appearance->preferredContentSize().height, 5 * (44 + 10 + 1) + 10);

    UXTableView* table = appearance->tableView();
    table->setFrame({{0, 0}, {320, 1000}});
    table->reloadData();
    table->layoutIfNeeded();
    ASSERT_EQ(table->numberOfSections(), 5);
    auto cellAt = [&](int64_t section) { return table->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, section).get()); };
    for (int64_t section = 0; section < 5; ++section) ASSERT_NE(cellAt(section), nullptr) << section;
    // The slider, the size buttons and the themes sit inside the cell's content view, whereas the
    // two switches are accessory views.
    EXPECT_EQ(appearance->brightnessSlider()->superview(), cellAt(0)->contentView());
    EXPECT_EQ(appearance->fontSizeButtons()->superview(), cellAt(1)->contentView());
    EXPECT_EQ(appearance->themeContainer()->superview(), cellAt(2)->contentView());
    EXPECT_EQ(cellAt(3)->accessoryView(), appearance->scrollSwitch());
    EXPECT_TRUE(appearance->scrollSwitch()->isOn());
    EXPECT_EQ(cellAt(4)->accessoryView(), appearance->autoNightModeSwitch());

    appearance->sizeLargerButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    appearance->sizeLargerButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    appearance->sizeSmallerButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    // Two steps up and one down from the 0 set in SetUp leave 1.
    EXPECT_EQ(TStyleManager::shared()->steps, 1);
    appearance->scrollSwitch()->setOn(false);
    appearance->scrollSwitch()->sendActionsForControlEvents(UXControlEventValueChanged);
    // The list holds nothing else: neither the earlier setLayout call nor the font size steps are
    // reported to the delegate, only the user's flip of the switch, from layout 2 to 1.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"layout 1"}));
    EXPECT_EQ(appearance->layout(), FLAppearanceViewController::kPaginatedLayout);
}

}  // namespace
