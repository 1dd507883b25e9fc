// The store script's own objects: a script in the store's context reads
// "FoliansContent" books (the library's store books with their versions) and
// opens one through the presenter, reads "FoliansTheme" colours as RRGGBBAA and
// hears a theme change through its onThemeChange; with the delegate gone the
// theme answers nothing.
#include "FLQKJSFoliansContent.h"
#include "FLQKJSFoliansTheme.h"

#include "FLStoreTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/QKAppContext.h"
#include "platform/ui/UXColor.h"

#include <gtest/gtest.h>

using fltest::StoreLibrary;

namespace {

// Stands in for the appearance delegate. The colours are plain fields so that a test can change
// them between two reads.
class TAppearance : public OBObject {
public:
    Ref<UXColor> text = UXColor::colorWithRed_green_blue_alpha(1, 1, 1, 1);
    // Half alpha falls between the bytes 127 and 128, so this colour shows whether the conversion
    // rounds or truncates.
    Ref<UXColor> background = UXColor::colorWithRed_green_blue_alpha(1, 0, 0, 0.5);
    OBValue themeName(OBObject*) { return OBValue("Night"); }
    OBValue textColor(OBObject*) { return OBValue(Ref<OBObject>(text)); }
    OBValue backgroundColor(OBObject*) { return OBValue(Ref<OBObject>(background)); }
};

// Stands in for the book presenter and records the store identifiers it is asked to show, in
// order.
class TPresenter : public OBObject {
public:
    std::vector<std::string> shown;
    // The transaction and options are accepted and ignored, so the tests check just which book was
    // requested.
    void show(const OBValue&, const std::string& storeID, const OBValue&) { shown.push_back(storeID); }
};

// The code under test finds these methods by selector name, so the doubles must be registered
// before a script object calls them.
void registerDoubles() {
    // A function-local static runs its initializer once per process, so SetUp can call this before
    // every test without defining the classes twice.
    static bool once = [] {
        OBRegistry::shared()
            .def<TAppearance, OBObject>("FLStoreTestAppearance")
            .exposed("currentThemeNameForSender:", &TAppearance::themeName)
            .exposed("currentTextColorForSender:", &TAppearance::textColor)
            .exposed("currentBackgroundColorForSender:", &TAppearance::backgroundColor);
        OBRegistry::shared().def<TPresenter, OBObject>("FLStoreTestPresenter").exposed("showAssetWithTransaction:storeID:options:", &TPresenter::show);
        return true;
    }();
    (void)once;
}

class ScriptObjects : public ::testing::Test {
protected:
    void SetUp() override { registerDoubles(); }
    void TearDown() override {
        // Closes the script context while the fixture's members still exist; the script objects
        // were set into it by the test.
        context->invalidate();
        // The default library is shared by the whole process; clearing it lets the next test start
        // without one, as the first check on an empty list needs.
        FLLibrary::setDefaultLibrary(nullptr);
    }
    // Evaluates a script and returns its value. A script that throws is reported with its text and
    // error, and the test goes on with an empty value.
    OBValue run(const std::string& script) {
        std::string error;
        std::optional<OBValue> v = context->evaluateScript(script, "store.js", &error);
        EXPECT_TRUE(v) << script << ": " << error;
        return v.value_or(OBValue());
    }
    OBTemporaryDeviceRoot root;
    // Declared after root, so it is destroyed before the temporary device root goes away.
    Ref<QKAppContext> context = QKAppContext::make();
};

TEST_F(ScriptObjects, AStoreScriptReadsTheLibrarysBooksAndOpensOne) {
    auto presenter = make<TPresenter>();
    auto content = FLQKJSFoliansContent::initWithAppContext_bookPresenter(context.get(), presenter.get());
    context->setObject_forKey(OBValue(Ref<OBObject>(content)), "FoliansContent");
    // The property is read before a library exists, then again below through the same object,
    // which shows that the list is built on each read.
    EXPECT_EQ(run("FoliansContent.getLocalContent['local-books'].length").longLongValue(), 0) << "no library, no books";

    // Three books go in and two are expected out, so the count also proves that the list filters.
    StoreLibrary library(root, {{"101", 3}, {"102"}, {"103", 1, FLAssetStateLocal, true}});
    FLLibrary::setDefaultLibrary(library.library.get());
    EXPECT_EQ(run("FoliansContent.getLocalContent['local-books'].length").longLongValue(), 2);
    // The filter finds the book wherever it stands in the list, and the loose == matches whether
    // the identifier arrives as text or as a number.
    EXPECT_EQ(run("FoliansContent.getLocalContent['local-books'].filter(function (b) { return b['davu-id'] == 101; })[0]"
                  "['installed-version-identifier']").longLongValue(), 3);
    run("FoliansContent.openContentId('101', null)");
    EXPECT_EQ(presenter->shown, std::vector<std::string>{"101"});
    EXPECT_TRUE(run("typeof FoliansContent.stordEdorAummariesDictionary").stringValue() == "undefined");
}

TEST_F(ScriptObjects, AStoreScriptReadsTheThemeAndHearsItChange) {
    auto appearance = make<TAppearance>();
    auto theme = FLQKJSFoliansTheme::initWithAppContext_appearanceDelegate(context.get(), appearance.get());
    context->setObject_forKey(OBValue(Ref<OBObject>(theme)), "FoliansTheme");
    EXPECT_EQ(run("FoliansTheme.themeName").stringValue(), "Night");
    EXPECT_EQ(run("FoliansTheme.textColor").stringValue(), "FFFFFFFF");
    EXPECT_EQ(run("FoliansTheme.backgroundColor").stringValue(), "FF00007F") << "127.5 truncated";
    // The script object is not told of this change; the next read must show it anyway, because
    // colours are fetched from the delegate each time.
    appearance->text = UXColor::colorWithRed_green_blue_alpha(0, 0, 0, 1);
    EXPECT_EQ(run("FoliansTheme.textColor").stringValue(), "000000FF");

    theme->themeDidChange(nullptr);
    OBTestPump::runUntilIdle();  // no onThemeChange: nothing happens
    // The counter is a global of the script, so it keeps its value between separate calls to
    // run().
    run("var changes = 0; FoliansTheme.onThemeChange = function () { changes += 1; };");
    theme->themeDidChange(nullptr);
    // Nothing has pumped the queue since the change was announced, so the count must still be 0
    // here.
    EXPECT_EQ(run("changes").longLongValue(), 0) << "the callback runs later, in the script's context";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return run("changes").longLongValue() == 1; }));

    // Drops the test's reference to the delegate; the theme holds it weakly and so loses it too.
    appearance = nullptr;
    // The strict comparison tells null from undefined: the property still exists but has no value.
    EXPECT_TRUE(run("FoliansTheme.themeName === null").boolValue());
    EXPECT_TRUE(run("FoliansTheme.textColor === null").boolValue());
}

}  // namespace
