/*
 * Checks the provider in two ways: alone, by handing it themes directly, and inside a document
 * view, where the view creates it and passes themes on. The first test walks one provider through
 * five themes and then through null. The second loads a reflowable book with a theme delegate,
 * changes the theme while it is showing, and then opens an authored book to see that no provider
 * appears there.
 */
#include "HXVynThemeProvider.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXColor.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

// Plays the theme delegate: asked for "theme" through the runtime, it answers whatever current
// holds, so a test picks the starting theme by assigning current before the book loads.
class TThemes : public OBObject {
public:
    OBObject* theme() { return current.get(); }
    Ref<VXTheme> current;
};

class HXVynThemeProviderTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        // The shared registry outlives a single test, so the static keeps the class from being
        // defined again when the next test sets up.
        static bool once = [] {
            OBRegistry::shared().def<TThemes, OBObject>("THXVynThemes").exposed("theme", &TThemes::theme);
            return true;
        }();
        (void)once;
    }
    // Held by the fixture because the view controller is handed only a raw pointer to it.
    Ref<TThemes> themes = adopt(new TThemes());
};

}  // namespace

TEST_F(HXVynThemeProviderTest, TheGrayAndNightPagesForceTheThemesColours) {
    Ref<HXVynThemeProvider> provider = HXVynThemeProvider::make();
    struct Case {
        std::string_view identifier;
        bool force;
    } cases[] = {{kVXThemeIdentifierSepiaPageTheme, false}, {kVXThemeIdentifierNightPageTheme, true},
                 {kVXThemeIdentifierWhitePageTheme, false}, {kVXThemeIdentifierGrayPageTheme, true},
                 {kVXThemeIdentifierTambleClassicTheme, false}};
    // One provider serves all the cases, so the flag has to fall as well as rise: false, true,
    // false, true, false.
    for (const Case& c : cases) {
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(c.identifier);
        ASSERT_TRUE(theme) << c.identifier;
        provider->setTheme(theme.get());
        EXPECT_EQ(provider->forceThemeColors(), c.force) << c.identifier;
        EXPECT_EQ(provider->shouldInvertContent(), theme->shouldInvertContent());
        EXPECT_EQ(provider->annotationPageTheme(), int64_t(theme->annotationPageTheme()));
        Ref<RVUColor> expected = RVUColor::colorWithUXColor(theme->contentBackgroundColor().get());
        EXPECT_TRUE(provider->backgroundColor()->isEqual(expected.get())) << c.identifier;
    }
    // The same theme again keeps the one held; no theme answers black on white and forces nothing.
    Ref<VXTheme> night = VXTheme::themeWithIdentifier(kVXThemeIdentifierNightPageTheme);
    provider->setTheme(night.get());
    provider->setTheme(night.get());
    EXPECT_EQ(provider->theme(), night.get());
    EXPECT_TRUE(provider->forceThemeColors());
    provider->setTheme(nullptr);
    EXPECT_FALSE(provider->forceThemeColors());
    EXPECT_TRUE(provider->backgroundColor()->isEqual(RVUColor::colorWithRed_green_blue_alpha(1, 1, 1, 1).get()));
    EXPECT_TRUE(provider->textColor()->isEqual(RVUColor::colorWithRed_green_blue_alpha(0, 0, 0, 1).get()));
}

TEST_F(HXVynThemeProviderTest, AReflowableBookFollowsTheReadersThemeAndAnAuthoredOneHasNoProvider) {
    themes->current = VXTheme::themeWithIdentifier(kVXThemeIdentifierSepiaPageTheme);
    // The first flag is what separates the two halves of this test: true here gives a provider,
    // false in the later open gives none.
    book = std::make_unique<Book>(BookSpec{true, true, true});
    vc = HXDocumentViewController::makeWithDocument(book->document.get());
    // The delegate is in place before the document loads, and the provider found afterwards
    // already holds the sepia theme.
    vc->setThemeDelegate(themes.get());
    window = makeVisibleWindow(UXScreen::mainScreen()->bounds().size);
    vc->ensureDocumentIsLoaded();
    window->setRootViewController(vc.get());
    window->layoutIfNeeded();
    auto* provider = dynamic_cast<HXVynThemeProvider*>(vc->hxDocumentRoot()->themeProvider().get());
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->theme(), themes->current.get());
    EXPECT_FALSE(provider->forceThemeColors());
    Ref<VXTheme> night = VXTheme::themeWithIdentifier(kVXThemeIdentifierNightPageTheme);
    // The delegate still answers sepia, so the night theme seen below can only have come from this
    // argument. The provider pointer was taken before the call, which shows that the same object
    // is updated rather than replaced.
    vc->updateForTheme(night.get());
    EXPECT_EQ(provider->theme(), night.get());
    EXPECT_TRUE(provider->forceThemeColors());
    ASSERT_TRUE(vc->scrubber());
    EXPECT_EQ(vc->scrubber()->style(), 1) << "the scrubber goes night too";
    vc->pageViewProvider()->enumeratePageHostsUsingBlock([&](HXPageLayerAndSubviewHost* host) {
        EXPECT_TRUE(host->containerView()->backgroundColor()->isEqual(night->contentBackgroundColor().get()));
    });
    vc->teardown();

    open({false, true, true});
    EXPECT_FALSE(vc->hxDocumentRoot()->themeProvider());
    vc->updateForTheme(night.get());  // ignored
    EXPECT_FALSE(vc->hxDocumentRoot()->themeProvider());
}
