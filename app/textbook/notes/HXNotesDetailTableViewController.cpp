/*
 * Lists notes by section in a table and reveals rows in order as their drawings finish.
 * reloadWithSections_force() prunes the caches, starts the renderer and reloads; each result
 * returns through the renderer's delegate call, and p_reloadFromBottom() inserts the rows it
 * frees. mLastInsertedRow, the end of the revealed rows, decides row counts, header heights and
 * what selection covers, so it must change before the table is told. A last extra section holds
 * the spinner. Selected rows are kept in mSelectedNotes beside the table's own selection.
 */
#include "HXNotesDetailTableViewController.h"

#include "HXNotesMessaging.h"

#include "HXNotesDetailTableViewCell.h"
#include "HXNotesDetailTableViewCellController.h"
#include "HXNotesDetailTableViewHeaderView.h"
#include "HXNotesViewAnnotationRenderer.h"
#include "HXNotesViewRenderedAnnotation.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/widgets/reps/RVWButton.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXNotesDetailTableViewController);

namespace {

// The note a preview controller was made for.
const char kPreviewNoteKey = 0;

// Takes the section first, as Row does, and swaps the two for the platform's factory, which takes
// the row first.
Ref<OBIndexPath> pathOf(int64_t section, int64_t row) { return OBIndexPath::indexPathForRow_inSection(row, section); }

}  // namespace

Ref<HXNotesDetailTableViewController> HXNotesDetailTableViewController::make() {
    return makeController<HXNotesDetailTableViewController>();
}

// Creates the renderer that reloading, row counts and heights use without a null check, so an
// instance has to pass through this initialiser before any of those is called.
void HXNotesDetailTableViewController::impl_initWithNibName_bundle(std::string nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    mAnnotationRenderer = HXNotesViewAnnotationRenderer::makeWithDelegate(this);
}

HXNotesDetailTableViewController::~HXNotesDetailTableViewController() {
    // Cut before the members go, so that a renderer still referenced elsewhere can't call back
    // into a destroyed controller.
    if (mAnnotationRenderer) mAnnotationRenderer->setDelegate(nullptr);
    if (_previewingContext) unregisterForPreviewingWithContext(_previewingContext.get());
    // The pagination controller holds its observers weakly: nothing to undo there.
}

// --- Properties ---------------------------------------------------------------------------------------------

OBObject* HXNotesDetailTableViewController::delegateObject() const { return mDelegate.lock().get(); }

// The one delegate object may play two roles: this casts it to the event interface and sizing() to
// the metrics. Either is null when the object is gone or doesn't implement that interface, so
// callers test the result. The pointer is borrowed and does not keep the delegate alive.
HXNotesDetailTableViewControllerDelegate* HXNotesDetailTableViewController::delegate() const {
    return dynamic_cast<HXNotesDetailTableViewControllerDelegate*>(delegateObject());
}

void HXNotesDetailTableViewController::setDelegate(OBObject* delegate) { mDelegate = Weak<OBObject>(delegate); }

// Callers treat missing metrics as zero sizes, so a controller without a sizing delegate still
// answers the table.
HXNotesDetailSizingDelegate* HXNotesDetailTableViewController::sizing() const {
    return dynamic_cast<HXNotesDetailSizingDelegate*>(delegateObject());
}

OBObject* HXNotesDetailTableViewController::bookViewController() const { return mBookViewController.lock().get(); }

// Moves the pagination observation from the old book view to the new one. Setting the same object
// again returns early, which avoids registering twice.
void HXNotesDetailTableViewController::setBookViewController(OBObject* bookViewController) {
    if (bookViewController == this->bookViewController()) return;
    static const OBSel registerSel = obSel("registerObserver:"), unregisterSel = obSel("unregisterObserver:");
    // Uses the remembered pagination object, so unregistering doesn't depend on the old book view
    // still being there to ask.
    if (Ref<OBObject> old = _observedPagination.lock())
        if (obRespondsToSelector(old.get(), unregisterSel)) obSend<void>(old.get(), unregisterSel, (OBObject*)this);
    _observedPagination = Weak<OBObject>();
    Ref<OBObject> pagination = hxNotesAsk(hxNotesAsk(bookViewController, "documentViewController").get(), "reflowablePaginationController");
    // An object that can't register observers isn't remembered either, so there is nothing to
    // unregister from it later.
    if (pagination && obRespondsToSelector(pagination.get(), registerSel)) {
        obSend<void>(pagination.get(), registerSel, (OBObject*)this);
        _observedPagination = Weak<OBObject>(pagination.get());
    }
    mBookViewController = Weak<OBObject>(bookViewController);
}

HXDocumentRoot* HXNotesDetailTableViewController::documentRoot() const { return hxNotesDocumentRoot(bookViewController()); }

// Null when there is no document root or its annotation controller is of another class; deleting
// then does nothing and notes get no content node.
HXAnnotationController* HXNotesDetailTableViewController::annotationController() const {
    HXDocumentRoot* root = documentRoot();
    return root ? dynamic_cast<HXAnnotationController*>(root->annotationController().get()) : nullptr;
}

// Asking for the table loads the view. Methods such as p_reload() read _tableView instead, so that
// they don't load a view as a side effect and simply skip the table when there is none.
UXTableView* HXNotesDetailTableViewController::tableView() {
    loadViewIfNeeded();
    return _tableView.lock().get();
}

// Held weakly: a table from an interface file belongs to its view, and one made in impl_loadView()
// is kept by _ownTableView. Passing null forgets the table and leaves the old one's data source
// and delegate as they were.
void HXNotesDetailTableViewController::setTableView(UXTableView* table) {
    _tableView = Weak<UXTableView>(table);
    if (!table) return;
    table->setDataSource(this);
    table->setDelegate(this);
}

// --- View ---------------------------------------------------------------------------------------------------

void HXNotesDetailTableViewController::impl_loadView() {
    // Goes first, because it can bring in a table through setTableView(), and because the fallback
    // below takes its size from the view that this leaves.
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("loadView"));
    if (_tableView.lock()) return;
    // Without an interface file giving the table, the controller's view is its table.
    _ownTableView = UXTableView::makeWithFrame_style(view()->bounds(), UXTableViewStylePlain);
    setView(_ownTableView.get());
    setTableView(_ownTableView.get());
}

void HXNotesDetailTableViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    UXTableView* table = _tableView.lock().get();
    if (!table) return;
    table->setShowsVerticalScrollIndicator(true);
    // Off until editing begins; impl_setEditing() turns it on and off together with the mode.
    table->setAllowsMultipleSelectionDuringEditing(false);
    // The cells draw their own dividers, as the showDivider argument in
    // p_annotationCellForIndexPath_withTableView() decides, so the table's lines would double
    // them.
    table->setSeparatorStyle(UXTableViewCellSeparatorStyleNone);
    // tableView_viewForHeaderInSection() dequeues by this identifier.
    table->registerClass_forHeaderFooterViewReuseIdentifier(obClassOf<HXNotesDetailTableViewHeaderView>(), kHeaderIdentifier);
    // Kept so that the destructor can unregister it. The table is the source view, so preview
    // locations arrive in the table's coordinates.
    _previewingContext = registerForPreviewingWithDelegate_sourceView(this, table);
}

void HXNotesDetailTableViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    UXTableView* table = _tableView.lock().get();
    if (!table || mSections.empty()) return;
    // reloadWithSections_force() records this size before it reloads the table, so the layout pass
    // that follows finds no difference and doesn't start another reload.
    const GFSize size = table->frame().size;
    // The drawings depend on the width: new ones for a new size.
    if (size.width != mRenderedAnnotationsSize.width || size.height != mRenderedAnnotationsSize.height) clearAndReloadAnnotations();
}

void HXNotesDetailTableViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    // While this is set, tableView_viewForHeaderInSection() makes new headers instead of reusing
    // old ones.
    _inSizeTransition = true;
    // The completion can run after the controller is gone, so it must not hold a bare pointer to
    // it.
    Weak<HXNotesDetailTableViewController> weak(this);
    auto end = [weak](UXViewControllerTransitionCoordinatorContext*) {
        if (Ref<HXNotesDetailTableViewController> self = weak.lock()) self->_inSizeTransition = false;
    };
    // Without a usable coordinator nothing would ever call the completion, so the flag is cleared
    // at once; left on, it would stop header reuse for good.
    if (auto* c = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator)) c->animateAlongsideTransition_completion(nullptr, end);
    else _inSizeTransition = false;
}

// --- Reloading ----------------------------------------------------------------------------------------------

std::vector<Ref<HXCachedAnnotation>> HXNotesDetailTableViewController::allNotes() const {
    // Flattened in section order, then note order, which is also the order in which rows can be
    // revealed. Null sections are skipped, so positions in this list don't map straight to index
    // paths.
    std::vector<Ref<HXCachedAnnotation>> notes;
    for (const Ref<HXNotesViewSection>& s : mSections)
        if (s) notes.insert(notes.end(), s->notes().begin(), s->notes().end());
    return notes;
}

int64_t HXNotesDetailTableViewController::numberOfNotes() const { return int64_t(allNotes().size()); }

// Takes a new list of sections. Unless forced, equal sections change nothing, which keeps the
// scroll position and selection. Drawings and heights of notes still listed are kept, so adding
// one note to fifty drawn ones sends a single note to the renderer.
void HXNotesDetailTableViewController::reloadWithSections_force(const HXNotesViewSections& sections, bool force) {
    if (!force && (&sections == &mSections || HXNotesViewSectionsEqual(sections, mSections))) return;
    // Skips copying the member onto itself when a caller passes mSections with force.
    if (&sections != &mSections) mSections = sections;
    // One flag per section, all off. The header methods index this by section, so its length has
    // to follow mSections.
    mSectionSelections.assign(mSections.size(), false);
    std::vector<Ref<HXCachedAnnotation>> notes = allNotes();
    std::set<const HXCachedAnnotation*> listed;
    for (const Ref<HXCachedAnnotation>& n : notes) listed.insert(n.get());
    // Both caches are looked up by annotation, so entries for notes that left the list go now and
    // can't be found again later.
    std::erase_if(mRenderedAnnotations, [&](const auto& e) { return !listed.count(e.first); });
    std::erase_if(mCellHeights, [&](const auto& e) { return !listed.count(e.first); });
    // Recorded before anything is drawn: the widths handed to the renderer come from this same
    // frame, and impl_viewDidLayoutSubviews() compares against it.
    if (UXTableView* table = _tableView.lock().get()) mRenderedAnnotationsSize = table->frame().size;
    // Before p_reload(), because the table then asks for the spinner's row count, which depends on
    // whether the renderer is done with the new list.
    renderMissingAnnotations(std::move(notes));
    p_reload();
}

// Throws away the drawings and heights of the current notes and starts over, for example after the
// table's width changed.
void HXNotesDetailTableViewController::clearAndReloadAnnotations() {
    mRenderedAnnotations.clear();
    mCellHeights.clear();
    // A copy, so the argument doesn't alias the member that the reload works on.
    const HXNotesViewSections current = mSections;
    // Forced, since the sections are equal to the current ones and the reload would otherwise
    // return with both caches left empty.
    reloadWithSections_force(current, true);
}

void HXNotesDetailTableViewController::renderMissingAnnotations(std::vector<Ref<HXCachedAnnotation>> notes) {
    // Drops null notes and those already drawn, so a note's drawing isn't requested twice;
    // annotationRenderer_didRenderAnnotation_withResult() asserts on a second one.
    std::erase_if(notes, [&](const Ref<HXCachedAnnotation>& n) { return !n || mRenderedAnnotations.count(n.get()); });
    // Also when none are missing: a drawing under way for notes no longer listed is cancelled.
    mAnnotationRenderer->renderAnnotations(notes);
    // Reported when there is something to draw. The matching false comes from p_reloadFromBottom()
    // once the renderer is done.
    if (!notes.empty())
        if (HXNotesDetailTableViewControllerDelegate* d = delegate()) d->tableViewController_renderingInProgress(this, true);
}

bool HXNotesDetailTableViewController::doneRendering() const { return mAnnotationRenderer->doneRendering(); }

// Counts the unbroken run of drawn notes from the section's start. With notes 0, 1 and 3 of five
// drawn the answer is 2: note 3 waits for note 2. The caller can pass a count already known to be
// drawn to skip checking those again; it is clamped to the section's size.
int64_t HXNotesDetailTableViewController::renderedCountInSection(int64_t section, int64_t known) const {
    if (section < 0 || section >= int64_t(mSections.size()) || !mSections[size_t(section)]) return 0;
    const HXNotesViewSection::Notes& notes = mSections[size_t(section)]->notes();
    int64_t count = std::clamp<int64_t>(known, 0, int64_t(notes.size()));
    while (count < int64_t(notes.size()) && mRenderedAnnotations.count(notes[size_t(count)].get())) ++count;
    return count;
}

// Derives a section's visible row count from the mark. With the mark at row 2 of section 1,
// section 0 shows its full 4 notes, section 1 shows 2 and section 2 none. An invalid or null
// section, or a missing mark, gives 0, which other methods rely on as their bounds check.
int64_t HXNotesDetailTableViewController::revealedRowsInSection(int64_t section) const {
    if (!mLastInsertedRow || section < 0 || section >= int64_t(mSections.size()) || !mSections[size_t(section)]) return 0;
    const int64_t notes = int64_t(mSections[size_t(section)]->notes().size());
    if (notes == 0 || mLastInsertedRow->section < section) return 0;
    if (section < mLastInsertedRow->section) return notes;
    return std::min(mLastInsertedRow->row, notes);
}

// Recomputes the mark from the start and reloads the table. For sections of 3, 0 and 4 notes with
// 3 and 2 drawn, the mark becomes 2 rows in section 2; with everything drawn it becomes 4 rows
// there. Without any notes it stays empty.
void HXNotesDetailTableViewController::p_reload() {
    mLastInsertedRow.reset();
    std::optional<Mark> complete;
    for (int64_t i = 0; i < int64_t(mSections.size()); ++i) {
        const int64_t notes = mSections[size_t(i)] ? int64_t(mSections[size_t(i)]->notes().size()) : 0;
        // An empty section can't hold the mark and doesn't stop the search for the first
        // unfinished one.
        if (notes == 0) continue;
        const int64_t rendered = renderedCountInSection(i);
        if (rendered < notes) {
            // The row comes first here, unlike in Row, and it is a count: one past the last
            // revealed row. It may be 0 when the section's first note isn't drawn yet.
            mLastInsertedRow = Mark{rendered, i};
            break;
        }
        complete = Mark{notes, i};
    }
    // No unfinished section was found, so the mark goes to the end of the last one that has notes.
    if (!mLastInsertedRow) mLastInsertedRow = complete;
    // Comes last, because the table asks for its row counts again and they are read from the mark.
    if (UXTableView* table = _tableView.lock().get()) table->reloadData();
}

// Reveals what has become drawable since the mark was set, without a full reload. It walks on from
// the mark, gathers the drawn rows up to the first gap, moves the mark and inserts them; once the
// renderer is done it also removes the spinner row.
void HXNotesDetailTableViewController::p_reloadFromBottom() {
    if (!mLastInsertedRow) return;
    std::vector<Ref<OBIndexPath>> added;
    Row last{};
    for (int64_t i = mLastInsertedRow->section; i < int64_t(mSections.size()); ++i) {
        const int64_t notes = mSections[size_t(i)] ? int64_t(mSections[size_t(i)]->notes().size()) : 0;
        if (notes == 0) continue;
        // The mark's row applies to its own section; later ones start at 0. A mark at the end of a
        // finished section adds nothing there and the walk goes on to the next.
        const int64_t from = i == mLastInsertedRow->section ? mLastInsertedRow->row : 0;
        // The rows before the mark are revealed, so drawn.
        const int64_t rendered = renderedCountInSection(i, from);
        for (int64_t r = from; r < rendered; ++r) {
            added.push_back(pathOf(i, r));
            last = {i, r};
        }
        // Stops at the first gap, even if later sections are drawn, so rows don't appear out of
        // order.
        if (rendered < notes) break;
    }
    UXTableView* table = _tableView.lock().get();
    // Moved before the table update, since the table checks its new row counts against the
    // insertions. If the last added row is row 3 of section 1, the mark becomes 4 rows in section
    // 1.
    if (!added.empty()) mLastInsertedRow = Mark{last.second + 1, last.first};
    const bool done = doneRendering();
    // Asks the table for the rows it currently holds. The data source can't tell, because it
    // answers 0 as soon as the renderer is done, even while the spinner row is still in the table.
    const bool spinnerShown = table && table->numberOfSections() > spinnerSection() && table->numberOfRowsInSection(spinnerSection()) > 0;
    const bool dropSpinner = done && spinnerShown;
    // Nothing to change in a table. Rows can have been added on this path if there is no table at
    // all, and then the delegate still has to hear that rendering ended.
    if (!table || (added.empty() && !dropSpinner)) {
        if (done && !added.empty())
            if (HXNotesDetailTableViewControllerDelegate* d = delegate()) d->tableViewController_renderingInProgress(this, false);
        return;
    }
    // Actions are switched off around the batch, so the rows appear in place without implicit
    // animations while the user may be reading or scrolling.
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    table->beginUpdates();
    if (!added.empty()) table->insertRowsAtIndexPaths_withRowAnimation(added, UXTableViewRowAnimationNone);
    // In the same batch as the insertions: the data source now reports 0 spinner rows, and the
    // table's count has to agree when the updates end.
    if (dropSpinner) table->deleteRowsAtIndexPaths_withRowAnimation({pathOf(spinnerSection(), 0)}, UXTableViewRowAnimationNone);
    table->endUpdates();
    UXTransaction::commit();
    // Told after the batch, so the delegate finds the final rows in the table.
    if (done)
        if (HXNotesDetailTableViewControllerDelegate* d = delegate()) d->tableViewController_renderingInProgress(this, false);
    // A row inserted now may already be in mSelectedNotes, chosen before a reload hid it; the
    // table's own selection is set again to match.
    if (!table->isEditing() || !mSelectedNotes) return;
    for (const Ref<OBIndexPath>& p : added)
        if (mSelectedNotes->count({p->section(), p->row()}))
            table->selectRowAtIndexPath_animated_scrollPosition(p.get(), false, UXTableViewScrollPositionNone);
}

void HXNotesDetailTableViewController::scrollToTop() {
    UXTableView* table = tableView();
    if (!table) return;
    // Scrolls first, then waits for rows, so those drawn during the wait belong to the top of the
    // list.
    table->setContentOffset({0, 0});
    Weak<UXTableView> weak(table);
    // Holds once the notes reach the bottom of the table: in a table 800 high, a last section
    // ending at 820 is enough and one ending at 600 is not. The spinner's section isn't measured.
    // A short list may never get there, which is why the wait has a timeout.
    mAnnotationRenderer->waitWithTimeout_forCondition(kScrollToTopWait, [this, weak] {
        Ref<UXTableView> t = weak.lock();
        if (!t || mSections.empty()) return false;
        const GFRect last = t->rectForSection(int64_t(mSections.size()) - 1);
        return last.origin.y + last.size.height >= t->bounds().size.height;
    });
}

// Page numbers are read from the book view when a cell is built, so a change in pagination needs
// new cells. The drawings and heights stay cached.
void HXNotesDetailTableViewController::paginationController_paginationCompleteStateChangedTo(OBObject*, bool) {
    if (bookViewController()) p_reload();
}

// --- Renderer delegate --------------------------------------------------------------------------------------

void HXNotesDetailTableViewController::assertMainThread(const char* function) const {
    if (!OBThread::isMainThread()) RVU_ASSERT_FAILURE(function, "This operation must only be performed on the main thread.");
}

// Stores a finished drawing and reveals what it unblocks. Null arguments are asserted and then
// also returned on, so that no null enters the map; a repeated drawing is asserted and replaces
// the earlier one.
void HXNotesDetailTableViewController::annotationRenderer_didRenderAnnotation_withResult(HXNotesViewAnnotationRenderer*,
                                                                                      HXCachedAnnotation* annotation,
                                                                                      HXNotesViewRenderedAnnotation* result) {
    static const char* const kFunction = "-[HXNotesDetailTableViewController annotationRenderer:didRenderAnnotation:withResult:]";
    assertMainThread(kFunction);
    if (!annotation) RVU_ASSERT_FAILURE(kFunction, "invalid nil value for '%s'", "annotation");
    if (!result) RVU_ASSERT_FAILURE(kFunction, "invalid nil value for '%s'", "renderedAnnotation");
    if (!annotation || !result) return;
    if (mRenderedAnnotations.count(annotation)) RVU_ASSERT_FAILURE(kFunction, "already rendered this annotation");
    mRenderedAnnotations[annotation] = Rendered{Ref<HXCachedAnnotation>(annotation), Ref<HXNotesViewRenderedAnnotation>(result)};
    // A height measured without this drawing no longer fits, so it is dropped and the next request
    // measures again.
    mCellHeights.erase(annotation);
    // May insert nothing: a note drawn ahead of an earlier one stays hidden until the gap before
    // it closes, and then both appear together.
    p_reloadFromBottom();
}

void HXNotesDetailTableViewController::annotationRenderer_didLoadContentNode(HXNotesViewAnnotationRenderer*, HXModelContentNode* node) {
    static const char* const kFunction = "-[HXNotesDetailTableViewController annotationRenderer:didLoadContentNode:]";
    assertMainThread(kFunction);
    if (!node) {
        RVU_ASSERT_FAILURE(kFunction, "invalid nil value for '%s'", "contentNode");
        return;
    }
    if (HXNotesDetailTableViewControllerDelegate* d = delegate()) d->tableViewController_didLoadContentNode(this, node);
}

// The table's width less both insets: 700 with insets of 60 and 340 leaves 300. It is 0 without a
// table or metrics. As drawings are made to this width, a resized table needs new ones.
GFFloat HXNotesDetailTableViewController::highlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) {
    UXTableView* table = _tableView.lock().get();
    HXNotesDetailSizingDelegate* metrics = sizing();
    if (!table || !metrics) return 0;
    return table->frame().size.width - metrics->highlightLeftInset() - metrics->highlightRightInset();
}

// Narrower than the normal drawing to make room for the edit control: 300 with an adjustment of 38
// gives 262.
GFFloat HXNotesDetailTableViewController::editingHighlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer* renderer) {
    HXNotesDetailSizingDelegate* metrics = sizing();
    return highlightWidthForAnnotationRenderer(renderer) - (metrics ? metrics->highlightEditingWidthAdjustment() : 0);
}

int64_t HXNotesDetailTableViewController::maxLinesForAnnotationRenderer(HXNotesViewAnnotationRenderer*) {
    HXNotesDetailSizingDelegate* metrics = sizing();
    return metrics ? metrics->maxLines() : 0;
}

HXModelContentNode* HXNotesDetailTableViewController::annotationRenderer_contentNodeForAnnotation(HXNotesViewAnnotationRenderer*,
                                                                                               HXCachedAnnotation* annotation) {
    HXAnnotationController* controller = annotationController();
    Ref<HXModelNode> node = controller ? controller->contentNodeForAnnotation(annotation) : nullptr;
    // The navigation model owns its nodes.
    return dynamic_cast<HXModelContentNode*>(node.get());
}

// Besides answering, keeps a reference to the root for
// annotationRenderer_storageForAnnotationLocation(), which reads it there under the same lock
// instead of asking the book view. Until this has been called, that method has no root to use.
RVKDocumentRoot* HXNotesDetailTableViewController::accessControllerForAnnotationRenderer(HXNotesViewAnnotationRenderer*) {
    HXDocumentRoot* root = documentRoot();
    std::lock_guard guard(mStorageRootLock);
    mStorageRoot = Ref<HXDocumentRoot>(root);
    return root;
}

Ref<RVWPStorage> HXNotesDetailTableViewController::annotationRenderer_storageForAnnotationLocation(
    HXNotesViewAnnotationRenderer*, const std::optional<std::string>& location) {
    // A note without a location, such as an orphan, has no storage to draw from.
    if (!location || location->empty()) return nullptr;
    Ref<HXDocumentRoot> root;
    {
        // Held just long enough to copy the reference. The copy keeps the root alive for the call
        // below, which then runs without the lock.
        std::lock_guard guard(mStorageRootLock);
        root = mStorageRoot;
    }
    // The root's CFI services are a later folder's.
    return hxNotesSend(root.get(), "storageForCFI:", {OBValue(*location)}).objectAs<RVWPStorage>();
}

// --- Table --------------------------------------------------------------------------------------------------

int64_t HXNotesDetailTableViewController::numberOfSectionsInTableView(UXTableView*) { return int64_t(mSections.size()) + 1; }

// The spinner's section has one row until the renderer is done. That answer changes by itself, so
// p_reloadFromBottom() has to delete the row from the table to keep the two in step.
int64_t HXNotesDetailTableViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t section) {
    if (isSpinnerSection(section)) return doneRendering() ? 0 : 1;
    return revealedRowsInSection(section);
}

// Finds a path's note. A null path or a section past the notes, such as the spinner's section 3
// after sections 0 to 2, quietly gives null. A bad row inside a real section is asserted, as it
// means the table and mSections disagree.
HXCachedAnnotation* HXNotesDetailTableViewController::p_annotationAtIndexPath(OBIndexPath* indexPath) const {
    if (!indexPath || indexPath->section() < 0 || indexPath->section() >= int64_t(mSections.size())) return nullptr;
    const HXNotesViewSection* section = mSections[size_t(indexPath->section())].get();
    if (!section || indexPath->row() < 0 || indexPath->row() >= int64_t(section->notes().size())) {
        RVU_ASSERT_FAILURE("-[HXNotesDetailTableViewController p_annotationAtIndexPath:]", "notes index out of range");
        return nullptr;
    }
    return section->notes()[size_t(indexPath->row())].get();
}

HXCachedAnnotation* HXNotesDetailTableViewController::cachedAnnotationForIndexPath(OBIndexPath* indexPath) const {
    return p_annotationAtIndexPath(indexPath);
}

std::optional<std::string> HXNotesDetailTableViewController::sectionTitleForIndexPath(OBIndexPath* indexPath) const {
    if (!indexPath || indexPath->section() < 0 || indexPath->section() >= int64_t(mSections.size()) || !mSections[size_t(indexPath->section())])
        return std::nullopt;
    return mSections[size_t(indexPath->section())]->title();
}

// Makes a new spinner cell on each request, as tall as the metric that
// tableView_heightForRowAtIndexPath() returns for this row. Being asked for one after rendering
// has ended means the row should already have been deleted, hence the assertion.
Ref<UXTableViewCell> HXNotesDetailTableViewController::p_activityIndicatorCell() {
    if (doneRendering()) RVU_ASSERT_FAILURE("-[HXNotesDetailTableViewController p_activityIndicatorCell]", "shouldn't show spinner cell when done rendering");
    HXNotesDetailSizingDelegate* metrics = sizing();
    const GFFloat height = metrics ? metrics->activityIndicatorCellHeight() : 0;
    UXTableView* table = _tableView.lock().get();
    const GFFloat width = table ? table->bounds().size.width : 0;
    Ref<UXTableViewCell> cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, kSpinnerCellIdentifier);
    cell->setFrame({{0, 0}, {width, height}});
    Ref<UXActivityIndicatorView> spinner = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleGray);
    spinner->setFrame({{0, 0}, {cell->contentView()->bounds().size.width, height}});
    // Keeps the spinner centred across the cell when the table gives the cell another width.
    spinner->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    spinner->setColor(UXColor::blackColor());
    cell->contentView()->addSubview(spinner.get());
    spinner->startAnimating();
    return cell;
}

// Builds a complete note cell and does not reuse old ones. It serves both for display and for
// measuring a height, so it must work before the note's drawing exists.
Ref<UXTableViewCell> HXNotesDetailTableViewController::p_annotationCellForIndexPath_withTableView(OBIndexPath* indexPath, UXTableView* table) {
    OBObject* metrics = delegateObject();
    Ref<HXNotesDetailTableViewCell> cell = HXNotesDetailTableViewCell::makeWithStyle_reuseIdentifier_tableView_sizingDelegate(
        UXTableViewCellStyleSubtitle, kNoteCellIdentifier, table, metrics);
    cell->setMyTableViewController(this);
    cell->setIndexPath(indexPath);
    HXCachedAnnotation* note = p_annotationAtIndexPath(indexPath);
    // The table needs a cell in any case, so a path without a note gets an unfilled one and not
    // null.
    if (!note) return cell;
    Ref<HXNotesDetailTableViewCellController> row = HXNotesDetailTableViewCellController::makeWithSizingDelegate(metrics);
    // Loaded on first use and kept for later rows; the file is then instantiated once per row with
    // that row's controller as owner, before the cell is populated.
    if (!mTableCellNIB)
        mTableCellNIB = UXNib::nibWithNibName_bundle(HXNotesDetailTableViewCellControllerInterface, nullptr);
    if (mTableCellNIB) mTableCellNIB->instantiateWithOwner_options(row.get());
    // A missing drawing is allowed: the cell then gets no layers and an empty text frame.
    auto found = mRenderedAnnotations.find(note);
    HXNotesViewRenderedAnnotation* drawing = found != mRenderedAnnotations.end() ? found->second.drawing.get() : nullptr;
    std::optional<std::string> page;
    // An orphan has no place in the book, so the book view isn't asked for a page. A reply that
    // isn't a string also becomes an empty page label.
    if (!note->annotationIsOrphan()) {
        const OBValue number = hxNotesSend(bookViewController(), "pageNumberStringForAnnotation:", {OBValue(Ref<OBObject>(note))});
        page = number.isString() ? number.string() : std::string();
    } else {
        page = std::string();
    }
    HXNotesDetailSizingDelegate* sizes = sizing();
    // The section's full note count, not the revealed one, so a row's divider doesn't have to
    // change as more rows arrive. With 3 notes, rows 0 and 1 get a divider and row 2 doesn't. Row
    // 0 also takes the extra adjustment below the section title.
    const int64_t rows = mSections[size_t(indexPath->section())]->notes().size();
    cell->populateWithCellController_annotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
        row.get(), note, table->bounds().size.width, drawing ? drawing->highlightLayer() : nullptr,
        drawing ? drawing->highlightTextFrame() : GFRect{}, drawing ? drawing->editingHighlightLayer() : nullptr, std::move(page),
        indexPath->row() == 0 && sizes ? sizes->firstNoteBelowSectionAdjustment() : 0, indexPath->row() + 1 < rows);
    return cell;
}

// Reads the height from the row view inside the cell's content, found by the two tags, and not
// from the cell itself. If either view is missing nothing is cached, and the height method answers
// 0.
void HXNotesDetailTableViewController::p_cacheCellHeight_annotation(UXTableViewCell* cell, HXCachedAnnotation* annotation) {
    if (!cell || !annotation) return;
    UXView* content = cell->viewWithTag(HXNotesDetailTableViewCell::kContentSubviewTag);
    UXView* row = content ? content->viewWithTag(HXNotesDetailTableViewCellController::RowViewTag) : nullptr;
    if (row) mCellHeights[annotation] = float(row->frame().size.height);
}

Ref<UXTableViewCell> HXNotesDetailTableViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    if (!indexPath || isSpinnerSection(indexPath->section())) return p_activityIndicatorCell();
    Ref<UXTableViewCell> cell = p_annotationCellForIndexPath_withTableView(indexPath, table);
    HXCachedAnnotation* note = p_annotationAtIndexPath(indexPath);
    // The cell has been built anyway, so its height is kept here and saves building another one
    // just to measure it.
    if (note && !mCellHeights.count(note)) p_cacheCellHeight_annotation(cell.get(), note);
    return cell;
}

GFFloat HXNotesDetailTableViewController::tableView_heightForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    HXNotesDetailSizingDelegate* metrics = sizing();
    // The spinner's row shrinks to nothing when rendering is done, in case the table asks before
    // the row is deleted.
    if (!indexPath || isSpinnerSection(indexPath->section())) return doneRendering() || !metrics ? 0 : metrics->activityIndicatorCellHeight();
    HXCachedAnnotation* note = p_annotationAtIndexPath(indexPath);
    if (!note) return 0;
    if (auto h = mCellHeights.find(note); h != mCellHeights.end()) return h->second;
    // The first request for a note builds a whole cell just to measure it. That is costly, so it
    // relies on the cache for later requests and on the estimate for rows out of sight.
    Ref<UXTableViewCell> cell = p_annotationCellForIndexPath_withTableView(indexPath, table);
    p_cacheCellHeight_annotation(cell.get(), note);
    auto h = mCellHeights.find(note);
    return h != mCellHeights.end() ? h->second : 0;
}

// Answers from the cache or with a fixed guess and doesn't build a cell, which keeps a long list
// cheap to reload.
GFFloat HXNotesDetailTableViewController::tableView_estimatedHeightForRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    HXNotesDetailSizingDelegate* metrics = sizing();
    if (!indexPath || isSpinnerSection(indexPath->section())) return doneRendering() || !metrics ? 0 : metrics->activityIndicatorCellHeight();
    HXCachedAnnotation* note = p_annotationAtIndexPath(indexPath);
    auto h = note ? mCellHeights.find(note) : mCellHeights.end();
    return h != mCellHeights.end() ? h->second : kEstimatedRowHeight;
}

// A section with no revealed rows gets no header, so a title doesn't show before its first note.
// That test also covers sections out of range or null, which makes the dereference below valid.
// With a chapter title both heights are added: 40 and 30 give 70.
GFFloat HXNotesDetailTableViewController::headerHeightForSection(int64_t section) const {
    HXNotesDetailSizingDelegate* metrics = sizing();
    if (!metrics || isSpinnerSection(section) || revealedRowsInSection(section) == 0) return 0;
    const HXNotesViewSection* s = mSections[size_t(section)].get();
    if (s->chapterTitle()) return metrics->chapterTitleHeightForAllChapters() + metrics->sectionTitleHeightForAllChapters();
    return s->title().empty() ? 0 : metrics->sectionTitleHeight();
}

GFFloat HXNotesDetailTableViewController::tableView_heightForHeaderInSection(UXTableView*, int64_t section) {
    return headerHeightForSection(section);
}

// Makes a one-line title label, set at the cell margin and centred vertically in the given frame.
// The frame's x is ignored.
Ref<UXLabel> HXNotesDetailTableViewController::p_labelWithText_frame_tag(const std::string& text, GFRect frame, int64_t tag) {
    HXNotesDetailSizingDelegate* metrics = sizing();
    const GFFloat margin = metrics ? metrics->cellMargin() : 0;
    Ref<UXLabel> label = UXLabel::make(frame);
    label->setText(text);
    label->setFont(UXFont::boldSystemFontOfSize(17));
    label->setTextColor(UXColor::blackColor());
    label->setBackgroundColor(UXColor::clearColor());
    label->setAdjustsFontSizeToFitWidth(false);
    label->setAutoresizingMask(UXViewAutoresizingFlexibleBottomMargin);
    label->setLineBreakMode(UXLineBreakByTruncatingTail);
    label->setTag(tag);
    // Comes after the text and font, because the measured size depends on both.
    label->sizeToFit();
    const GFSize line = label->frame().size;
    const GFFloat y = frame.origin.y + std::round((frame.size.height - line.height) / 2);
    // The width is capped: with a margin of 20 in a frame of 700 the label gets at most 665, and a
    // longer title is truncated. The lower bound of 0 covers a frame narrower than the margins.
    label->setFrame({{margin, y}, {std::min(line.width, std::max<GFFloat>(0, frame.size.width - (margin + 15))), line.height}});
    return label;
}

Ref<UXView> HXNotesDetailTableViewController::tableView_viewForHeaderInSection(UXTableView* table, int64_t section) {
    if (isSpinnerSection(section) || section < 0 || section >= int64_t(mSections.size()) || !mSections[size_t(section)]) return nullptr;
    Ref<HXNotesDetailTableViewHeaderView> header;
    // A header dequeued in a size transition would keep its old frame's layout.
    if (!_inSizeTransition) header = Ref<HXNotesDetailTableViewHeaderView>(
        dynamic_cast<HXNotesDetailTableViewHeaderView*>(table->dequeueReusableHeaderFooterViewWithIdentifier(kHeaderIdentifier).get()));
    if (!header) header = HXNotesDetailTableViewHeaderView::makeWithReuseIdentifier(_inSizeTransition ? std::string() : kHeaderIdentifier);
    // A reused header still carries the state of its last section, so its delegate, section,
    // editing state, selection and frame are all set again.
    header->setDelegate(this);
    header->setSection(uint64_t(section));
    header->setEditing_animated(table->isEditing(), false);
    header->setSelected(section < int64_t(mSectionSelections.size()) && mSectionSelections[size_t(section)]);
    const GFFloat width = table->bounds().size.width;
    header->setFrame({{0, 0}, {width, headerHeightForSection(section)}});
    HXNotesDetailSizingDelegate* metrics = sizing();
    const HXNotesViewSection& s = *mSections[size_t(section)];
    // With a chapter height of 40 and a section height of 30, the chapter label is centred between
    // 5 and 45 and the section label between 40 and 70, the full height that
    // headerHeightForSection() reports.
    if (s.chapterTitle() && metrics) {
        const GFFloat chapterHeight = metrics->chapterTitleHeightForAllChapters();
        header->addChapterLabel(p_labelWithText_frame_tag(*s.chapterTitle(), {{0, 5}, {width, chapterHeight}}, kChapterLabelTag).get());
        header->addSectionLabel(
            p_labelWithText_frame_tag(s.title(), {{0, chapterHeight}, {width, metrics->sectionTitleHeightForAllChapters()}}, kSectionLabelTag).get());
    } else if (metrics) {
        header->addSectionLabel(p_labelWithText_frame_tag(s.title(), {{0, 0}, {width, metrics->sectionTitleHeight()}}, kSectionLabelTag).get());
    }
    return header;
}

// --- Selection ----------------------------------------------------------------------------------------------

void HXNotesDetailTableViewController::impl_setEditing(bool on, bool animated) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("setEditing:animated:"), on, animated);
    UXTableView* table = _tableView.lock().get();
    if (table) {
        // Set before the mode changes, so the table enters editing with multiple selection already
        // allowed.
        table->setAllowsMultipleSelectionDuringEditing(on);
        table->setEditing_animated(on, animated);
    }
    // Entering and leaving editing both start with nothing selected.
    mSectionSelections.assign(mSections.size(), false);
    if (table)
        for (int64_t i = 0; i < int64_t(mSections.size()); ++i)
            if (auto* header = dynamic_cast<HXNotesDetailTableViewHeaderView*>(table->headerViewForSection(i))) {
                // Headers not on screen have no view to update; they pick up the editing state and
                // selection when tableView_viewForHeaderInSection() makes them.
                header->setEditing_animated(on, true);
                header->setSelected(false);
            }
    // Leaves no set at all, as startEditing() expects. Calling startEditing() before setEditing
    // would therefore lose the set it makes.
    mSelectedNotes.reset();
}

// Begins with an empty set. One that still exists is asserted, since it means the last editing
// session wasn't closed, and is replaced by an empty one.
void HXNotesDetailTableViewController::startEditing() {
    if (mSelectedNotes) RVU_ASSERT_FAILURE("-[HXNotesDetailTableViewController startEditing]", "expected nil value for '%s'", "mSelectedNotes");
    mSelectedNotes.emplace();
}

// Ordered by section, then row, and empty when there is no selection set.
std::vector<Ref<OBIndexPath>> HXNotesDetailTableViewController::selectedNotes() const {
    std::vector<Ref<OBIndexPath>> paths;
    if (mSelectedNotes)
        for (const Row& r : *mSelectedNotes) paths.push_back(pathOf(r.first, r.second));
    return paths;
}

// Counts the selected notes that carry text of the user's own. Of three selected, one with text,
// one with an empty note and one with none, the answer is 1.
int64_t HXNotesDetailTableViewController::countOfUserNotesToDelete() const {
    int64_t count = 0;
    for (const Ref<OBIndexPath>& p : selectedNotes())
        if (HXCachedAnnotation* n = p_annotationAtIndexPath(p.get()); n && n->annotationNote() && !n->annotationNote()->empty()) ++count;
    return count;
}

void HXNotesDetailTableViewController::tellSelectionChanged() {
    if (HXNotesDetailTableViewControllerDelegate* d = delegate()) d->tableViewControllerDidChangeSelection(this);
}

// Records the flag even when the header is off screen, so that it is right when the header is next
// made. Sections out of range are ignored, which covers the spinner's.
void HXNotesDetailTableViewController::setSectionSelected(int64_t section, bool selected) {
    if (section < 0 || section >= int64_t(mSectionSelections.size())) return;
    mSectionSelections[size_t(section)] = selected;
    if (UXTableView* table = _tableView.lock().get())
        if (auto* header = dynamic_cast<HXNotesDetailTableViewHeaderView*>(table->headerViewForSection(section))) header->setSelected(selected);
}

// Sends the message instead of calling the method below, so whichever implementation is installed
// for the selector runs. obRegister() binds the impl_ one, and the other pairs here work the same
// way.
void HXNotesDetailTableViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    static const OBSel sel = obSel("tableView:didSelectRowAtIndexPath:");
    obSend<void>(this, sel, table, indexPath);
}

void HXNotesDetailTableViewController::impl_tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    if (!indexPath || isSpinnerSection(indexPath->section())) return;
    // Outside editing a selected row means opening the note, and nothing is added to the selection
    // set.
    if (!table->isEditing()) {
        if (HXNotesDetailTableViewControllerDelegate* d = delegate()) d->tableViewController_didSelectNote(this, p_annotationAtIndexPath(indexPath));
        return;
    }
    // Copes with editing that was turned on without startEditing().
    if (!mSelectedNotes) mSelectedNotes.emplace();
    mSelectedNotes->insert({indexPath->section(), indexPath->row()});
    const int64_t section = indexPath->section();
    // The header counts as selected once every revealed row is. Rows still being drawn don't
    // count: with 2 of 5 notes revealed, choosing those two is enough.
    bool all = true;
    for (int64_t r = 0; r < revealedRowsInSection(section) && all; ++r) all = mSelectedNotes->count({section, r}) != 0;
    if (all) setSectionSelected(section, true);
    tellSelectionChanged();
}

void HXNotesDetailTableViewController::tableView_didDeselectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    static const OBSel sel = obSel("tableView:didDeselectRowAtIndexPath:");
    obSend<void>(this, sel, table, indexPath);
}

void HXNotesDetailTableViewController::impl_tableView_didDeselectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    if (!indexPath || !table->isEditing()) return;
    if (mSelectedNotes) mSelectedNotes->erase({indexPath->section(), indexPath->row()});
    // One unselected row is enough to clear the header, whatever the others are.
    setSectionSelected(indexPath->section(), false);
    tellSelectionChanged();
}

// Changes the table's selection and mSelectedNotes side by side, so they agree without help from
// the row callbacks. It leaves the header flag and the delegate to its callers.
void HXNotesDetailTableViewController::selectRevealedRowsOfSection(int64_t section, bool select) {
    UXTableView* table = _tableView.lock().get();
    if (!table) return;
    if (!mSelectedNotes) mSelectedNotes.emplace();
    // Stops at the revealed rows; the table has no row to select for a note that isn't drawn yet.
    for (int64_t r = 0; r < revealedRowsInSection(section); ++r) {
        Ref<OBIndexPath> p = pathOf(section, r);
        if (select) {
            table->selectRowAtIndexPath_animated_scrollPosition(p.get(), false, UXTableViewScrollPositionNone);
            mSelectedNotes->insert({section, r});
        } else {
            table->deselectRowAtIndexPath_animated(p.get(), false);
            mSelectedNotes->erase({section, r});
        }
    }
}

void HXNotesDetailTableViewController::notesDetailTableViewHeaderView_selected(HXNotesDetailTableViewHeaderView* header, bool selected) {
    static const OBSel sel = obSel("notesDetailTableViewHeaderView:selected:");
    obSend<void>(this, sel, header, selected);
}

void HXNotesDetailTableViewController::impl_notesDetailTableViewHeaderView_selected(HXNotesDetailTableViewHeaderView* header, bool selected) {
    UXTableView* table = _tableView.lock().get();
    if (!header || !table || !table->isEditing()) return;
    const int64_t section = int64_t(header->section());
    if (section < 0 || section >= int64_t(mSections.size())) return;
    // The argument is the state the header had when it was pressed, so the rows, the flag and the
    // header all take the opposite.
    selectRevealedRowsOfSection(section, !selected);
    mSectionSelections[size_t(section)] = !selected;
    header->setSelected(!selected);
    tellSelectionChanged();
}

bool HXNotesDetailTableViewController::selectAllNotes() {
    static const OBSel sel = obSel("selectAllNotes");
    return obSend<bool>(this, sel);
}

// Returns whether there was any row to select. Unlike a press on a header, this doesn't tell the
// delegate about the change, so the caller has to update whatever depends on it.
bool HXNotesDetailTableViewController::impl_selectAllNotes() {
    bool any = false;
    for (int64_t i = 0; i < int64_t(mSections.size()); ++i) {
        if (revealedRowsInSection(i) == 0) continue;
        selectRevealedRowsOfSection(i, true);
        setSectionSelected(i, true);
        any = true;
    }
    return any;
}

void HXNotesDetailTableViewController::deselectAllNotes() {
    static const OBSel sel = obSel("deselectAllNotes");
    obSend<void>(this, sel);
}

void HXNotesDetailTableViewController::impl_deselectAllNotes() {
    for (int64_t i = 0; i < int64_t(mSections.size()); ++i) {
        if (revealedRowsInSection(i) == 0) continue;
        selectRevealedRowsOfSection(i, false);
        setSectionSelected(i, false);
    }
    UXTableView* table = _tableView.lock().get();
    // After the loop the table should have no selection left; anything remaining lies outside the
    // revealed rows and is asserted.
    if (table && !table->indexPathsForSelectedRows().empty())
        RVU_ASSERT_FAILURE("-[HXNotesDetailTableViewController deselectAllNotes]", "We should note have any more items to delete");
    // Emptied and not removed, since editing goes on. This also drops entries for rows that a
    // reload has hidden, which the loop doesn't reach.
    if (mSelectedNotes) mSelectedNotes->clear();
}

// Judges by the table's own selection, not by mSelectedNotes, and looks at revealed rows alone.
// With nothing revealed the answer is true, so a caller can't take it to mean that something is
// selected.
bool HXNotesDetailTableViewController::areAllNotesSelected() {
    if (mSections.empty()) return true;
    UXTableView* table = _tableView.lock().get();
    std::set<Row> selected;
    if (table)
        for (const Ref<OBIndexPath>& p : table->indexPathsForSelectedRows()) selected.insert({p->section(), p->row()});
    for (int64_t i = 0; i < int64_t(mSections.size()); ++i)
        for (int64_t r = 0; r < revealedRowsInSection(i); ++r)
            if (!selected.count({i, r})) return false;
    return true;
}

void HXNotesDetailTableViewController::deleteSelectedNotes() {
    static const OBSel sel = obSel("deleteSelectedNotes");
    obSend<void>(this, sel);
}

void HXNotesDetailTableViewController::impl_deleteSelectedNotes() {
    HXAnnotationController* controller = annotationController();
    // Without a selection set or an annotation controller nothing is deleted.
    if (!controller || !mSelectedNotes) return;
    // Last first (the set is ordered by section, then row).
    std::vector<Ref<HXCachedAnnotation>> doomed;
    // All paths are turned into held notes before the first one is destroyed. Destroying a note
    // may change the sections, and the remaining index paths would then point at other notes.
    for (auto it = mSelectedNotes->rbegin(); it != mSelectedNotes->rend(); ++it)
        if (HXCachedAnnotation* n = p_annotationAtIndexPath(pathOf(it->first, it->second).get())) doomed.emplace_back(n);
    for (const Ref<HXCachedAnnotation>& n : doomed) controller->destroyAnnotation_undoContext(n.get(), {});
}

// Reports a tap from a cell to the delegate without looking at the editing state; the note is null
// if the path doesn't name one.
void HXNotesDetailTableViewController::cellReceivedTapGestureAtIndexPath(OBIndexPath* indexPath) {
    if (HXNotesDetailTableViewControllerDelegate* d = delegate()) d->tableViewController_didSelectNote(this, p_annotationAtIndexPath(indexPath));
}

// --- Peek and pop -------------------------------------------------------------------------------------------

Ref<UXViewController> HXNotesDetailTableViewController::previewingContext_viewControllerForLocation(UXPreviewingContext* context,
                                                                                                   GFPoint location) {
    UXTableView* table = _tableView.lock().get();
    // No previews while editing, when touches are for selecting rows.
    if (isEditing() || !table) return nullptr;
    UXView* hit = table->hitTest_withEvent(location, nullptr);
    while (hit && !dynamic_cast<RVWButton*>(hit)) hit = hit->superview();
    // The loop above climbs from the touched view to an enclosing button, so a press on a label
    // inside the button counts, and a press elsewhere in the row gives no preview.
    if (!hit) return nullptr;
    Ref<OBIndexPath> path = table->indexPathForRowAtPoint(location);
    HXCachedAnnotation* note = path ? p_annotationAtIndexPath(path.get()) : nullptr;
    HXNotesDetailTableViewControllerDelegate* d = delegate();
    if (!note || !d) return nullptr;
    Ref<UXViewController> preview = d->tableViewController_previewViewControllerForNote(this, note);
    // The preview rises from the page button.
    if (context) context->setSourceRect(table->convertRect_fromView(hit->bounds(), hit));
    // Ties the note to the preview, so that committing can find it without searching the table,
    // whose rows may have moved by then.
    if (preview) obSetAssociatedObject(preview.get(), &kPreviewNoteKey, OBValue(Ref<OBObject>(note)));
    return preview;
}

void HXNotesDetailTableViewController::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    if (!controller) return;
    // A controller that carries no note wasn't made by the method above, and is ignored.
    auto* note = dynamic_cast<HXCachedAnnotation*>(obGetAssociatedObject(controller, &kPreviewNoteKey).object().get());
    if (!note) return;
    HXNotesDetailTableViewControllerDelegate* d = delegate();
    if (!d) return;
    // The commit comes with its own transition, so the navigation itself is done without
    // animation.
    UXView::performWithoutAnimation([&] { d->tableViewController_navigateToNote(this, note); });
}

// --- Registration -------------------------------------------------------------------------------------------

void HXNotesDetailTableViewController::obRegister(OBRegistry& r) {
    using C = HXNotesDetailTableViewController;
    // The messages a delegate must answer, by name. These strings and signatures have to stay in
    // step with the C++ interface that delegate() casts to.
    r.protocol("HXNotesDetailTableViewControllerDelegate")
        .required<OBObject*(OBObject*, OBObject*)>("tableViewController:previewViewControllerForNote:")
        .required<void(OBObject*, OBObject*)>("tableViewController:didSelectNote:")
        .required<void(OBObject*)>("tableViewControllerDidChangeSelection:")
        .required<void(OBObject*)>("tableViewControllerDidDeleteNote:")
        .required<void(OBObject*, OBObject*)>("tableViewController:navigateToNote:")
        .required<void(OBObject*, std::string)>("tableViewController:searchBookForText:")
        .required<void(OBObject*, OBObject*)>("tableViewController:didLoadContentNode:")
        .required<void(OBObject*, bool)>("tableViewController:renderingInProgress:");
    // The metrics asked of the same delegate object, which sizing() casts to its own interface.
    r.protocol("HXNotesDetailSizingDelegate")
        .required<GFFloat()>("marginAboveNote")
        .required<GFFloat()>("rightMargin")
        .required<GFFloat()>("marginAboveSeparator")
        .required<GFFloat()>("highlightColorBarDescent")
        .required<GFFloat()>("sectionTitleHeight")
        .required<GFFloat()>("chapterTitleHeightForAllChapters")
        .required<GFFloat()>("sectionTitleHeightForAllChapters")
        .required<GFFloat()>("highlightEditingWidthAdjustment")
        .required<GFFloat()>("highlightLeftInset")
        .required<GFFloat()>("highlightRightInset")
        .required<GFFloat()>("firstNoteBelowSectionAdjustment")
        .required<GFFloat()>("cellMargin")
        .required<GFFloat()>("activityIndicatorCellHeight")
        .required<int64_t()>("maxLines")
        .required<int64_t()>("maxNoteLabelLines")
        .required<GFFloat()>("noteLabelHorizontalInset")
        .required<GFFloat()>("colorBarHorizontalInset")
        .required<GFFloat()>("dateLabelHorizontalInset");
    // Binds selectors to methods. The entries for selection, deletion and header presses point at
    // the impl_ methods, while the public methods of the same name send the message; binding a
    // public one here would make it send to itself without end. A selector must be spelled exactly
    // as in the wrapper that sends it.
    r.def<C, UXViewController>("HXNotesDetailTableViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .adopts("UXViewControllerPreviewingDelegate")
        .adopts("HXNotesViewAnnotationRendererDelegate")
        .adopts("HXReflowablePaginationControllerObserver")
        .adopts("HXNotesDetailTableViewHeaderViewDelegate")
        .ivar("mTableCellNIB", &C::mTableCellNIB)
        .ivar("mAnnotationRenderer", &C::mAnnotationRenderer)
        .ivar("mRenderedAnnotationsSize", &C::mRenderedAnnotationsSize)
        .ivar("_inSizeTransition", &C::_inSizeTransition)
        .ivar("_previewingContext", &C::_previewingContext)
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName_bundle)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("setEditing:animated:", &C::impl_setEditing)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("setBookViewController:", &C::setBookViewController)
        .exposed("inSizeTransition", &C::inSizeTransition)
        .exposed("tableView", &C::tableView)
        .exposed("clearAndReloadAnnotations", &C::clearAndReloadAnnotations)
        .exposed("scrollToTop", &C::scrollToTop)
        .exposed("numberOfNotes", &C::numberOfNotes)
        .exposed("startEditing", &C::startEditing)
        .exposed("areAllNotesSelected", &C::areAllNotesSelected)
        .dispatched("selectAllNotes", &C::impl_selectAllNotes)
        .dispatched("deselectAllNotes", &C::impl_deselectAllNotes)
        .dispatched("deleteSelectedNotes", &C::impl_deleteSelectedNotes)
        .exposed("countOfItemsToDelete", &C::countOfItemsToDelete)
        .exposed("countOfUserNotesToDelete", &C::countOfUserNotesToDelete)
        .exposed("cellReceivedTapGestureAtIndexPath:", &C::cellReceivedTapGestureAtIndexPath)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:canEditRowAtIndexPath:", &C::tableView_canEditRowAtIndexPath)
        .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
        .exposed("tableView:estimatedHeightForRowAtIndexPath:", &C::tableView_estimatedHeightForRowAtIndexPath)
        .exposed("tableView:heightForHeaderInSection:", &C::tableView_heightForHeaderInSection)
        .exposed("tableView:viewForHeaderInSection:", &C::tableView_viewForHeaderInSection)
        .dispatched("tableView:didSelectRowAtIndexPath:", &C::impl_tableView_didSelectRowAtIndexPath)
        .dispatched("tableView:didDeselectRowAtIndexPath:", &C::impl_tableView_didDeselectRowAtIndexPath)
        .dispatched("notesDetailTableViewHeaderView:selected:", &C::impl_notesDetailTableViewHeaderView_selected)
        .exposed("paginationController:paginationCompleteStateChangedTo:", &C::paginationController_paginationCompleteStateChangedTo)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController);
}
