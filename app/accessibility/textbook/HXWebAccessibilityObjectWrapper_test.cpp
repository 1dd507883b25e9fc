/*
 * Checks which language a web accessibility wrapper reports as the open book changes. The fixture
 * starts an application with a delegate that keeps a book controller, builds a small French page
 * and wraps its document node. One test swaps what the book controller holds and asks again each
 * time; the other uses a delegate without a book controller, so the book must be found through the
 * window. Both first take the wrapper's own answer and expect it again once no textbook is there.
 */
#include "app/accessibility/textbook/HXAccessibilityTesting.h"

#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

#include "app/textbook/bookview/HXBookViewController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"

#include <gtest/gtest.h>

namespace {

// The application delegate's book controller, holding the open book's view controller.
class TBookController : public OBObject {
public:
    // Typed as a plain object so that a test can also put something here that is not a book's view
    // controller.
    Ref<OBObject> existing;
    Ref<OBObject> existingViewController() { return existing; }
};

class TBookDelegate : public OBObject, public UXApplicationDelegate {
public:
    // The controller exists from the start but holds nothing, which is the state of an application
    // with no book open.
    Ref<TBookController> books = make<TBookController>();
    Ref<OBObject> bookController() { return books; }
};

// The app's own delegate keeps no book controller: the open book is the reader its presenter shows (a tool's
// window shows the reader as its root).
class TPlainDelegate : public OBObject, public UXApplicationDelegate {};

class HXWebAccessibilityObjectWrapper : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry outlives each test, so the classes are defined once for the process while
        // the rest of SetUp runs every time.
        static const bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            // The exposed names are the ones the code under test looks up at run time; a different
            // spelling would leave the book unfound.
            r.def<TBookController, OBObject>("THXAXBookController").exposed("existingViewController", &TBookController::existingViewController);
            r.def<TBookDelegate, OBObject>("THXAXBookDelegate").adopts("UXApplicationDelegate").exposed("bookController", &TBookDelegate::bookController);
            r.def<TPlainDelegate, OBObject>("THXAXPlainDelegate").adopts("UXApplicationDelegate");
            return true;
        }();
        (void)once;
        hxaxLoadTextbookSupportForTesting();
        app = UXApplication::make();
        // Passed as a raw pointer; the fixture's own reference keeps the delegate alive for the
        // whole test.
        app->setDelegate(delegate.get());
        app->launchWithOptions({});
        // The page declares French, which no book in these tests uses, so an answer of "en-US" or
        // "de" can only have come from the book.
        document = DOMDocumentBuilder::documentWithHTML("<html lang=\"fr\"><body><p>Bonjour</p></body></html>", nullptr, nullptr);
        ASSERT_TRUE(document);
        wrapper = WebAccessibilityObjectWrapper::wrapperForNode(document.get());
        ASSERT_TRUE(wrapper);
    }
    std::string language() { return obSend<std::string>(wrapper.get(), obSel("accessibilityLanguage")); }

    Ref<TBookDelegate> delegate = make<TBookDelegate>();
    Ref<UXApplication> app;
    Ref<DOMDocument> document;
    Ref<WebAccessibilityObjectWrapper> wrapper;
};

}  // namespace

// The open textbook's language, canonical; without a textbook (or a language) the wrapper's own.
TEST_F(HXWebAccessibilityObjectWrapper, WebContentSpeaksInTheOpenTextbooksLanguage) {
    // If the category were not installed, the wrapper would give its own answer throughout and the
    // failures below would not show why.
    ASSERT_TRUE(RVAccessibilityIsSafeCategoryInstalled("HXWebAccessibilityObjectWrapper"));
    // Measured rather than written out, so the test does not depend on how the wrapper finds its
    // own language.
    const std::string own = obSend<std::string>(wrapper.get(), obSel("accessibilityLanguage"));
    EXPECT_EQ(language(), own) << "no book open";

    struct Case {
        const char* bookLanguage;
        std::string spoken;
    } cases[] = {{"en_us", "en-US"}, {"DE", "de"}, {"", own}};
    for (const Case& c : cases) {
        // The book has no asset, only a summary holding the language, which is all that the lookup
        // reads from its description.
        Ref<HXBookViewController> book = HXBookViewController::makeWithBookDescription(
            HXBookDescription::makeWithAsset_summary(nullptr, {{"book-info-language", OBValue(std::string(c.bookLanguage))}}));
        // The same wrapper is asked again after each swap, so an answer remembered from an earlier
        // book would fail here.
        delegate->books->existing = book;
        EXPECT_EQ(language(), c.spoken) << c.bookLanguage;
    }
    // The controller is found but fails the class check, so it is not asked for a book
    // description.
    delegate->books->existing = make<OBObject>();  // another kind of screen
    EXPECT_EQ(language(), own);
    delegate->books->existing = nullptr;
}

// Without a book controller on the delegate, web content still speaks in the language of the textbook on screen.
TEST_F(HXWebAccessibilityObjectWrapper, WithoutABookControllerTheShownTextbookGivesTheLanguage) {
    // This delegate does not answer bookController, which is what sends the lookup to the reader
    // shown on screen.
    Ref<TPlainDelegate> plain = make<TPlainDelegate>();
    app->setDelegate(plain.get());
    // Taken before a window shows a book, with the plain delegate already in place.
    const std::string own = language();
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<HXBookViewController> book = HXBookViewController::makeWithBookDescription(
        HXBookDescription::makeWithAsset_summary(nullptr, {{"book-info-language", OBValue(std::string("en_us"))}}));
    // Making the reader the window's root is enough for it to be found; nothing is handed to the
    // delegate.
    window->setRootViewController(book.get());
    EXPECT_EQ(language(), "en-US");
    // With the reader gone from the window the wrapper's own language must return, so the book
    // found before is not held on to.
    window->setRootViewController(nullptr);
    EXPECT_EQ(language(), own);
    // The plain delegate is released when this test body ends while the application lives on in
    // the fixture, so the fixture's delegate is put back first.
    app->setDelegate(delegate.get());
}
