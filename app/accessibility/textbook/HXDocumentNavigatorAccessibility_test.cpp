/*
 * Runs the navigation model and navigator categories against a real book opened in a document
 * view, and compares their answers with those of the objects they wrap. The focus tests follow an
 * anchor, move the shared clock by hand past the one second delay, and look at which elements were
 * posted. The fixture's observer gathers those posts in a list, which a test empties after the
 * jump so that only the delayed ones count.
 */
#include "app/accessibility/textbook/HXAccessibilityTesting.h"

#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/navigator/HXDocumentNavigator.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

// Both suites of this file use this fixture, the model's through an alias. It installs the
// textbook categories and listens for layout changes for the length of one test.
class HXDocumentNavigatorAccessibility : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        hxaxLoadTextbookSupportForTesting();
        // Only layout changes that carry an element are kept, since that element is where focus
        // would go. Other notifications, and layout changes without an argument, leave the list as
        // it is.
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            if (n == UXAccessibilityLayoutChangedNotification && argument.object()) focused.push_back(argument.object());
        });
    }
    void TearDown() override {
        // The observer captures this fixture, so it is removed before the document view is torn
        // down and the fixture goes away.
        UXAccessibility::removeObserver(token);
        DocumentViewTest::TearDown();
    }
    HXDocumentNavigator* navigator() const { return dynamic_cast<HXDocumentNavigator*>(vc->documentNavigator()); }
    // Moves the clock without real waiting, then commits so that work which came due shows its
    // effect before the test looks.
    void advance(double seconds) {
        OBClock::shared().advance(seconds);
        commit();
    }
    std::vector<Ref<OBObject>> focused;
    int token = 0;
};

using HXDocumentNavigationModelAccessibility = HXDocumentNavigatorAccessibility;

}  // namespace

// Over a book laid out in the document view: the same answers as the model's own.
TEST_F(HXDocumentNavigationModelAccessibility, PageNumbersSnippetsAndUnits) {
    open({false, true, true, {{3}, {2, 2}, {1}}, kPageSize});
    HXDocumentRoot* root = book->root.get();
    Ref<HXDocumentNavigationModel> model = root->navigationModel();
    HXModelContentNode* node = book->chapters[1][0].get();
    OBObject* type = book->paginated.get();
    // The first page of the node's range, so the page asked about surely belongs to the chosen
    // chapter.
    const uint64_t page = node->absolutePageRangeForPresentationType(book->paginated.get()).location;
    // Collects whatever the safe calls report. It must still be empty at the end, which shows that
    // the model answered the selectors used.
    RVAccessibilityValidationCapture capture;
    auto ask = [&](std::string_view selector, auto... args) {
        return obSend<std::string>(model.get(), obSel(selector), args...);
    };
    const std::string number = ask("hxaxPageNumberStringForAbsolutePageIndex:forPresentationType:", page, type);
    EXPECT_EQ(number, model->pageNumberStringForAbsolutePageIndex_forPresentationType(page, book->paginated.get()));
    // Two empty strings would also compare equal, so the number must hold some text as well.
    EXPECT_FALSE(number.empty());
    const std::string major = ask("hxaxMajorSnippetForAbsolutePageIndex:withDocumentRoot:forPresentationType:", page,
                                  static_cast<OBObject*>(root), type);
    EXPECT_EQ(major, model->majorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(page, root, book->paginated.get()));
    EXPECT_EQ(ask("hxaxMinorSnippetForAbsolutePageIndex:withDocumentRoot:forPresentationType:", page, static_cast<OBObject*>(root), type),
              model->minorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(page, root, book->paginated.get()));
    // The node is cast to OBObject* because obSend takes its argument types from the call, and the
    // category's method is declared with that type.
    Ref<OBObject> chapter = obSend<Ref<OBObject>>(model.get(), obSel("hxaxChapterNodeForContentNode:"), static_cast<OBObject*>(node));
    EXPECT_EQ(chapter, Ref<OBObject>(model->p_chapterNodeForContentNode(node)));
    EXPECT_EQ(obSend<Ref<OBObject>>(model.get(), obSel("hxaxLessonNodeForContentNode:"), static_cast<OBObject*>(node)),
              Ref<OBObject>(model->p_lessonNodeForContentNode(node)));
    Ref<OBObject> unit = obSend<Ref<OBObject>>(model.get(), obSel("hxaxNavigationUnitContainingContentNode:"), static_cast<OBObject*>(node));
    // The unit is the argument of the next question, so the test stops here when there is none.
    ASSERT_TRUE(unit);
    EXPECT_EQ(ask("hxaxChapterAndNumberStringForNavigationUnit:", unit.get()),
              model->chapterAndNumberStringForNavigationUnit(dynamic_cast<HXNavigationUnit*>(unit.get())));
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

TEST_F(HXDocumentNavigatorAccessibility, ReadsThePageIndexesAndControllers) {
    open();
    HXDocumentNavigator* n = navigator();
    ASSERT_TRUE(n);
    EXPECT_EQ(obSend<uint64_t>(n, obSel("hxaxCurrentAbsolutePageIndex")), n->currentAbsolutePageIndex());
    EXPECT_EQ(obSend<uint64_t>(n, obSel("hxaxAbsolutePageIndexForBeginningOfSection")), n->absolutePageIndexForBeginningOfSection());
    // Compared by address: the category must hand out the navigator's own canvas controller.
    EXPECT_EQ(obSend<Ref<OBObject>>(n, obSel("hxaxInteractiveCanvasController")).get(),
              static_cast<OBObject*>(n->interactiveCanvasController()));
    Ref<OBObject> section = obSend<Ref<OBObject>>(n, obSel("_hxaxSectionController"));
    ASSERT_TRUE(section);
    // The prefixed selector comes from the section controller's category, so this also shows that
    // the object returned has that category installed.
    EXPECT_EQ(obSend<Ref<OBObject>>(section.get(), obSel("hxaxPresentationType")).get(),
              static_cast<OBObject*>(n->sectionController()->presentationType()));
}

// A jump into a lesson's body text focuses the rep that shows the text, one second later and not before.
TEST_F(HXDocumentNavigatorAccessibility, AJumpIntoTheBodyFocusesItsRepAfterOneSecond) {
    open();
    // The book is switched to its flow presentation, which is why the body is asked for with
    // book->flow below.
    vc->toggleFlowPresentation();
    commit();
    HXModelContentNode* node = book->all[1].get();
    Ref<HXWPStorage> body = node->bodyStorageForPresentationType(book->flow.get());
    ASSERT_TRUE(body);
    Ref<HXModelStorageAnchor> anchor =
        HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node, node->nodeUniqueIDForInfo(body.get()), {2, 3});
    navigator()->setVisitedPagesAfterOpening(true);
    EXPECT_TRUE(navigator()->followAnchor_pulse(anchor.get(), false));
    commit();
    focused.clear();  // the document view's own posts while it scrolls
    // At 0.9 seconds the one second delay has not run out. The further 0.4 brings the total to
    // 1.3, which leaves 0.3 for the post itself to be delivered.
    advance(0.9);
    EXPECT_TRUE(focused.empty()) << "not before the pages are laid out";
    advance(0.4);  // the delay and the coalesced post
    // Exactly one post is expected, so a jump that moved focus twice would fail too.
    ASSERT_EQ(focused.size(), 1u);
    ASSERT_TRUE(focused[0]);
    // The focused element is checked through its storage, by identity, and not by the class of the
    // rep.
    EXPECT_EQ(obSendBoxed(focused[0].get(), obSel("storage")).object().get(), static_cast<OBObject*>(body.get()));
}

// An anchor whose storage no rep shows posts nothing.
TEST_F(HXDocumentNavigatorAccessibility, AnAnchorNoRepShowsPostsNothing) {
    open();
    vc->toggleFlowPresentation();
    commit();
    HXModelContentNode* node = book->all[2].get();
    // This UID differs from the body's, so the lookup goes through the node's infos and finds
    // nothing there.
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node, "no-such-storage", {0, 1});
    navigator()->setVisitedPagesAfterOpening(true);
    (void)navigator()->followAnchor_pulse(anchor.get(), false);
    commit();
    focused.clear();
    // Two seconds are well past the delay and the delivery of a post, so an empty list means that
    // none was made, not that it is still to come.
    advance(2);
    EXPECT_TRUE(focused.empty());
}
