/*
 * Builds a plain table inside a navigation controller and answers the table's callbacks by passing
 * them to a weakly held delegate. Setup makes this object the table's delegate and data source,
 * the previewing delegate and the target of Done, and the destructor cuts the table and previewing
 * links again. Cells are handed out blank and get their text just before they are displayed. A
 * peek attaches its index path to the preview controller it returns, and the commit reads the row
 * back from there. Once the delegate is gone the table reports no rows, and selection, Done and
 * peeks come to nothing.
 */
#include "HXChapterViewTableController.h"

#include "app/textbook/bookview/chapterbrowser/HXChapterViewTableControllerCell.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewController.h"

OB_REGISTERS(HXChapterViewTableController);

namespace {

// The key of the row attached to a preview.
const char kPreviewIndexPathKey = 0;

// Row 3 gives 3, while a null path or row -1 gives OBNotFound instead of a negative number wrapped
// by the cast. Delegate methods can therefore be handed OBNotFound as an index.
uint64_t rowOf(OBIndexPath* path) { return path && path->row() >= 0 ? uint64_t(path->row()) : OBNotFound; }

}  // namespace

Ref<HXChapterViewTableController> HXChapterViewTableController::makeWithChapterTitle_delegate(const std::string& title,
                                                                                           OBObject* delegate) {
    Ref<HXChapterViewTableController> c = adopt(new HXChapterViewTableController());
    // Set before setUp wires the table, so a data source call made during the wiring already finds
    // its delegate.
    c->setDelegate(delegate);
    c->setUp(title);
    return c;
}

// Runs once, from the factory. The other methods use _navigationController without a null check
// and rely on this having run.
void HXChapterViewTableController::setUp(const std::string& title) {
    _rootController = UXTableViewController::makeWithStyle(UXTableViewStylePlain);
    _rootController->setTitle(title);
    _navigationController = UXNavigationController::makeWithRootViewController(_rootController.get());
    UXTableView* table = _rootController->tableView();
    table->setDelegate(this);
    table->setDataSource(this);
    // The context is kept because the destructor needs it to unregister.
    _previewingContext = _rootController->registerForPreviewingWithDelegate_sourceView(this, table);
    // Two different strings meet here: the interface name must match the one the cell class
    // registers its builder under, and the reuse identifier must match the one used to dequeue.
    table->registerNib_forCellReuseIdentifier(
        UXNib::nibWithNibName_bundle(HXChapterViewTableControllerCell::kInterfaceName, nullptr).get(),
        HXChapterViewTableControllerCell::kReuseIdentifier);
    // The action is looked up by its string, so it has to stay the same as the name exposed in
    // obRegister.
    _rootController->navigationItem()->setRightBarButtonItem_animated(
        UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this,
                                                                   obSel("p_doneButtonPressed:")),
        false);
}

// Someone else may still hold the root controller and its table, so both must stop pointing here
// before this object goes.
HXChapterViewTableController::~HXChapterViewTableController() {
    _delegate.set(nullptr);
    if (_rootController) {
        // Asking for the table only when the view is loaded avoids loading a view just to clear
        // its links.
        if (UXTableView* table = _rootController->isViewLoaded() ? _rootController->tableView() : nullptr) {
            table->setDelegate(nullptr);
            table->setDataSource(nullptr);
        }
        if (_previewingContext) _rootController->unregisterForPreviewingWithContext(_previewingContext.get());
    }
    _previewingContext = nullptr;
    _navigationController = nullptr;
}

UXTableView* HXChapterViewTableController::tableView() const {
    return _rootController ? _rootController->tableView() : nullptr;
}

void HXChapterViewTableController::presentOnViewController_animated_completion(UXViewController* presenter, bool animated,
                                                                               std::function<void()> completion) {
    // A null presenter is treated like a table already on screen: nothing is presented and the
    // completion runs before this method returns.
    if (_navigationController->presentingViewController() || !presenter) {
        if (completion) completion();
        return;
    }
    presenter->presentViewController_animated_completion(_navigationController.get(), animated, std::move(completion));
}

void HXChapterViewTableController::dismissAnimated_completion(bool animated, std::function<void()> completion) {
    // The presenter's existence is the test for being shown, and the dismissal goes through it,
    // taking the completion along. Without a presenter the completion runs at once.
    if (UXViewController* presenter = _navigationController->presentingViewController()) {
        presenter->dismissViewControllerAnimated_completion(animated, std::move(completion));
        return;
    }
    if (completion) completion();
}

void HXChapterViewTableController::p_doneButtonPressed(OBObject*) {
    // The delegate may drop its reference to this table while handling Done, so a local one keeps
    // the object alive until the call is over.
    Ref<HXChapterViewTableController> keep(this);
    if (auto d = _delegate.lock()) d->chapterViewTableDoneButtonPressed(this);
}

// The table.

int64_t HXChapterViewTableController::tableView_numberOfRowsInSection(UXTableView*, int64_t) {
    auto d = _delegate.lock();
    const uint64_t count = d ? d->chapterViewTableNumberOfEntries(this) : 0;
    // The delegate counts unsigned and the table signed, so a count above INT64_MAX is capped
    // rather than turned negative.
    return count > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(count);
}

// The path is ignored because the row's text is filled in by the willDisplayCell callback.
Ref<UXTableViewCell> HXChapterViewTableController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath*) {
    const std::string identifier = HXChapterViewTableControllerCell::kReuseIdentifier;
    if (Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier(identifier)) return cell;
    // Reached when the table has no cell to give for the identifier. This plain cell has none of
    // the three labels, and the cast in willDisplayCell skips it.
    return UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, identifier);
}

void HXChapterViewTableController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell,
                                                                              OBIndexPath* path) {
    auto* row = dynamic_cast<HXChapterViewTableControllerCell*>(cell);
    auto d = _delegate.lock();
    if (!row || !d) return;
    HXTOCTileModelEntry* entry = d->chapterViewTable_entryForIndex(this, rowOf(path));
    // A reused cell still carries its former row's text, so a missing entry clears the labels
    // instead of leaving them alone.
    if (UXLabel* label = row->titleLabel()) label->setText(entry ? entry->title() : std::string());
    if (UXLabel* label = row->sectionLabel()) label->setText(entry ? entry->sectionIdentifier() : std::string());
    // The page number is optional, and an entry without one shows an empty column.
    if (UXLabel* label = row->pageLabel()) label->setText(entry ? entry->displayPageNumber().value_or("") : std::string());
}

void HXChapterViewTableController::tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* path) {
    // A selection can lead the delegate to dismiss and release this table, hence the local
    // reference, as for Done.
    Ref<HXChapterViewTableController> keep(this);
    if (auto d = _delegate.lock()) d->chapterViewTable_selectedEntryWithIndex(this, rowOf(path));
}

// Previewing.

Ref<UXViewController> HXChapterViewTableController::previewingContext_viewControllerForLocation(UXPreviewingContext* context,
                                                                                              GFPoint location) {
    auto* table = dynamic_cast<UXTableView*>(context ? context->sourceView() : nullptr);
    Ref<OBIndexPath> path = table ? table->indexPathForRowAtPoint(location) : nullptr;
    auto d = _delegate.lock();
    // A path exists only if there was a table, and a table only if there was a context, so this
    // one test also covers the uses of both below.
    if (!path || !d) return nullptr;
    UXTableViewCell* cell = table->cellForRowAtIndexPath(path.get());
    // A row that has no cell at the moment falls back to the rectangle the table computes for it.
    context->setSourceRect(cell ? cell->frame() : table->rectForRowAtIndexPath(path.get()));
    Ref<UXViewController> preview = d->chapterViewTable_previewViewControllerForEntryWithIndex(this, rowOf(path.get()));
    // The key's address identifies the association, not its value. Retaining the path lets it live
    // as long as the preview does.
    if (preview) obSetAssociatedObject(preview.get(), &kPreviewIndexPathKey, OBValue(path), OBAssociationPolicy::Retain);
    return preview;
}

Ref<OBIndexPath> HXChapterViewTableController::indexPathOfPreview(UXViewController* preview) {
    if (!preview) return nullptr;
    const OBValue held = obGetAssociatedObject(preview, &kPreviewIndexPathKey);
    // A preview with nothing attached, or with an object that is not an index path, gives null.
    return held.isObject() ? Ref<OBIndexPath>(dynamic_cast<OBIndexPath*>(held.object().get())) : nullptr;
}

void HXChapterViewTableController::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* preview) {
    Ref<HXChapterViewTableController> keep(this);
    Ref<OBIndexPath> path = indexPathOfPreview(preview);
    // A preview without a path is still passed on, with OBNotFound as its index.
    if (auto d = _delegate.lock()) d->chapterViewTable_commitPreviewViewController_forEntryWithIndex(this, preview, rowOf(path.get()));
}

void HXChapterViewTableController::obRegister(OBRegistry& r) {
    using C = HXChapterViewTableController;
    r.def<C, OBObject>("HXChapterViewTableController")
        .factory({})
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .adopts("UXViewControllerPreviewingDelegate")
        .ivar("_navigationController", &C::_navigationController)
        .ivar("_previewingContext", &C::_previewingContext)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("navigationController", &C::navigationController)
        .exposed("previewingContext", &C::previewingContext)
        .exposed("presentOnViewController:animated:completion:", &C::presentOnViewController_animated_completion)
        .exposed("dismissAnimated:completion:", &C::dismissAnimated_completion)
        .exposed("p_doneButtonPressed:", &C::p_doneButtonPressed)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController);
}
