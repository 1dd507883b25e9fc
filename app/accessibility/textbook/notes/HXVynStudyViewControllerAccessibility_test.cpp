/*
 * Drives the real study screen in a visible window and checks what the screen reader is told of
 * it. The fixture builds a book root, a host that counts the screen's done calls and a deck of two
 * cards, and an observer counts screen-changed notifications. The cases run the transition, wait
 * for it to end and then read the counters. Setup has to load the accessibility support before the
 * screen is made, so that its viewDidLoad and transition run with the replacements in place.
 */
#include "app/accessibility/textbook/notes/HXAXNotesTesting.h"

#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXBookUserDefaults.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/notes/cards/HXAnnotationNoteCardInfo.h"
#include "app/textbook/notes/cards/HXNoteCardsController.h"
#include "app/textbook/notes/cards/HXStudyOptionsTesting.h"
#include "app/textbook/notes/cards/HXVynStudyViewController.h"
#include "app/textbook/notes/cards/HXVynStudyViewControllerDelegate.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

namespace {

class THXAXStudyHost : public OBObject, public HXVynStudyViewControllerDelegate {
public:
    // Counts the calls, so a case can tell closing once from closing twice.
    int done = 0;
    void studyViewControllerIsDone(HXVynStudyViewController*) override { ++done; }
};

// The study screen in a window, its deck of two highlights; the screen changes the screen reader is told of.
class HXVynStudyViewControllerAccessibility : public studyoptionstest::StudyOptionsTest {
protected:
    void SetUp() override {
        StudyOptionsTest::SetUp();
        (void)hxaxNotesLoadSupportForTesting();
        // Setup runs for each case but the registry is shared by the process, so the static
        // initialiser defines the class on the first run only.
        static bool once = [] {
            OBRegistry::shared().def<THXAXStudyHost, OBObject>("THXAXStudyHost").adopts("HXVynStudyViewControllerDelegate");
            return true;
        }();
        (void)once;
        // The lambda holds a bare this pointer; TearDown has to remove the observer before the
        // fixture goes away.
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue&) {
            if (n == UXAccessibilityScreenChangedNotification) ++screenChanges;
        });
        root->setBookUserDefaults(HXBookUserDefaults::makeWithBookID("study-ax-book", defaults.get()));
        window = makeVisibleWindow({1024, 768});
        study = HXVynStudyViewController::makeWithDocumentRoot(root.get());
        study->setDelegate(host.get());
        window->setRootViewController(study.get());
        std::vector<Ref<OBObject>> infos;
        // Counts down, so the deck receives page 2 with "note 2" first and page 1 with "note 1"
        // second.
        for (int page = 2; page >= 1; --page) {
            HXCachedAnnotation::Fields f;
            f.annotationStyle = 1;
            f.annotationType = 2;
            f.annotationNote = "note " + std::to_string(page);
            Ref<HXAnnotationNoteCardInfo> info = HXAnnotationNoteCardInfo::make();
            info->setAnnotation(HXCachedAnnotation::makeWithFields(std::move(f)).get());
            info->setPageIndex(page);
            infos.push_back(info);
        }
        study->noteCardsController()->setUnfilteredNoteCardInfos(infos);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        // Removed before the base tears down, so notifications posted during that teardown are not
        // counted.
        UXAccessibility::removeObserver(token);
        StudyOptionsTest::TearDown();
    }
    // Members are initialised in the order they are declared, so the context has to stay above the
    // root that is made from it.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<THXAXStudyHost> host = adopt(new THXAXStudyHost());
    Ref<HXVynStudyViewController> study;
    int token = 0, screenChanges = 0;
};

}  // namespace

TEST_F(HXVynStudyViewControllerAccessibility, TheScreenIsModalNamesItsGearAndIsNewOnceItHasComeIn) {
    EXPECT_TRUE(UXAccessibility::viewIsModal(study->view()));
    ASSERT_TRUE(study->gearButton());
    EXPECT_EQ(UXAccessibility::label(study->gearButton()), "Tools");
    EXPECT_TRUE(obSend<bool>(study->noteCardsController()->noteCardsView(), obSel("hxaxUsesChildrenFramesForSorting")));

    bool came = false;
    // Setting up the window may already have posted notifications; from here only those of the
    // transition count.
    screenChanges = 0;
    study->transitionInWithCompletion([&] { came = true; });
    // Still zero straight after the call: the notification belongs to the end of the transition,
    // not to its start.
    EXPECT_EQ(screenChanges, 0);
    driver()->wait(1.2);
    EXPECT_TRUE(came) << "the caller's completion runs first";
    // Exactly one, so a second notification for the same transition would fail here.
    EXPECT_EQ(screenChanges, 1);
}

// The empty completion also takes the transition through the branch where there is nothing of the
// caller's to run. Escape then sends done: with a null sender, and the count of one shows that it
// reached the delegate.
TEST_F(HXVynStudyViewControllerAccessibility, EscapeClosesTheScreen) {
    study->transitionInWithCompletion({});
    driver()->wait(1.2);
    EXPECT_TRUE(obSend<bool>(study.get(), obSel("accessibilityPerformEscape")));
    EXPECT_EQ(host->done, 1);
}
