/*
 * Runs a book view controller through its full-screen glossary, notes and study cards, checking
 * both the state it reports and the vantage-change notifications it posts. The fixture begins each
 * test with the pages in front and an empty notification log, so the reasons a test reads come
 * from its own steps. A test starts a transition, calls settle() to move the shared clock on, then
 * looks at which controller is visible. Checks placed before settle() are there on purpose, since
 * they catch the state in mid-transition. The last tests turn to memory warnings and to page
 * numbers under a pagination that does not match.
 */
#include "HXBookViewController.h"

#include "HXBookViewControllerVantageTesting.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/screen/HXGlossaryViewController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelBoundAnchor.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/navigator/HXBookLinkResolver.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/notes/HXNotesViewController.h"
#include "app/textbook/notes/cards/HXVynStudyViewController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

// These stay at global scope. Inside the unnamed namespace below they would declare new functions
// with internal linkage, and the calls would not reach the libraries' own definitions.
void obRegisterLibrary_app_textbook_glossary_screen(OBRegistry&);
void obRegisterLibrary_app_textbook_glossary(OBRegistry&);
void obRegisterLibrary_app_textbook_glossary_terms(OBRegistry&);
void obRegisterLibrary_app_textbook_glossary_entry(OBRegistry&);
void obRegisterLibrary_app_textbook_glossary_layout(OBRegistry&);

using namespace hxbookvantagetest;

namespace {

// A reflowable book's pagination: whether its presentation matches the page size asked about.
class TPagination : public OBObject {
public:
    // The size is ignored, so a test switches between match and mismatch by writing one field.
    bool presentationTypeMatchesPageSize(GFSize) { return matches; }
    // Starts as a mismatch; a test that leaves it alone gets a book whose pagination does not fit
    // the page.
    bool matches = false;
};

void registerScreens() {
    // The registry is shared by the whole process while SetUp runs for each test, so a static
    // initializer makes the registration happen once, at the first test.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // The glossary screen builds after the book view, which makes it by name.
        for (auto* library : {&obRegisterLibrary_app_textbook_glossary_layout, &obRegisterLibrary_app_textbook_glossary_entry,
                              &obRegisterLibrary_app_textbook_glossary, &obRegisterLibrary_app_textbook_glossary_terms,
                              &obRegisterLibrary_app_textbook_glossary_screen})
            library(r);
        // Exposed under its selector because a caller that sends the message by name finds methods
        // through the registry, not through the C++ class.
        r.def<TPagination, OBObject>("THXScreensPagination")
            .exposed("presentationTypeMatchesPageSize:", &TPagination::presentationTypeMatchesPageSize);
        return true;
    }();
    (void)once;
}

class HXBookViewControllerScreens : public BookVantageTest {
protected:
    // The order matters: the screens are registered before a test can ask for one, and the pages
    // go in front so that later screens have something to return to. The log is cleared last,
    // otherwise the move to the pages would show up in the first reasons() of every test.
    void SetUp() override {
        BookVantageTest::SetUp();
        registerScreens();
        showWithPages();
        controller->p_addViewControllerInFront_reason(pages.get(), std::string(HXVantageChangeReasonTransitionToDVC));
        posted.clear();
    }
    // Lets presentations and dismissals run to their ends.
    void settle() {
        // Ten steps of 0.5 make 5 seconds of clock time. Committing after each step, instead of
        // jumping once, gives work started by one step's completion further steps in which to
        // finish.
        for (int step = 0; step < 10; ++step) {
            OBClock::shared().advance(0.5);
            commit();
        }
    }
    // Reduces the log to what this controller initiated, in posting order. Cutting the nine
    // characters of the prefix turns "HXVantageWillChangeNotification" into
    // "WillChangeNotification", followed by a space and the reason. A name shorter than the prefix
    // would make substr throw.
    std::vector<std::string> reasons() const {
        std::vector<std::string> out;
        for (const Posted& p : posted)
            if (p.initiator == controller.get()) out.push_back(p.name.substr(std::string("HXVantage").size()) + " " + p.reason);
        return out;
    }
    // The full log of one transition: will, then did, with the same reason. Tests compare it with
    // the whole of reasons(), so a missing, repeated or swapped notification fails as surely as a
    // wrong reason.
    static std::vector<std::string> pairOf(std::string_view reason) {
        return {"WillChangeNotification " + std::string(reason), "DidChangeNotification " + std::string(reason)};
    }
    // Returns a borrowed pointer, or null when the navigation model is of another type or has no
    // units; callers must check it before use.
    HXNavigationUnit* firstUnit() {
        auto* model = dynamic_cast<HXDocumentNavigationModel*>(controller->navigationModel().get());
        return model && !model->navigationUnits().empty() ? model->navigationUnits().front().get() : nullptr;
    }
};

TEST_F(HXBookViewControllerScreens, GlossaryTogglesOverThePagesAndIsReleasedWhenHidden) {
    controller->showGlossary(nullptr);
    settle();
    ASSERT_TRUE(controller->isGlossaryVisible());
    auto* glossary = dynamic_cast<HXGlossaryViewController*>(controller->glossaryViewController());
    ASSERT_NE(glossary, nullptr);
    EXPECT_EQ(glossary->bookViewController(), controller.get());
    // The pages were in front when the glossary was asked for, so they are what it goes back to.
    EXPECT_EQ(glossary->originalViewController(), pages.get());
    EXPECT_TRUE(controller->isGlossaryPresenting());
    EXPECT_EQ(reasons(), pairOf(HXVantageChangeReasonTransitionToGlossary));
    // The pages are not the presented screen here, so no animator is offered for dismissing them.
    EXPECT_EQ(controller->animationControllerForDismissedController(pages.get()), nullptr);

    posted.clear();
    // A second toggle hides it towards the pages it came from; a hide meanwhile does nothing.
    controller->showGlossary(nullptr);
    // Read before settle(), because the hiding flag holds only while the dismissal is under way.
    EXPECT_TRUE(controller->isGlossaryHiding());
    controller->hideGlossaryWithDestinationViewController_animated(nullptr, false);
    EXPECT_FALSE(controller->isGlossaryPresenting());
    settle();
    // One pair only: had the extra hide started a transition of its own, more entries would stand
    // here.
    EXPECT_EQ(reasons(), pairOf(HXVantageChangeReasonTransitionFromGlossary));
    EXPECT_EQ(controller->glossaryViewController(), nullptr);
    EXPECT_FALSE(controller->isGlossaryHiding());
    EXPECT_EQ(controller->visibleViewController(), pages.get());
}

TEST_F(HXBookViewControllerScreens, AGlossaryAnchorOpensTheGlossaryAtItsEntry) {
    // The entry is built by hand with no parent, so the anchor alone has to carry enough to open
    // the glossary.
    Ref<HXModelGlossaryEntry> entry =
        HXModelGlossaryEntry::makeWithContext_parent_orivanePubRelativePath_andTerm(book->root->context(), nullptr, "g.xhtml", "Cell");
    Ref<OBObject> anchor = HXModelBoundAnchor::makeWithGlossaryEntry(entry);
    EXPECT_TRUE(controller->followAnchor_pulse(anchor.get(), true));
    settle();
    EXPECT_TRUE(controller->isGlossaryVisible());
    EXPECT_EQ(reasons(), pairOf(HXVantageChangeReasonTransitionToGlossary));
    EXPECT_NE(controller->previewViewControllerForNavigableAnchor_willPulse(anchor.get(), false), nullptr)
        << "the glossary's own preview of the entry";
}

TEST_F(HXBookViewControllerScreens, NotesComeAndGoWithTheirReasonsAndTheCompletionSaysWhetherTheyLeft) {
    // Collects each completion's answer in the order it arrives, which need not be the order of
    // the calls.
    std::vector<bool> finished;
    controller->hideFullscreenNotesView_andSearchForText_completion(nullptr, "", [&](bool done) { finished.push_back(done); });
    EXPECT_EQ(finished, std::vector<bool>{false}) << "not visible: answered at once";

    controller->showFullscreenNotesView(nullptr);
    settle();
    ASSERT_TRUE(controller->isNotesFullscreenVisible());
    EXPECT_EQ(reasons(), pairOf(HXVantageChangeReasonTransitionToNotesVC));
    auto* notes = dynamic_cast<HXNotesViewController*>(controller->notesFullscreenViewController());
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->bookViewController(), controller.get());
    EXPECT_EQ(notes->originalViewController(), pages.get());

    // A weak reference lets the test see the release without preventing it. The raw pointer above
    // must not be used once the dismissal has settled.
    Weak<HXNotesViewController> shown(notes);
    posted.clear();
    controller->hideFullscreenNotesView_andSearchForText_completion(pages.get(), "", [&](bool done) { finished.push_back(done); });
    controller->hideFullscreenNotesView_andSearchForText_completion(pages.get(), "", [&](bool done) { finished.push_back(done); });
    settle();
    // The first false is from the call made before the notes were shown. The second is from the
    // later of the two hides, which answers while the earlier is still running; that earlier one
    // adds true when its dismissal ends.
    EXPECT_EQ(finished, (std::vector<bool>{false, false, true})) << "a hide while one runs answers NO at once";
    // Leaving the notes posts the same reason as leaving the study cards, so the reason alone does
    // not tell which screen went away.
    EXPECT_EQ(reasons(), pairOf(HXVantageChangeReasonTransitionFromStudyVC));
    EXPECT_FALSE(controller->isNotesHiding());
    EXPECT_FALSE(controller->isNotesFullscreenVisible());
    EXPECT_EQ(shown.lock(), nullptr) << "released at the dismissal";
}

TEST_F(HXBookViewControllerScreens, NotesScreenReachesTheBookViewByName) {
    controller->showFullscreenNotesView(nullptr);
    settle();
    ASSERT_TRUE(controller->isNotesFullscreenVisible());
    int completions = 0;
    const OBSel navigate = obSel("navigateFromNotesViewToAnchorInDVC:completion:");
    ASSERT_TRUE(obRespondsToSelector(controller.get(), navigate));
    // The cast and the explicit std::function spell out the argument types for the send by name; a
    // bare nullptr or lambda would be passed as a type of its own. Even with no anchor to go to,
    // the notes leave and the completion runs once.
    obSend<void>(controller.get(), navigate, static_cast<OBObject*>(nullptr), std::function<void()>([&] { ++completions; }));
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(controller->isNotesFullscreenVisible());
    EXPECT_EQ(controller->visibleViewController(), pages.get());
}

// A reflowable book makes its pages only once the notes are gone: the note's anchor is followed after the dismissal.
TEST_F(HXBookViewControllerScreens, ANotesAnchorInAReflowableBookIsFollowedAfterTheNotesLeave) {
    controller->setBookLinkResolver(HXBookLinkResolver::makeWithDocumentLinkResolver_glossaryLinkResolver(
        book->root->documentLinkResolver(), adopt(new OBObject())));
    // The link to unit index 1 gives the anchor whose arrival is seen below as current chapter 1.
    Ref<OBObject> anchor = controller->anchorFromLink(book->root->linkForNavigationUnitIndex(1).get());
    ASSERT_TRUE(anchor);
    Ref<TPagination> pagination = adopt(new TPagination());
    book->root->setReflowablePaginationController(pagination.get());
    controller->showFullscreenNotesView(nullptr);
    settle();
    ASSERT_TRUE(controller->isNotesFullscreenVisible());
    // Remembered so that the check before settle() can show that the chapter has not moved yet.
    const uint64_t before = pages->currentChapter();
    int completions = 0;
    controller->navigateFromNotesViewToAnchorInDVC_completion(anchor.get(), [&] { ++completions; });
    EXPECT_EQ(pages->currentChapter(), before) << "not while the notes are up";
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(pages->currentChapter(), 1u);
    EXPECT_EQ(controller->visibleViewController(), pages.get());
    // Detached before the local reference goes out of scope, so the root does not go on using this
    // test's pagination.
    book->root->setReflowablePaginationController(nullptr);
}

TEST_F(HXBookViewControllerScreens, StudyCardsShowInsideTheNotesAndUnloadWhenDone) {
    {
        // A null unit is reported as an assertion and creates no study screen. The inner scope
        // ends the capture, so the rest of the test runs without it.
        OBAssertionCapture capture;
        controller->showStudyCardsForNavigationUnit_useChapterTitle(nullptr, "");
        EXPECT_TRUE(capture.contains("invalid nil value for 'navigationUnit'"));
        EXPECT_EQ(controller->studyViewController(), nullptr);
    }
    controller->showFullscreenNotesView(nullptr);
    settle();
    HXNavigationUnit* unit = firstUnit();
    ASSERT_NE(unit, nullptr);
    // Drops the pair posted for showing the notes, leaving only the study cards' own.
    posted.clear();
    obSend<void>(controller.get(), obSel("showStudyCardsForNavigationUnit:useChapterTitle:"), static_cast<OBObject*>(unit),
                 std::string("Chapter One"));
    settle();
    auto* study = dynamic_cast<HXVynStudyViewController*>(controller->studyViewController());
    ASSERT_NE(study, nullptr);
    EXPECT_TRUE(controller->isStudyViewControllerVisible());
    EXPECT_FALSE(controller->isNotesFullscreenVisible()) << "the study cards cover the notes";
    EXPECT_EQ(controller->visibleViewController(), study);
    // The cards are a child of the notes screen, which therefore stays alive beneath them and can
    // be uncovered again afterwards.
    EXPECT_EQ(study->parentViewController(), controller->notesFullscreenViewController());
    EXPECT_EQ(reasons(), pairOf(HXVantageChangeReasonTransitionToStudyVC));

    posted.clear();
    controller->studyViewControllerIsDone(study);
    settle();
    EXPECT_EQ(controller->studyViewController(), nullptr);
    EXPECT_TRUE(controller->isNotesFullscreenVisible());
    EXPECT_EQ(controller->visibleViewController(), controller->notesFullscreenViewController());
    EXPECT_EQ(reasons(), pairOf(HXVantageChangeReasonTransitionFromStudyVC));
}

TEST_F(HXBookViewControllerScreens, AMemoryWarningReleasesOnlyScreensOffScreen) {
    // Builds the glossary without presenting it, which makes it a screen that a memory warning may
    // release.
    ASSERT_TRUE(controller->p_ensureGlossaryViewController());
    Weak<OBObject> notes(controller->notesFullscreenViewController());
    obSend<void>(controller.get(), obSel("didReceiveMemoryWarning"));
    EXPECT_EQ(controller->glossaryViewController(), nullptr);
    EXPECT_EQ(notes.lock(), nullptr);

    controller->showFullscreenNotesView(nullptr);
    settle();
    OBObject* shown = controller->notesFullscreenViewController();
    obSend<void>(controller.get(), obSel("didReceiveMemoryWarning"));
    // Compares the pointer, not just visibility: the screen on display must be the same object,
    // not one built again after the warning.
    EXPECT_EQ(controller->notesFullscreenViewController(), shown);
    EXPECT_TRUE(controller->isNotesFullscreenVisible());
}

TEST_F(HXBookViewControllerScreens, PageNumbersShowADashWhileReflowablePaginationDoesNotMatch) {
    Ref<TPagination> pagination = adopt(new TPagination());
    book->root->setReflowablePaginationController(pagination.get());
    EXPECT_FALSE(controller->canTrustCalculatedPageNumbers());
    EXPECT_EQ(controller->pageNumberForAnnotation(nullptr), OBNotFound);
    EXPECT_EQ(controller->pageNumberStringForAnnotation(nullptr), "-");
    // Changing the field on the pagination already attached is enough, so the controller has to
    // ask it afresh on each call and not keep an earlier answer.
    pagination->matches = true;
    EXPECT_TRUE(controller->canTrustCalculatedPageNumbers());
    book->root->setReflowablePaginationController(nullptr);
    EXPECT_TRUE(controller->canTrustCalculatedPageNumbers()) << "a fixed-layout book's numbers are its own";
}

}  // namespace
