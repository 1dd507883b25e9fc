/*
 * Checks the canvas controller and the canvas view controller as they work inside a loaded entry,
 * not on their own. The shared fixture loads one entry and lays out the window, so touches and hit
 * tests meet real content. Link tests build a hyperlink field by hand and pass it to the
 * controller, with a small handler class recording the targets it receives. Many questions are
 * asked by selector, which tests the registration together with the answer.
 */
#include "app/textbook/glossary/entry/HXGlossaryInteractiveCanvasController.h"

#include "app/textbook/glossary/HXGlossaryMessaging.h"
#include "app/textbook/glossary/entry/HXGlossaryEntryTesting.h"
#include "app/textbook/glossary/entry/HXGlossaryEntryViewController.h"
#include "app/textbook/glossary/entry/HXGlossaryVynCanvasViewController.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkGestureRecognizer.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The screen that follows the links of a definition.
class TLinkHandler : public OBObject {
public:
    bool followLink(OBObject* link) {
        auto* model = dynamic_cast<HXModelLink*>(link);
        // An object that is no model link is recorded as "?", so a wrong argument shows up in the
        // list instead of being lost.
        targets.push_back(model ? model->target() : "?");
        return true;
    }
    std::vector<std::string> targets;
};

void registerLinkHandler() {
    // The setup runs before each test, but the static initialiser registers the class only once
    // per process. Unregistered, the handler would not respond to "followLink:" and the link would
    // be dropped without a report.
    static const bool once = [] {
        OBRegistry::shared().def<TLinkHandler, OBObject>("THXGlossaryLinkHandler").exposed("followLink:", &TLinkHandler::followLink);
        return true;
    }();
    (void)once;
}

// An entry view controller in a window with an entry loaded.
class HXGlossaryEntryCanvasShownTest : public HXGlossaryEntryCanvasTest {
protected:
    void SetUp() override {
        registerLinkHandler();
        showWindow();
        evc = HXGlossaryEntryViewController::makeWithDocumentRoot_bookNavigator(book.root.get(), nullptr);
        evc->setGlossaryController(controller.get());
        evc->view()->setFrame(window->bounds());
        window->addSubview(evc->view());
        provider->viewFrame = window->bounds();
        provider->contentSize = window->bounds().size;
        bool done = false;
        evc->loadEntry_withLayoutStyleProvider_onComplete(osmosis.get(), provider.get(), [&](HXGlossaryEntryViewController*) { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
        // Gives the views their final frames before a test taps or hit-tests at fixed points.
        window->layoutIfNeeded();
    }
    void TearDown() override {
        // No drain is needed after this: the setup waited for the load to end, so the unload is
        // done at once.
        evc->unloadEntryOnComplete({});
        evc->teardown();
        evc = nullptr;
        HXGlossaryEntryCanvasTest::TearDown();
    }
    HXGlossaryInteractiveCanvasController* icc() const { return evc->interactiveCanvasController(); }
    // The field belongs to no text. That is enough here, because following a link reads nothing
    // but the field's URL.
    Ref<RVWPHyperlinkField> field(const std::string& url) const {
        return RVWPHyperlinkField::makeWithContext_url(book.context.get(), OBURL::URLWithString(url));
    }

    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::popover();
    Ref<HXGlossaryEntryViewController> evc;
};

}  // namespace

using HXGlossaryInteractiveCanvasControllerTest = HXGlossaryEntryCanvasShownTest;

TEST_F(HXGlossaryInteractiveCanvasControllerTest, ATapOffALinkClosesTheSearchKeyboard) {
    std::vector<OBObject*> posted;
    // Registered for any sender, so the check of the posting object below really tests who sent
    // it.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        HXGlossaryDismissSearchNotification, nullptr, nullptr, [&](OBNotification* note) { posted.push_back(note->object()); });
    Ref<UXTouchDriver> touches = UXTouchDriver::driverForWindow(window.get());
    touches->tap({160, 40});
    OBTestPump::drain();
    // Removed before the assertions: a failed ASSERT leaves the test at once, and the block would
    // go on pointing at a list that no longer exists.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    ASSERT_FALSE(posted.empty()) << "the tap reached the canvas";
    EXPECT_EQ(posted.front(), static_cast<OBObject*>(icc()));
}

TEST_F(HXGlossaryInteractiveCanvasControllerTest, ATappedLinkGoesToTheHandlerAndWithoutOneIsReported) {
    Ref<RVWPHyperlinkField> link = field("../Text/chapter2.xhtml#cells");
    {
        OBAssertionCapture capture;
        icc()->showHyperlinkInfoForField_inRep_openInEditMode(link.get(), nullptr, false);
        EXPECT_TRUE(capture.contains("invalid nil value for 'mLinkHandler'"));
    }
    // The canvas controller holds its handler weakly, so this reference is what keeps it alive for
    // the second attempt.
    Ref<TLinkHandler> handler = adopt(new TLinkHandler());
    evc->setLinkHandler(handler.get());
    icc()->showHyperlinkInfoForField_inRep_openInEditMode(link.get(), nullptr, false);
    ASSERT_EQ(handler->targets.size(), 1u);
    // Looks for the file and fragment only, which leaves open how the leading "../Text/" is
    // resolved.
    EXPECT_NE(handler->targets[0].find("chapter2.xhtml#cells"), std::string::npos) << handler->targets[0];
}

TEST_F(HXGlossaryInteractiveCanvasControllerTest, TheCanvasIsReadOnly) {
    struct Case {
        const char* question;
        bool answer;
    };
    // The last two names are not among those this class registers itself, so their answers come by
    // way of its base class.
    for (const Case& c : {Case{"shouldPreventBackgroundLayout", false}, Case{"usesTiledLayers", false},
                          Case{"supportsReadingHighlights", false}, Case{"supportsWritingHighlights", false},
                          Case{"spellCheckingSuppressed", true}, Case{"handleHyperlinksWithTextGRs", true}}) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(obSend<bool>(icc(), obSel(c.question)), c.answer);
    }
    EXPECT_EQ(obSend<GFSize>(icc(), obSel("canvasScrollingOutset")), GFSizeZero);
}

using HXGlossaryVynCanvasViewControllerTest = HXGlossaryEntryCanvasShownTest;

TEST_F(HXGlossaryVynCanvasViewControllerTest, LinkTapsComeBeforeEveryOtherGesture) {
    HXGlossaryVynCanvasViewController* cvc = evc->canvasViewController();
    UXGestureRecognizer* link = cvc->hyperlinkGestureRecognizer();
    ASSERT_TRUE(link);
    int others = 0;
    for (const Ref<UXGestureRecognizer>& recognizer : cvc->canvasView()->gestureRecognizers()) {
        if (recognizer.get() == link) continue;
        ++others;
        bool waits = false;
        // The requirements are weak references. One whose recognizer is gone gives null, which
        // cannot match because the link recognizer was checked above.
        for (const Weak<UXGestureRecognizer>& must : recognizer->failureRequirements()) waits = waits || must.lock().get() == link;
        EXPECT_TRUE(waits);
    }
    // Without this the test would also pass on a canvas that has no other recognizers, as the loop
    // would check nothing.
    EXPECT_GT(others, 0);
    EXPECT_TRUE(obSend<bool>(cvc, obSel("shouldPreventGestureFromEditingController:"), static_cast<OBObject*>(link)));
}

TEST_F(HXGlossaryVynCanvasViewControllerTest, OnlyTextRepsAreHitUnlessAllAreAsked) {
    HXGlossaryVynCanvasViewController* cvc = evc->canvasViewController();
    const GFPoint onHeader{40, 25}, offEverything{5, 5};
    RVDRep* any = cvc->hitRep_allowsAllReps(onHeader, true);
    ASSERT_TRUE(any);
    // Holds whatever kind of rep lies at the point: a text rep has to be returned by the plain hit
    // test as well, and any other kind has to turn into null.
    EXPECT_EQ(cvc->hitRep(onHeader), dynamic_cast<RVWPRep*>(any) ? any : nullptr);
    // Asking for all reps may still find something at this point, so only a text rep is ruled out.
    EXPECT_FALSE(dynamic_cast<RVWPRep*>(cvc->hitRep_allowsAllReps(offEverything, true)));
    EXPECT_FALSE(cvc->hitRep(offEverything));
}
