/*
 * Shows the notes screen as a split view: the chapter sidebar sits in one navigation controller
 * and the notes table in another, with a panel that takes the table's place when there is nothing
 * to list. Choosing a chapter calls updateSectionProviders, and sectionProvidersDidChange then
 * refreshes the title, the study button and the choice between table and panel. The bar buttons
 * are rebuilt for each mix of editing, collapsed and toolbar state, so the toolbar's visibility
 * has to be settled before the bars are configured. Leaving goes through handleDone to
 * p_returnToOriginalViewController, which tells the book view to hide the notes and passes on any
 * pending search text.
 */
#include "HXNotesViewControllerPad.h"

#include "HXNotesDetailTableViewController.h"
#include "HXNotesMessaging.h"
#include "HXNotesNoSearchResultsViewController.h"
#include "HXNotesSidebarViewController.h"
#include "HXNotesViewSectionProvider.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXSplitViewController.h"
#include "platform/ui/UXToolbar.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXTransaction.h"

OB_REGISTERS(HXNotesViewControllerPad);

Ref<HXNotesViewController> HXNotesViewControllerMakePad() { return HXNotesViewControllerPad::make(); }

namespace {

bool compact(UXUserInterfaceSizeClass c) { return c == UXUserInterfaceSizeClassCompact; }

// Formats with the user's locale, so 1234 becomes "1,234" in US English. The result is a string,
// which is why the titles that take it use %@.
std::string localizedCount(uint64_t n) {
    return OBNumberFormatter::localizedStringFromNumber_numberStyle(OBValue((unsigned long)n), OBNumberFormatterDecimalStyle);
}

// Null entries are skipped, so a caller may list a button that does not exist in the present mode.
OBArray items(std::initializer_list<Ref<UXBarButtonItem>> list) {
    OBArray a;
    for (const Ref<UXBarButtonItem>& i : list)
        if (i) a.emplace_back(Ref<OBObject>(i));
    return a;
}

}  // namespace

// The table has to be set before the view loads, because impl_viewDidLoad makes it the root of the
// detail navigation controller and uses it without a null check.
Ref<HXNotesViewControllerPad> HXNotesViewControllerPad::make() {
    Ref<HXNotesViewControllerPad> c = makeController<HXNotesViewControllerPad>();
    c->setNotesDetailViewController(HXNotesDetailTableViewController::make().get());
    return c;
}

// False until impl_viewDidLoad has made the split view, so it can be asked at any time.
bool HXNotesViewControllerPad::isCollapsed() const { return _notesSplitViewController && _notesSplitViewController->isCollapsed(); }

bool HXNotesViewControllerPad::isEditingNotes() const {
    HXNotesDetailTableViewController* table = notesDetailViewController();
    return table && table->isEditing();
}

// The superclass runs first; straight after it both the sidebar and the table must exist, as each
// becomes the root of a navigation controller.
void HXNotesViewControllerPad::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<HXNotesViewController>(), OB_SEL("viewDidLoad"));
    HXNotesDetailTableViewController* table = notesDetailViewController();
    _masterNavigationController = UXNavigationController::makeWithRootViewController(notesSidebarViewController());
    _detailNavigationController = UXNavigationController::makeWithRootViewController(table);
    _notesSplitViewController = UXSplitViewController::make();
    // Set before the two columns are installed, so a collapse or separation from then on reaches
    // the methods below. Those use _detailNavigationController unchecked, so the navigation
    // controllers are made even earlier.
    _notesSplitViewController->setDelegate(this);
    UXView* split = _notesSplitViewController->view();
    split->setFrame(view()->bounds());
    split->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    split->setBackgroundColor(UXColor::colorWithWhite_alpha(201.0 / 255.0, 1));
    addChildViewController(_notesSplitViewController.get());
    // Index 0 puts the split view beneath whatever the screen's view already holds. The calls
    // around it follow the containment order: add the child, insert its view, then
    // didMoveToParentViewController.
    view()->insertSubview_atIndex(split, 0);
    _notesSplitViewController->didMoveToParentViewController(this);
    _notesSplitViewController->setViewControllers({Ref<UXViewController>(_masterNavigationController), Ref<UXViewController>(_detailNavigationController)});
    // Their bars are set before they first show.
    _masterNavigationController->loadViewIfNeeded();
    _detailNavigationController->loadViewIfNeeded();
    table->setDelegate(this);
    // The panel is a child of the table's controller, so it travels with the table when the split
    // view collapses or separates. Its view goes into table->view() and not into tableView(),
    // since tableView() is hidden whenever the panel shows. It starts hidden until
    // p_showCorrectView decides.
    if (!_noSearchResultsViewController) {
        _noSearchResultsViewController = HXNotesNoSearchResultsViewController::make();
        table->addChildViewController(_noSearchResultsViewController.get());
        _noSearchResultsViewController->view()->setHidden(true);
        table->view()->addSubview(_noSearchResultsViewController->view());
        _noSearchResultsViewController->didMoveToParentViewController(table);
    }
    notesSidebarViewController()->setTitle(HXLocalizedString("Chapters"));
    _notesSplitViewController->setPreferredDisplayMode(UXSplitViewControllerDisplayModeAutomatic);
    p_updateEditButtons();
}

void HXNotesViewControllerPad::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<HXNotesViewController>(), OB_SEL("viewWillLayoutSubviews"));
    HXNotesDetailTableViewController* table = notesDetailViewController();
    // Layout can run before the panel has been made, and then there is nothing to place.
    if (!_noSearchResultsViewController || !table) return;
    GFRect frame = table->view()->bounds();
    Ref<UXTraitCollection> traits = traitCollection();
    // The opposite of p_isToolbarHidden(): with either size class compact the toolbar is in use,
    // and the panel must stop above it. With bounds 600 high and a toolbar of 44 the panel is 556
    // high; the lower limit of 0 keeps a very short view from giving a negative height.
    if (compact(traits->horizontalSizeClass()) || compact(traits->verticalSizeClass()))
        frame.size.height = std::max<GFFloat>(0, frame.size.height - _detailNavigationController->toolbar()->frame().size.height);
    _noSearchResultsViewController->view()->setFrame(frame);
}

void HXNotesViewControllerPad::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<HXNotesViewController>(), OB_SEL("viewWillAppear:"), animated);
    _notesSplitViewController->setPreferredDisplayMode(UXSplitViewControllerDisplayModeAutomatic);
    // Must come before the bars are configured, because that step reads isToolbarHidden() to
    // decide whether the buttons go above or below. The bars are then set up for browsing, and in
    // the collapsed layout p_showCorrectView(true) brings the notes to the front.
    _detailNavigationController->setToolbarHidden(p_isToolbarHidden());
    p_configureToolbarsForEditing_collapsed(false, isCollapsed());
    p_showCorrectView(true);
}

void HXNotesViewControllerPad::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<HXNotesViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    // Traits may change before the view has loaded, when there are no bars yet. In the collapsed
    // layout the toolbar was turned on by the collapse callback and must stay on whatever the size
    // classes say, so nothing is recomputed here.
    if (!_detailNavigationController || isCollapsed()) return;
    _detailNavigationController->setToolbarHidden(p_isToolbarHidden());
    p_configureToolbarsForEditing_collapsed(isEditingNotes(), false);
}

bool HXNotesViewControllerPad::p_isToolbarHidden() {
    Ref<UXTraitCollection> traits = traitCollection();
    // Hidden only when width and height are both regular. Regular width with compact height, for
    // instance, still shows the toolbar.
    return !compact(traits->horizontalSizeClass()) && !compact(traits->verticalSizeClass());
}

// The book view's size classes when it has them, else the screen's own.
bool HXNotesViewControllerPad::p_detailsViewIsCompactWidth() {
    auto* book = dynamic_cast<UXViewController*>(bookViewController());
    Ref<UXTraitCollection> traits = book ? book->traitCollection() : traitCollection();
    const bool w = compact(traits->horizontalSizeClass()), h = compact(traits->verticalSizeClass());
    // With one dimension compact and the other regular, the sidebar decides: the result is true
    // unless the split view has its primary column hidden, and also true while there is no split
    // view. When both agree, their shared value is the answer: two compact classes give true, two
    // regular ones false.
    if (w != h)
        return !(_notesSplitViewController && _notesSplitViewController->displayMode() == UXSplitViewControllerDisplayModePrimaryHidden);
    return w;
}

// --- Bars -----------------------------------------------------------------------------------------------

void HXNotesViewControllerPad::setSelectAllTitle(bool deselect) {
    if (!_selectAllButtonItem) return;
    _selectAllButtonItem->setTitle(HXLocalizedString(deselect ? "Deselect All" : "Select All"));
    // The tag changes together with the title because handleSelectAll reads the tag to know which
    // way to toggle; the title is localized and cannot be compared.
    _selectAllButtonItem->setTag(deselect ? kDeselectAllTag : 0);
}

// Sends the message by selector instead of calling the impl_ method, so the binding made in
// obRegister decides what runs. The selector string must be the same in both places.
void HXNotesViewControllerPad::p_configureToolbarsForEditing_collapsed(bool editing, bool collapsed) {
    static const OBSel sel = obSel("p_configureToolbarsForEditing:collapsed:");
    obSend<void>(this, sel, editing, collapsed);
}

// Rebuilds all the bars from scratch. Every button reference is dropped first, so afterwards only
// those of the current mode are non-null: share, delete and select-all while editing, study and
// select otherwise. The other methods rely on this and test a button for null instead of asking
// for the mode. Callers set the toolbar's visibility beforehand.
void HXNotesViewControllerPad::impl_p_configureToolbarsForEditing_collapsed(bool editing, bool collapsed) {
    _studyButtonItem = _selectButtonItem = _selectAllButtonItem = _deleteButtonItem = _actionButtonItem = nullptr;
    HXNotesDetailTableViewController* table = notesDetailViewController();
    if (editing) {
        _actionButtonItem = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemAction, this, OB_SEL("handleAction:"));
        _deleteButtonItem = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemTrash, this, OB_SEL("handleDelete:"));
        _selectAllButtonItem = UXBarButtonItem::makeWithTitle_style_target_action(HXLocalizedString("Select All"), UXBarButtonItemStylePlain, this,
                                                                                 OB_SEL("handleSelectAll:"));
        // The new button starts as "Select All", but the bars can be rebuilt in the middle of
        // editing, for example after a rotation with every note selected. Title and enabled states
        // are therefore taken from the table's present selection.
        setSelectAllTitle(table && table->areAllNotesSelected());
        p_updateEditButtons();
    } else {
        _studyButtonItem = UXBarButtonItem::makeWithTitle_style_target_action(HXLocalizedString("Study Cards"), UXBarButtonItemStylePlain, this,
                                                                             OB_SEL("handleStudy:"));
        _selectButtonItem = UXBarButtonItem::makeWithTitle_style_target_action(HXLocalizedString("Select"), UXBarButtonItemStylePlain, this,
                                                                              OB_SEL("handleEdit:"));
    }
    const bool toolbarHidden = _detailNavigationController->isToolbarHidden();
    Ref<UXBarButtonItem> done = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this, OB_SEL("handleDone:"));
    // Once collapsed, the sidebar can be the only column on screen and needs a Done button of its
    // own. Side by side, the one above the table is enough and the sidebar's is removed. A
    // separate item is made because the other one belongs to the table's navigation item.
    notesSidebarViewController()->navigationItem()->setRightBarButtonItems_animated(
        collapsed ? std::vector<Ref<UXBarButtonItem>>{UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this,
                                                                                                              OB_SEL("handleDone:"))}
                  : std::vector<Ref<UXBarButtonItem>>{},
        false);
    UXNavigationItem* item = table->navigationItem();
    // Without this the left items would replace the back button, which is the way back to the
    // chapters when the table has been pushed over the sidebar.
    item->setLeftItemsSupplementBackButton(true);
    // Right-hand items are laid out from the outer edge inward, so Done, being first, stays
    // outermost and Select or Select All lands beside it.
    std::vector<Ref<UXBarButtonItem>> left, right{done};
    if (!editing) {
        // The wide layout has bars above only: study and select move up from the toolbar.
        if (toolbarHidden) {
            left.push_back(_studyButtonItem);
            right.push_back(_selectButtonItem);
        }
    } else if (toolbarHidden) {
        left = {_actionButtonItem, UXBarButtonItem::fixedSpace(kEditingToolbarGap), _deleteButtonItem};
        right.push_back(_selectAllButtonItem);
    }
    item->setLeftBarButtonItems_animated(left, false);
    item->setRightBarButtonItems_animated(right, false);
    // The toolbar is emptied when hidden, since its buttons have then gone to the navigation bar.
    // Otherwise the same buttons go here, with flexible space pushing the last one to the far
    // edge.
    if (toolbarHidden) table->setToolbarItems({});
    else if (editing)
        table->setToolbarItems(items({_actionButtonItem, UXBarButtonItem::fixedSpace(kEditingToolbarGap), _deleteButtonItem,
                                      UXBarButtonItem::flexibleSpace(), _selectAllButtonItem}));
    else table->setToolbarItems(items({_studyButtonItem, UXBarButtonItem::flexibleSpace(), _selectButtonItem}));
    if (_studyButtonItem) _studyButtonItem->setEnabled(p_studyButtonShouldBeEnabled());
    // New items start out enabled, so both browsing buttons get their state here. Select stays off
    // with no chapter chosen or with one that has no notes.
    if (_selectButtonItem) _selectButtonItem->setEnabled(selectedProvider() && selectedProvider()->annotationCount() != 0);
}

void HXNotesViewControllerPad::p_updateEditButtons() {
    HXNotesDetailTableViewController* table = notesDetailViewController();
    // Sharing needs only a selection, while deleting also needs a book whose annotations may be
    // modified. With three notes selected in a book that forbids changes, share is on and delete
    // is off. The annotation controller is asked for only when something is selected.
    const bool any = table && table->countOfItemsToDelete() > 0;
    HXAnnotationController* controller = any ? annotationController() : nullptr;
    if (_deleteButtonItem) _deleteButtonItem->setEnabled(any && controller && controller->canModifyAnnotations());
    if (_actionButtonItem) _actionButtonItem->setEnabled(any);
    if (!any) setSelectAllTitle(false);
}

bool HXNotesViewControllerPad::p_studyButtonShouldBeEnabled() const {
    HXNotesViewSectionProvider* p = selectedProvider();
    // Study cards are not offered during a search. A chapter without notes can still qualify
    // through its glossary terms, but the provider has the last word through
    // shouldEnableStudyButton().
    return searchText().empty() && p && (p->annotationCountForStudyCards() != 0 || p->hasGlossaryTerms()) && p->shouldEnableStudyButton();
}

// --- The view shown ---------------------------------------------------------------------------------------

bool HXNotesViewControllerPad::isNoResultsViewShown() const {
    // isViewLoaded() is tested first because asking for view() would load it, and a mere question
    // should not do that.
    return _noSearchResultsViewController && _noSearchResultsViewController->isViewLoaded() && !_noSearchResultsViewController->view()->isHidden();
}

// Chooses between three states. If no notes exist, the first-launch panel shows. If the chosen
// chapter has none but others do, the no-results panel shows: a search with 0 hits here and 5
// elsewhere ends up there. In all other cases the table shows, even an empty one when notes exist
// but numberOfNotes() is 0. allowPush is false for callers that must not move the user to another
// screen.
void HXNotesViewControllerPad::p_showCorrectView(bool allowPush) {
    HXNotesViewSectionProvider* selected = selectedProvider();
    const bool hasNotes = selected && selected->annotationCount() != 0;
    const uint64_t n = numberOfNotes();
    if (_selectButtonItem) _selectButtonItem->setEnabled(hasNotes);
    if (!notesExist()) p_showNoResultsView_firstLaunch_allowPush(true, true, allowPush);
    else if (!hasNotes && n != 0) p_showNoResultsView_firstLaunch_allowPush(true, false, allowPush);
    else p_showNoResultsView_firstLaunch_allowPush(false, false, allowPush);
}

void HXNotesViewControllerPad::p_showNoResultsView_firstLaunch_allowPush(bool show, bool firstLaunch, bool allowPush) {
    HXNotesDetailTableViewController* table = notesDetailViewController();
    HXNotesNoSearchResultsViewController* panel = _noSearchResultsViewController.get();
    if (show && panel) {
        panel->firstLaunchView()->setHidden(!firstLaunch);
        panel->noResultsView()->setHidden(firstLaunch);
        // The panel's message depends on why the list is empty: without search text the chapter
        // simply has no notes, with it the search found nothing here. The total lets the panel
        // take matches in other chapters into account.
        if (!firstLaunch) {
            panel->setMessageType(searchText().empty() ? HXNotesNoSearchResultsViewController::ChapterHasNoNotes
                                                       : HXNotesNoSearchResultsViewController::SearchFoundNothing);
            panel->setChapterIndex(selectedProviderIndex());
            panel->setResults(numberOfNotes());
        }
        HXNotesViewSectionProvider* selected = selectedProvider();
        // p_studyButtonShouldBeEnabled() requires an empty search, so the glossary hint cannot
        // appear while a search is active.
        panel->setFooterType(selected && selected->hasGlossaryTerms() && p_studyButtonShouldBeEnabled() ? HXNotesNoSearchResultsViewController::GlossaryHint
                                                                                                        : HXNotesNoSearchResultsViewController::NoFooter);
        table->tableView()->setHidden(true);
        panel->view()->setHidden(false);
    } else {
        // Only a loaded view needs hiding; touching view() here would load it for nothing.
        if (panel && panel->isViewLoaded()) panel->view()->setHidden(true);
        table->tableView()->setHidden(false);
    }
    // In the collapsed layout the notes live on the sidebar's navigation stack. The test of the
    // top controller keeps them from being pushed again when they are already in front.
    if (allowPush && isCollapsed() && _masterNavigationController->topViewController() != _detailNavigationController.get())
        _masterNavigationController->pushViewController_animated(_detailNavigationController.get(), UXView::areAnimationsEnabled());
}

// Outside a search the title is fixed. During one it gives the number of hits: the chosen
// chapter's own count, or numberOfNotes() with the "All Chapters" prefix when no provider is
// selected. One hit has its own string because the plural form would be wrong; 12 hits in a
// chapter give "12 Results", and 0 gives "No Results Found" in either case.
void HXNotesViewControllerPad::p_updateChapterHeader() {
    const std::string text = searchText();
    HXNotesViewSectionProvider* selected = selectedProvider();
    std::string title;
    if (text.empty()) {
        title = HXLocalizedString("My Notes");
    } else {
        const uint64_t count = selected ? selected->annotationCount() : numberOfNotes();
        if (count == 0) title = HXLocalizedString("No Results Found");
        else if (selected) title = count == 1 ? HXLocalizedString("1 Result") : obStringWithFormat(HXLocalizedString("%@ Results"), localizedCount(count));
        else title = count == 1 ? HXLocalizedString("All Chapters: 1 Result")
                                : obStringWithFormat(HXLocalizedString("All Chapters: %@ Results"), localizedCount(count));
    }
    notesDetailViewController()->setTitle(title);
    notesDetailViewController()->navigationItem()->setTitle(title);
}

void HXNotesViewControllerPad::sectionProvidersDidChange() {
    // A selection made in the old list may not fit the new one, so it is dropped and the
    // select-all, delete and share buttons go back to their state for no selection. Editing itself
    // goes on.
    if (isEditingNotes()) {
        notesDetailViewController()->deselectAllNotes();
        setSelectAllTitle(false);
        p_updateEditButtons();
    }
    p_updateChapterHeader();
    if (_studyButtonItem) _studyButtonItem->setEnabled(p_studyButtonShouldBeEnabled());
    // No push here: the search field belongs to the sidebar, and in the collapsed layout a push
    // would take the user away from it while typing.
    p_showCorrectView(false);
}

// --- Actions ------------------------------------------------------------------------------------------------

void HXNotesViewControllerPad::handleStudy(OBObject* sender) {
    static const OBSel sel = obSel("handleStudy:");
    obSend<void>(this, sel, sender);
}

void HXNotesViewControllerPad::impl_handleStudy(OBObject*) {
    // The not-found index is larger than any list, so having no selection ends up here as well.
    if (selectedProviderIndex() >= sectionProviders().size()) {
        OB_REPORT("-[HXNotesViewControllerPad handleStudy:]", "Study button should be disabled until a chapter is selected");
        return;
    }
    HXNotesViewSectionProvider* provider = selectedProvider();
    const std::vector<Ref<HXNavigationUnit>> units = provider ? provider->navigationUnits().value_or(std::vector<Ref<HXNavigationUnit>>{})
                                                              : std::vector<Ref<HXNavigationUnit>>{};
    if (units.empty()) return;
    Ref<HXNavigationUnit> unit = units.front();
    std::optional<std::string> title;
    // A single unit is passed on as it is and without a title. Several are merged into one
    // temporary unit holding their nodes in order, under the provider's title: two units with 3
    // and 4 nodes become one with 7.
    if (units.size() > 1) {
        std::vector<Ref<HXModelContentNode>> nodes;
        for (const Ref<HXNavigationUnit>& u : units) nodes.insert(nodes.end(), u->nodes().begin(), u->nodes().end());
        HXDocumentRoot* root = documentRoot();
        unit = HXNavigationUnit::makeWithContext_contentNodes(root ? root->context() : nullptr, std::move(nodes));
        title = provider->title();
    }
    // The book view brings up study mode.
    hxNotesSend(bookViewController(), "showStudyCardsForNavigationUnit:useChapterTitle:",
                {OBValue(Ref<OBObject>(unit)), title ? OBValue(*title) : OBValue()});
}

void HXNotesViewControllerPad::handleEdit(OBObject*) {
    HXNotesDetailTableViewController* table = notesDetailViewController();
    table->setEditing_animated(true, true);
    table->startEditing();
    p_configureToolbarsForEditing_collapsed(true, isCollapsed());
    // Nothing is selected at the moment editing starts, so sharing and deleting wait for the first
    // selection, when tableViewControllerDidChangeSelection turns them on.
    if (_actionButtonItem) _actionButtonItem->setEnabled(false);
    if (_deleteButtonItem) _deleteButtonItem->setEnabled(false);
}

// Done has two meanings. While notes are being edited it clears the selection and ends editing but
// stays on the screen; otherwise it leaves for the book.
void HXNotesViewControllerPad::handleDone(OBObject*) {
    if (!isEditingNotes()) {
        p_returnToOriginalViewController();
        return;
    }
    notesDetailViewController()->deselectAllNotes();
    endEditingDidDelete(false);
    p_showCorrectView(true);
}

void HXNotesViewControllerPad::handleSelectAll(OBObject*) {
    HXNotesDetailTableViewController* table = notesDetailViewController();
    if (_selectAllButtonItem && _selectAllButtonItem->tag() == kDeselectAllTag) table->deselectAllNotes();
    else if (table->selectAllNotes()) setSelectAllTitle(true);
    p_updateEditButtons();
}

// Takes the table out of editing before anything else, so that isEditingNotes() is already false
// when the bars are rebuilt and when noteWasDeleted() runs. Callers that merely stop editing pass
// false and skip that last step.
void HXNotesViewControllerPad::endEditingDidDelete(bool didDelete) {
    notesDetailViewController()->setEditing_animated(false, true);
    p_configureToolbarsForEditing_collapsed(false, isCollapsed());
    if (didDelete) noteWasDeleted();
}

void HXNotesViewControllerPad::finishedDismissing() { notesDetailViewController()->reloadWithSections({}); }

void HXNotesViewControllerPad::fade(bool in, Block prepare, double duration, Block completion) {
    if (prepare) prepare();
    UXView* v = view();
    if (in) {
        // Alpha goes to 0 before the view is unhidden, so it does not flash at full strength.
        v->setAlpha(0);
        v->setHidden(false);
    }
    UXTransaction::begin();
    UXTransaction::setAnimationDuration(duration);
    Weak<UXView> weak(v);
    // The completion block is set before alpha changes so that it belongs to that change. Hiding
    // waits until then, as doing it earlier would cut the fade-out short. The view is held weakly,
    // and the caller's completion runs even if the view is gone by that time.
    UXTransaction::setCompletionBlock([weak, in, completion] {
        if (Ref<UXView> view = weak.lock(); view && !in) view->setHidden(true);
        if (completion) completion();
    });
    v->setAlpha(in ? 1 : 0);
    UXTransaction::commit();
}

void HXNotesViewControllerPad::showWithPrepare_duration_completion(Block prepare, double duration, Block completion) {
    fade(true, std::move(prepare), duration, std::move(completion));
}
void HXNotesViewControllerPad::hideWithPrepare_duration_completion(Block prepare, double duration, Block completion) {
    fade(false, std::move(prepare), duration, std::move(completion));
}
void HXNotesViewControllerPad::showForExitStudyModeWithPrepare_duration_completion(Block prepare, double duration, Block completion) {
    fade(true, std::move(prepare), duration, std::move(completion));
}
void HXNotesViewControllerPad::hideForEnterStudyModeWithPrepare_duration_completion(Block prepare, double duration, Block completion) {
    fade(false, std::move(prepare), duration, std::move(completion));
}

// --- Sidebar and split view ---------------------------------------------------------------------------------

void HXNotesViewControllerPad::sidebarContentViewController_willSelectSectionProvider(HXNotesSidebarViewController*, HXNotesViewSectionProvider*) {
    // The selection belongs to the chapter being left, so editing ends before the providers are
    // refreshed. In the collapsed layout the chosen chapter's notes are then pushed over the
    // sidebar.
    if (isEditingNotes()) endEditingDidDelete(false);
    updateSectionProviders();
    if (isCollapsed()) p_showCorrectView(true);
}

Ref<UXViewController> HXNotesViewControllerPad::sidebarContentViewController_viewControllerForSectionProvider(HXNotesSidebarViewController*,
                                                                                                            HXNotesViewSectionProvider*) {
    // Only the collapsed layout hands out a controller; side by side the notes are already
    // visible. The contents are refreshed without a push, since the controller is returned for the
    // caller to present, and its bars are hidden first.
    if (!isCollapsed()) return nullptr;
    updateSectionProviders();
    p_showCorrectView(false);
    _detailNavigationController->setToolbarHidden_animated(true, false);
    _detailNavigationController->setNavigationBarHidden_animated(true, false);
    return _detailNavigationController;
}

bool HXNotesViewControllerPad::splitViewController_collapseSecondaryViewController_ontoPrimaryViewController(UXSplitViewController*,
                                                                                                            UXViewController*, UXViewController*) {
    // The toolbar is turned on whatever the size classes, and before the bars are rebuilt, because
    // they read its state. The collapsed flag is given as a literal since the change is still
    // under way. Returning false leaves the actual collapsing to the split view's default
    // behaviour.
    _detailNavigationController->setToolbarHidden(false);
    p_configureToolbarsForEditing_collapsed(isEditingNotes(), true);
    notesSidebarViewController()->updateVisibleIndexes();
    return false;
}

Ref<UXViewController> HXNotesViewControllerPad::splitViewController_separateSecondaryViewControllerFromPrimaryViewController(UXSplitViewController*,
                                                                                                                          UXViewController*) {
    // Back side by side, the size classes decide about the toolbar again, and editing carries over
    // if it was on. Returning null lets the split view pick the secondary controller itself.
    _detailNavigationController->setToolbarHidden(p_isToolbarHidden());
    p_configureToolbarsForEditing_collapsed(isEditingNotes(), false);
    notesSidebarViewController()->updateVisibleIndexes();
    return nullptr;
}

// --- Notes table --------------------------------------------------------------------------------------------

void HXNotesViewControllerPad::tableViewControllerDidChangeSelection(HXNotesDetailTableViewController* table) {
    // The order matters: p_updateEditButtons puts "Select All" back when nothing is selected,
    // which corrects the title even if an empty table counts as fully selected.
    setSelectAllTitle(table && table->areAllNotesSelected());
    p_updateEditButtons();
}

void HXNotesViewControllerPad::tableViewController_renderingInProgress(HXNotesDetailTableViewController*, bool inProgress) {
    if (_selectAllButtonItem) _selectAllButtonItem->setEnabled(!inProgress);
}

void HXNotesViewControllerPad::tableViewController_didLoadContentNode(HXNotesDetailTableViewController*, HXModelContentNode*) {
    HXNotesViewSectionProvider* selected = selectedProvider();
    // Only a provider still waiting for migration gains from a refresh. Without this test every
    // content node that loads would queue one.
    if (!selected || !selected->needsMigration()) return;
    // After this call: the table is in the middle of its drawing.
    Weak<HXNotesViewControllerPad> weak(this);
    // The weak reference lets the screen go away before the block runs, in which case nothing
    // happens.
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<HXNotesViewControllerPad> self = weak.lock()) self->updateSectionProviders();
    });
}

Ref<UXViewController> HXNotesViewControllerPad::tableViewController_previewViewControllerForNote(HXNotesDetailTableViewController*,
                                                                                                HXCachedAnnotation* note) {
    if (!note) return nullptr;
    // Two lookups: the document turns the note into an anchor, and the book view turns the anchor
    // into a preview. If either gives nothing, or the result is not a view controller, the answer
    // is null.
    Ref<OBObject> anchor = hxNotesAsk(documentRoot(), "modelStorageAnchorForAnnotation:", {OBValue(Ref<OBObject>(note))});
    if (!anchor) return nullptr;
    Ref<OBObject> preview = hxNotesAsk(bookViewController(), "previewViewControllerForNavigableAnchor:willPulse:", {OBValue(anchor), OBValue(false)});
    return Ref<UXViewController>(dynamic_cast<UXViewController*>(preview.get()));
}

void HXNotesViewControllerPad::tableViewController_navigateToNote(HXNotesDetailTableViewController*, HXCachedAnnotation* note) {
    static const OBSel jump = obSel("navigateFromNotesViewToAnchorInDVC:completion:");
    OBObject* book = bookViewController();
    Ref<OBObject> anchor = note ? hxNotesAsk(documentRoot(), "modelStorageAnchorForAnnotation:", {OBValue(Ref<OBObject>(note))}) : nullptr;
    if (!anchor) return;
    // The note's physical page is put on the anchor only when the book has no reflowable
    // pagination controller and the note has a page at all, OBNotFound meaning none. In other
    // cases the anchor is used as the document made it.
    const bool reflowable = bool(hxNotesAsk(hxNotesAsk(book, "documentViewController").get(), "reflowablePaginationController"));
    if (note->annotationAbsolutePhysicalPageIndex() != OBNotFound && !reflowable)
        hxNotesSend(anchor.get(), "setAbsolutePageIndex:", {OBValue((unsigned long)note->annotationAbsolutePhysicalPageIndex())});
    if (!book || !obRespondsToSelector(book, jump)) return;
    UXTransaction::begin();
    // Recorded before the jump, while the book is still at the place being left. The new location
    // is recorded in the completion, which holds the book weakly and does nothing if it has gone.
    hxNotesSend(book, "recordOutgoingMajorNavigationJump");
    Weak<OBObject> weakBook(book);
    obSend<void>(book, jump, anchor.get(), std::function<void()>([weakBook] {
        Ref<OBObject> b = weakBook.lock();
        if (!b) return;
        for (const char* after : {"recordCurrentLocationInHistory", "updateNavigationAffordances"}) hxNotesSend(b.get(), after);
    }));
    UXTransaction::commit();
}

void HXNotesViewControllerPad::tableViewController_searchBookForText(HXNotesDetailTableViewController*, const std::string& text) {
    if (_pendingBookSearchText) OB_REPORT("-[HXNotesViewControllerPad tableViewController:searchBookForText:]", "expected nil value for '%s'", "_pendingBookSearchText");
    // handleDone takes no text, so the search string waits in this member until
    // p_returnToOriginalViewController hands it to the book view and clears it. A value still
    // waiting from before is reported and then overwritten.
    _pendingBookSearchText = text;
    handleDone(nullptr);
}

void HXNotesViewControllerPad::p_returnToOriginalViewController() {
    static const OBSel hide = obSel("hideFullscreenNotesView:andSearchForText:completion:");
    // The book view gets the controller to go back to and the text to search for, an empty string
    // when none is pending. Both are cleared only after the message, which reads them, but also
    // when there is no book or it does not respond, so nothing stale is left for the next visit.
    if (OBObject* book = bookViewController(); book && obRespondsToSelector(book, hide))
        obSend<void>(book, hide, (OBObject*)originalViewController(), _pendingBookSearchText.value_or(std::string()), std::function<void(bool)>{});
    setOriginalViewController(nullptr);
    _pendingBookSearchText.reset();
}

void HXNotesViewControllerPad::obRegister(OBRegistry& r) {
    using C = HXNotesViewControllerPad;
    // These strings are the names by which messages and button actions find the methods, so each
    // must match the selector used elsewhere, colons included. Entries marked dispatched bind an
    // impl_ method that is reached through a message; the exposed ones bind the ordinary method
    // directly.
    r.def<C, HXNotesViewController>("HXNotesViewControllerPad")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("HXNotesSidebarSizingDelegate")
        .adopts("HXNotesDetailSizingDelegate")
        .adopts("UXSplitViewControllerDelegate")
        .ivar("_masterNavigationController", &C::_masterNavigationController)
        .ivar("_detailNavigationController", &C::_detailNavigationController)
        .ivar("_notesSplitViewController", &C::_notesSplitViewController)
        .ivar("_noSearchResultsViewController", &C::_noSearchResultsViewController)
        .ivar("_studyButtonItem", &C::_studyButtonItem)
        .ivar("_selectButtonItem", &C::_selectButtonItem)
        .ivar("_selectAllButtonItem", &C::_selectAllButtonItem)
        .ivar("_deleteButtonItem", &C::_deleteButtonItem)
        .ivar("_actionButtonItem", &C::_actionButtonItem)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("p_configureToolbarsForEditing:collapsed:", &C::impl_p_configureToolbarsForEditing_collapsed)
        .exposed("p_returnToOriginalViewController", &C::p_returnToOriginalViewController)
        .dispatched("handleStudy:", &C::impl_handleStudy)
        .exposed("handleEdit:", &C::handleEdit)
        .exposed("handleDone:", &C::handleDone)
        .exposed("handleSelectAll:", &C::handleSelectAll)
        .exposed("sidebarCellHeight", &C::sidebarCellHeight)
        .exposed("splitViewController:collapseSecondaryViewController:ontoPrimaryViewController:",
                 &C::splitViewController_collapseSecondaryViewController_ontoPrimaryViewController)
        .exposed("splitViewController:separateSecondaryViewControllerFromPrimaryViewController:",
                 &C::splitViewController_separateSecondaryViewControllerFromPrimaryViewController)
        .exposed("isCollapsedForSidebarContentViewController:", &C::isCollapsedForSidebarContentViewController);
}
