// The notes table over a book the test writes, its notes made through the annotation controller: rows come
// strictly in drawing order, the spinner row goes when all are drawn, a lesson that fails to load does not
// hold the rows after it, and editing selects, deselects and deletes rows and sections.
#include "HXNotesDetailTableViewController.h"

#include "HXNotesDetailTableViewCell.h"
#include "HXNotesDetailTableViewCellController.h"
#include "HXNotesDetailTableViewCellHighlightView.h"
#include "HXNotesDetailTableViewHeaderView.h"
#include "HXNotesTesting.h"
#include "HXNotesViewAnnotationRenderJob.h"
#include "HXNotesViewAnnotationRenderer.h"
#include "HXNotesViewRenderedAnnotation.h"

#include "app/textbook/widgets/reps/RVWButton.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBIndexPath.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/persistence/RVKThreadDispatcher.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

using namespace hxnotestest;

namespace {

// Keeps the nodes in the order the annotation controller reports them, so a test can check the
// order of deletions. The pointers are not owned: the book must outlive this list.
class TDeletions : public OBObject, public HXAnnotationObserver {
public:
    void annotationsUpdatedForContentNode(HXModelContentNode* node) override { nodes.push_back(node); }
    std::vector<HXModelContentNode*> nodes;
};

// Members are destroyed in reverse order, so the window and the table go before the screen, the
// book view and the book that the table works with.
class HXNotesDetailTableViewControllerTest : public UXToolkitTest {
protected:
    explicit HXNotesDetailTableViewControllerTest(int lessons = 5) : book(lessons) {}

    // The delegate, the book view and the width are in place before a test loads its sections,
    // because notes are drawn for the table's current width.
    void show() {
        window = makeVisibleWindow({768, 1024});
        table->setDelegate(screen.get());
        table->setBookViewController(bookView.get());
        table->view()->setFrame({{0, 0}, {768, 1024}});
        window->addSubview(table->view());
        layout();
    }
    // The window settles the frames first; the table view's own pass then works from the final
    // size.
    void layout() {
        window->layoutIfNeeded();
        table->tableView()->layoutIfNeeded();
    }
    // Asks the table view, not the controller, so it checks what the table view was told. The last
    // entry is the spinner's section: 1 while drawing goes on, 0 afterwards.
    std::vector<int64_t> rows() {
        std::vector<int64_t> counts;
        UXTableView* t = table->tableView();
        for (int64_t s = 0; s < t->numberOfSections(); ++s) counts.push_back(t->numberOfRowsInSection(s));
        return counts;
    }
    bool done() { return table->annotationRenderer()->doneRendering(); }
    // Pumps the queues until the renderer reports that it is done. A failed ASSERT returns from
    // this helper only, so the calling test goes on to its next line.
    void drawAll() { ASSERT_TRUE(OBTestPump::runUntil([&] { return done(); })); }
    // Two empty layers and a small text frame are enough where a test counts rows and never looks
    // at the picture.
    Ref<HXNotesViewRenderedAnnotation> drawing() {
        return HXNotesViewRenderedAnnotation::makeWithHighlightLayer_editingHighlightLayer_highlightTextFrame(UXLayer::make(), UXLayer::make(),
                                                                                                              {{0, 0}, {10, 10}});
    }

    Book book;
    Ref<TScreen> screen = TScreen::make();
    Ref<TBookView> bookView = TBookView::make(book.root.get());
    Ref<HXNotesDetailTableViewController> table = HXNotesDetailTableViewController::make();
    Ref<UXWindow> window;
};

}  // namespace

// A note gets its row once all notes before it, counted across the sections, have their drawings.
// With notes 0, 1, 2 and 4 drawn the unbroken run is three long, so section C shows one row; note
// 3 extends the run to five and C jumps to three.
TEST_F(HXNotesDetailTableViewControllerTest, RevealsOnlyTheLeadingDrawnNotesOfTheListInOrder) {
    std::vector<Ref<HXCachedAnnotation>> n;
    for (size_t i = 0; i < 5; ++i) n.push_back(book.highlight(i, {0, 5}, 1));
    show();
    table->reloadWithSections({section("A", {n[0], n[1]}), section("B", {}), section("C", {n[2], n[3], n[4]})});
    // The drawings are handed in here, before the renderer's own turn on the main queue.
    struct Step {
        size_t note;
        std::vector<int64_t> rows;  // sections A, B, C and the spinner
    };
    // The spinner's 1 stays even in the last step: these drawings come through the callback by
    // hand, while the renderer has not finished its own work.
    const Step steps[] = {
        {0, {1, 0, 0, 1}},
        {1, {2, 0, 0, 1}},
        {2, {2, 0, 1, 1}},  // the first three: the empty section shows nothing
        {4, {2, 0, 1, 1}},  // out of order: waits for the note before it
        {3, {2, 0, 3, 1}},  // reveals the waiting one with it
    };
    for (const Step& s : steps) {
        table->annotationRenderer_didRenderAnnotation_withResult(table->annotationRenderer(), n[s.note].get(), drawing().get());
        EXPECT_EQ(rows(), s.rows) << "after note " << s.note;
    }
    UXTableView* t = table->tableView();
    EXPECT_EQ(table->tableView_heightForHeaderInSection(t, 0), screen->sectionTitleHeight());
    EXPECT_EQ(table->tableView_heightForHeaderInSection(t, 1), 0) << "no notes, no header";
    EXPECT_EQ(table->tableView_heightForHeaderInSection(t, 3), 0) << "the spinner's section";
    EXPECT_EQ(table->tableView_heightForRowAtIndexPath(t, OBIndexPath::indexPathForRow_inSection(0, 3).get()),
              screen->activityIndicatorCellHeight());
    // One true from the load and no false, for the same reason that the spinner row is still
    // there.
    EXPECT_EQ(screen->rendering, (std::vector<bool>{true}));

    // The capture must exist before the two bad calls so that it can collect their reports. A
    // repeated note and a null note are both reported and both leave the row counts as they were.
    OBAssertionCapture capture;
    table->annotationRenderer_didRenderAnnotation_withResult(table->annotationRenderer(), n[0].get(), drawing().get());
    EXPECT_TRUE(capture.contains("already rendered this annotation"));
    table->annotationRenderer_didRenderAnnotation_withResult(table->annotationRenderer(), nullptr, drawing().get());
    EXPECT_TRUE(capture.contains("invalid nil value for 'annotation'"));
    EXPECT_EQ(rows(), (std::vector<int64_t>{2, 0, 3, 1}));
    table->annotationRenderer()->setDelegate(nullptr);  // its own drawings of these notes are not wanted here
}

// Here the renderer does the work itself: the load shows the spinner alone, pumping the queues
// brings the drawings, and the end of drawing removes the spinner row and sends false to the
// screen.
TEST_F(HXNotesDetailTableViewControllerTest, DrawsEveryNoteThenDropsTheSpinnerRow) {
    auto a = book.highlight(0, {0, 5}, 1, "first thoughts");
    auto b = book.highlight(1, {5, 10}, 3);
    auto c = book.highlight(2, {10, 10}, 6);
    show();
    table->reloadWithSections({section("One", {a, b}), section("Two", {c})});
    // Checked before any pumping, so no drawing has had a chance to arrive yet.
    EXPECT_EQ(rows(), (std::vector<int64_t>{0, 0, 1})) << "nothing drawn yet: the spinner alone";
    drawAll();
    layout();
    EXPECT_EQ(rows(), (std::vector<int64_t>{2, 1, 0}));
    EXPECT_EQ(screen->rendering, (std::vector<bool>{true, false}));
    // One report for each lesson that holds a note: three of the book's five.
    EXPECT_EQ(screen->loadedNodes, 3);
    UXTableView* t = table->tableView();
    auto* cell = dynamic_cast<HXNotesDetailTableViewCell*>(t->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, 0).get()));
    ASSERT_TRUE(cell);
    HXNotesDetailTableViewCellController* row = cell->tableViewCellController();
    ASSERT_TRUE(row && row->highlightView());
    EXPECT_TRUE(row->highlightView()->shownLayer()) << "the passage is drawn";
    EXPECT_EQ(row->noteLabel()->text(), "first thoughts");
    EXPECT_GT(t->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, 0).get()).size.height,
              t->rectForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(1, 0).get()).size.height)
        << "the note's row is taller by its note";

    // Unchanged sections reload nothing; a forced reload keeps the drawings.
    table->reloadWithSections(table->sections());
    // No pumping follows, so the rows can be back at once only if the old drawings were kept. The
    // screen's list must not gain a second true and false pair either.
    table->reloadWithSections_force(table->sections(), true);
    EXPECT_TRUE(done());
    EXPECT_EQ(rows(), (std::vector<int64_t>{2, 1, 0}));
    EXPECT_EQ(screen->rendering, (std::vector<bool>{true, false}));
}

// The book opened again after its second lesson's entry went bad: its note still shows, without its passage.
TEST(HXNotesDetailTableViewController, ALessonThatFailsToLoadIsDrawnFromTheNotesOwnText) {
    // Declared first and so destroyed last: the temporary device root and the manual clock outlast
    // both books.
    OBTemporaryDeviceRoot device;
    OBManualClockScope clock{1000};
    // Held outside the block, so the book's folder is still there when the first book has gone and
    // the second one opens it.
    Ref<RVUTemporaryDirectory> package;
    {
        // The first book writes its highlights while all its lessons still load. It is destroyed
        // at the end of the block, so the second book has to read the notes back from storage.
        Book before(3);
        for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(before.highlight(i, {0, 5}, 1, i == 1 ? "still shown" : ""));
        package = before.folder;
    }
    // Set only after the highlights were made and before the second book opens. The entry belongs
    // to lessons[1], the one whose note carries text.
    failingEntries() = {"c0l1.xhtml"};
    Book book(3, package);
    HXAnnotationController::List notes;
    for (const auto& lesson : book.lessons) {
        // The first book's annotation objects are gone, so the notes are looked up again lesson by
        // lesson. A lesson whose note did not come back is skipped here and then caught by the
        // count of three below.
        Ref<HXAnnotationCache> cache = book.annotations->cachedAnnotationsForContentNode(lesson.get());
        if (cache && cache->numberOfHighlightAnnotations() == 1) notes.push_back(cache->highlightAnnotationsSortedByRange().front());
    }
    ASSERT_EQ(notes.size(), 3u);
    Ref<TScreen> screen = TScreen::make();
    Ref<TBookView> bookView = TBookView::make(book.root.get());
    Ref<HXNotesDetailTableViewController> table = HXNotesDetailTableViewController::make();
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {768, 1024}});
    window->makeKeyAndVisible();
    table->setDelegate(screen.get());
    table->setBookViewController(bookView.get());
    table->view()->setFrame({{0, 0}, {768, 1024}});
    window->addSubview(table->view());
    table->reloadWithSections({section("One", notes)});
    // The drawings do not wait for the lessons: the failed one is drawn from the note's own text.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        return table->annotationRenderer()->doneRendering() && book.lessons[1]->loadState() == HXContentNodeLoadStateFailed;
    }));
    window->layoutIfNeeded();
    table->tableView()->layoutIfNeeded();
    UXTableView* t = table->tableView();
    EXPECT_EQ(t->numberOfRowsInSection(0), 3) << "the notes after it are revealed";
    EXPECT_EQ(t->numberOfRowsInSection(1), 0) << "the spinner went";
    EXPECT_EQ(screen->rendering, (std::vector<bool>{true, false}));
    // Row 1 is the note of the failed lesson. It still needs a passage layer, its note text and a
    // height above zero.
    auto* cell = dynamic_cast<HXNotesDetailTableViewCell*>(t->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(1, 0).get()));
    ASSERT_TRUE(cell && cell->tableViewCellController());
    EXPECT_TRUE(cell->tableViewCellController()->highlightView()->shownLayer()) << "the note's own text";
    EXPECT_EQ(cell->tableViewCellController()->noteLabel()->text(), "still shown");
    EXPECT_GT(cell->cellHeight(), 0);
    window->setHidden(true);
    // The list is shared beyond this test, so it is emptied to let later books load that lesson
    // again.
    failingEntries().clear();
}

// Only the width changes, from 768 to 500. Drawings depend on the width, so the layout pass drops
// them all, the rows fall back to the spinner alone, and a second round of drawing reveals them
// again.
TEST_F(HXNotesDetailTableViewControllerTest, ANewWidthRedrawsEveryNoteAndRevealsFromTheTop) {
    auto a = book.highlight(0, {0, 5}, 1);
    auto b = book.highlight(1, {0, 5}, 1);
    show();
    table->reloadWithSections({section("One", {a, b})});
    drawAll();
    ASSERT_TRUE(table->hasRenderedAnnotation(a.get()));
    table->view()->setFrame({{0, 0}, {500, 1024}});
    layout();
    EXPECT_FALSE(table->hasRenderedAnnotation(a.get())) << "drawn for the old width";
    EXPECT_EQ(rows(), (std::vector<int64_t>{0, 1}));
    drawAll();
    EXPECT_EQ(rows(), (std::vector<int64_t>{2, 0}));
    // The passage gets 500 - 61 - 58 = 381, and 38 less while editing, which is 343.
    EXPECT_EQ(table->highlightWidthForAnnotationRenderer(table->annotationRenderer()), 500 - 61 - 58);
    EXPECT_EQ(table->editingHighlightWidthForAnnotationRenderer(table->annotationRenderer()), 500 - 61 - 58 - 38);
}

// Section A has two revealed rows and section B two of its three, since n[4] is never handed in.
// Selection, header marks and delete counts are checked against these four rows, not against the
// five notes.
TEST_F(HXNotesDetailTableViewControllerTest, SectionHeadersFollowTheirRowsWhileEditing) {
    std::vector<Ref<HXCachedAnnotation>> n;
    for (size_t i = 0; i < 5; ++i) n.push_back(book.highlight(i, {0, 5}, 1, i == 1 ? "a note" : ""));
    show();
    table->reloadWithSections({section("A", {n[0], n[1]}), section("B", {n[2], n[3], n[4]})});
    // Section B's last note is still undrawn.
    for (size_t i = 0; i < 4; ++i)
        table->annotationRenderer_didRenderAnnotation_withResult(table->annotationRenderer(), n[i].get(), drawing().get());
    layout();
    UXTableView* t = table->tableView();
    table->setEditing_animated(true, false);
    table->startEditing();
    layout();
    // Takes the section first, while the factory it calls takes the row first.
    auto path = [](int64_t s, int64_t r) { return OBIndexPath::indexPathForRow_inSection(r, s); };
    // Gives null where the section has no header view at the moment, hence the assertion on both
    // before they are used.
    auto header = [&](int64_t s) { return dynamic_cast<HXNotesDetailTableViewHeaderView*>(t->headerViewForSection(s)); };
    ASSERT_TRUE(header(0) && header(1));
    EXPECT_TRUE(header(0)->editing());

    // Both halves of a tap: the row is selected in the table view, then the controller gets the
    // callback from which it updates the header's mark.
    auto select = [&](int64_t s, int64_t r) {
        t->selectRowAtIndexPath_animated_scrollPosition(path(s, r).get(), false, UXTableViewScrollPositionNone);
        table->tableView_didSelectRowAtIndexPath(t, path(s, r).get());
    };
    select(0, 0);
    EXPECT_FALSE(header(0)->selected());
    select(0, 1);
    EXPECT_TRUE(header(0)->selected()) << "the section's last unselected row";
    // Both rows of A are selected, but only n[1] was made with note text, so two items hold one
    // user note.
    EXPECT_EQ(table->countOfItemsToDelete(), 2);
    EXPECT_EQ(table->countOfUserNotesToDelete(), 1);
    t->deselectRowAtIndexPath_animated(path(0, 0).get(), false);
    table->tableView_didDeselectRowAtIndexPath(t, path(0, 0).get());
    EXPECT_FALSE(header(0)->selected());

    // The flag is the header's mark before the press, as the header itself sends it: false selects
    // the section's rows, true deselects them.
    table->notesDetailTableViewHeaderView_selected(header(1), false);
    EXPECT_TRUE(header(1)->selected());
    EXPECT_EQ(t->indexPathsForSelectedRows().size(), 3u) << "(0,1) and the two revealed rows of B";
    table->notesDetailTableViewHeaderView_selected(header(1), true);
    EXPECT_FALSE(header(1)->selected());
    // Only (0,1) remains, because the press on B's header leaves section A alone.
    EXPECT_EQ(table->selectedNotes().size(), 1u);
    EXPECT_FALSE(table->areAllNotesSelected());
    EXPECT_TRUE(table->selectAllNotes());
    EXPECT_TRUE(table->areAllNotesSelected()) << "every revealed row";
    // Two rows of A and two of B; the undrawn n[4] has no row and is not counted.
    EXPECT_EQ(table->countOfItemsToDelete(), 4);
    table->deselectAllNotes();
    EXPECT_EQ(table->countOfItemsToDelete(), 0);
    EXPECT_TRUE(t->indexPathsForSelectedRows().empty());
    EXPECT_GE(screen->selectionChanges, 4);

    table->setEditing_animated(false, false);
    EXPECT_FALSE(table->hasSelectedNotes()) << "selection lives only while editing";
    // Outside editing the same callback opens a note instead of marking it. Section 1, row 1 is
    // the second note of B, n[3].
    table->tableView_didSelectRowAtIndexPath(t, path(1, 1).get());
    ASSERT_EQ(screen->selected.size(), 1u);
    EXPECT_EQ(screen->selected[0], n[3]);
    table->annotationRenderer()->setDelegate(nullptr);  // its own drawings of these notes are not wanted here
}

// Rows (0,1), (1,0) and (1,2) stand for notes 1, 2 and 4, one to a lesson. Going from the last to
// the first keeps the index paths still to be handled valid, since a removed row shifts only the
// rows after it in its section.
TEST_F(HXNotesDetailTableViewControllerTest, DeletesTheSelectedNotesFromTheLastToTheFirst) {
    std::vector<Ref<HXCachedAnnotation>> n;
    for (size_t i = 0; i < 5; ++i) n.push_back(book.highlight(i, {0, 5}, 1));
    show();
    table->reloadWithSections({section("A", {n[0], n[1]}), section("B", {n[2], n[3], n[4]})});
    drawAll();
    layout();
    table->setEditing_animated(true, false);
    table->startEditing();
    UXTableView* t = table->tableView();
    for (auto [s, r] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 2}}) {
        Ref<OBIndexPath> p = OBIndexPath::indexPathForRow_inSection(r, s);
        t->selectRowAtIndexPath_animated_scrollPosition(p.get(), false, UXTableViewScrollPositionNone);
        table->tableView_didSelectRowAtIndexPath(t, p.get());
    }
    // Registered after the highlights were made and removed right after the deletion, so the list
    // holds the deletions' reports and the observer is not left registered when it goes.
    Ref<TDeletions> deletions = adopt(new TDeletions());
    for (const auto& lesson : book.lessons) book.annotations->registerAnnotationObserver_forContentNode(deletions.get(), lesson.get());
    table->deleteSelectedNotes();
    for (const auto& lesson : book.lessons) book.annotations->unregisterAnnotationObserver_forContentNode(deletions.get(), lesson.get());
    EXPECT_EQ(deletions->nodes, (std::vector<HXModelContentNode*>{book.lessons[4].get(), book.lessons[2].get(), book.lessons[1].get()}));
    // Five notes less the three deleted.
    EXPECT_EQ(book.annotations->allAnnotations().size(), 2u);
}

// The same button serves two ways to the note: a tap navigates at once, while a press first asks
// for a preview and navigates when that preview is committed.
TEST_F(HXNotesDetailTableViewControllerTest, APageButtonLeadsToItsNoteAndPeeksAtIt) {
    auto a = book.highlight(0, {0, 5}, 1, "the page");
    show();
    table->reloadWithSections({section("A", {a})});
    drawAll();
    layout();
    UXTableView* t = table->tableView();
    auto* cell = dynamic_cast<HXNotesDetailTableViewCell*>(t->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(0, 0).get()));
    ASSERT_TRUE(cell);
    RVWButton* button = cell->tableViewCellController()->returnToBook();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleForState(UXControlStateNormal), "12") << "the book view's page number";
    EXPECT_EQ(button->tag(), HXNotesDetailTableViewCellController::PageNumberTag);
    // The button's centre is converted to a null view, which means window coordinates, because the
    // driver touches the window.
    UXTouchDriver::driverForWindow(window.get())->tap(button->convertPoint_toView({button->bounds().size.width / 2, button->bounds().size.height / 2}, nullptr));
    ASSERT_EQ(screen->navigated.size(), 1u);
    EXPECT_EQ(screen->navigated[0], a);

    // Preview locations are given in the table view's coordinates, so both points are converted to
    // them: one inside the button, one in the cell's corner away from it.
    const GFPoint onButton = t->convertPoint_fromView({button->bounds().size.width / 2, 5}, button);
    const GFPoint offButton = t->convertPoint_fromView({2, 2}, cell);
    EXPECT_FALSE(table->previewingContext_viewControllerForLocation(nullptr, offButton)) << "not on a page button";
    Ref<UXViewController> preview = table->previewingContext_viewControllerForLocation(nullptr, onButton);
    ASSERT_TRUE(preview);
    // Committing takes the controller that the preview request returned and must lead to the same
    // note, giving a second entry for it.
    table->previewingContext_commitViewController(nullptr, preview.get());
    ASSERT_EQ(screen->navigated.size(), 2u);
    EXPECT_EQ(screen->navigated[1], a);
    table->setEditing_animated(true, false);
    EXPECT_FALSE(table->previewingContext_viewControllerForLocation(nullptr, onButton)) << "none while editing";
}

// Destroys the table while a drawing is pending and checks that the job is cancelled, that nothing
// reaches the screen later and that no assertion is reported.
TEST_F(HXNotesDetailTableViewControllerTest, ItsRenderersJobEndsWithIt) {
    auto a = book.highlight(0, {0, 5}, 1), b = book.highlight(1, {0, 5}, 1);
    show();
    RVKThreadDispatcher* worker = RVKThreadDispatcher::sharedDispatcher();
    worker->suspend();  // the first drawing waits on the worker while the table goes
    table->reloadWithSections({section("One", {a, b})});
    // The test's own reference keeps the job alive past the table, so its cancelled state can
    // still be read.
    Ref<HXNotesViewAnnotationRenderJob> job(table->annotationRenderer()->currentRenderJob());
    ASSERT_TRUE(job);
    OBAssertionCapture reports;
    // The view leaves the window first, then the fixture drops its reference to the table.
    table->view()->removeFromSuperview();
    table = nullptr;
    EXPECT_TRUE(job->isCancelled());
    // Cancellation was checked while the worker stood still. Now the worker runs to idle and the
    // main queue is drained, so a late result would have arrived before the next checks.
    worker->resume();
    worker->waitUntilIdle();
    OBTestPump::drain();
    EXPECT_EQ(screen->loadedNodes, 0) << "nothing reached the screen after the table went";
    EXPECT_TRUE(reports.reports().empty()) << "the table ended its renderer's job itself";
    table = HXNotesDetailTableViewController::make();  // for the fixture's end
}
