/*
 * Runs the shared logic of the notes screen: which chapters are listed, what a search leaves in
 * them, and how chosen notes are deleted, shared or mailed. updateWithNavigationUnit builds the
 * providers in a fixed order, and their positions serve as sidebar selection and chapter number.
 * updateSectionProviders then fetches the annotations for the search text, refreshes the providers
 * and reloads the detail table. The child controllers and the mail sheet call back here as
 * delegates, so cleanup has to unhook them. Showing, hiding and the end of editing are left to
 * subclasses.
 */
#include "HXNotesViewController.h"

#include "HXNotesDetailTableViewController.h"
#include "HXNotesMessaging.h"
#include "HXNotesSidebarViewController.h"
#include "HXNotesViewAllChapters.h"
#include "HXNotesViewChapter.h"
#include "HXNotesViewOrphans.h"
#include "HXNotesViewSectionProvider.h"

#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/VXActivityViewController.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXMailComposeViewController.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(HXNotesViewController);

namespace {

// Selects the request in annotationsForSearch. Unscoped, so a value converts to that method's int
// parameter; whatever is not one of the first two is treated there as OrphanedNotes.
enum Query { AllNotes, NonOrphanedNotes, OrphanedNotes };

// Boxes the notes as plain objects in one array value, the form in which message arguments are
// passed to the book's controller.
OBValue objectsOf(const HXNotesViewController::List& list) {
    OBArray objects;
    for (const Ref<HXCachedAnnotation>& a : list) objects.emplace_back(Ref<OBObject>(a));
    return OBValue(std::move(objects));
}

// The result is a raw pointer into what `hold` keeps alive, so the caller's `hold` must outlive
// its use. No root, or a description of another type, gives null.
HXBookDescription* bookDescriptionOf(HXDocumentRoot* root, Ref<OBObject>& hold) {
    hold = root ? root->bookDescription() : nullptr;
    return dynamic_cast<HXBookDescription*>(hold.get());
}

}  // namespace

// Defined with the concrete screen.
Ref<HXNotesViewController> HXNotesViewControllerMakePad();

Ref<HXNotesViewController> HXNotesViewController::newNotesViewController() { return HXNotesViewControllerMakePad(); }

// The superclass is initialized first. The report compares the exact class, so instances of
// subclasses pass without one.
void HXNotesViewController::impl_initWithNibName_bundle(std::string nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    if (obClass() == obClassOf<HXNotesViewController>()) OB_REPORT("-[HXNotesViewController init]", "Abstract class");
}

HXNotesViewController::~HXNotesViewController() { cleanup(); }

// Reachable by selector as well as from the destructor, so it may run twice; fields are tested or
// simply reset for that reason. Delegates and handlers are cleared before the references are
// dropped, because a child or sheet that someone else still holds would otherwise call into a
// destroyed screen.
void HXNotesViewController::cleanup() {
    _selectedAnnotations.reset();
    _sectionProviders.clear();
    if (_mailComposeViewController) _mailComposeViewController->setMailComposeDelegate(nullptr);
    _mailComposeViewController = nullptr;
    if (_activityController) _activityController->setCompletionHandler({});
    _activityController = nullptr;
    // No keyboard notice may reach a screen that is going.
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    if (_notesDetailViewController) {
        _notesDetailViewController->setDelegate(nullptr);
        _notesDetailViewController->setBookViewController(nullptr);
    }
    if (_notesSidebarViewController) {
        _notesSidebarViewController->setSidebarDelegate(nullptr);
        // The search bar is touched only when the sidebar's view is loaded, in step with
        // setUpChildControllers, which loads that view before it asks for the bar.
        if (_notesSidebarViewController->isViewLoaded()) _notesSidebarViewController->searchBar()->setDelegate(nullptr);
    }
    _notesDetailViewController = nullptr;
    _notesSidebarViewController = nullptr;
}

// Passes the current book on at once. setBookViewController returns early for an unchanged book,
// so a table set later would not get it from there.
void HXNotesViewController::setNotesDetailViewController(HXNotesDetailTableViewController* controller) {
    _notesDetailViewController = Ref<HXNotesDetailTableViewController>(controller);
    if (controller) controller->setBookViewController(bookViewController());
}

// The book's controller is held weakly, since this screen does not own it. After it is gone, the
// comparison is against null, and a new one is accepted.
void HXNotesViewController::setBookViewController(OBObject* bookViewController) {
    if (bookViewController == this->bookViewController()) return;
    _bookViewController = Weak<OBObject>(bookViewController);
    if (_notesDetailViewController) _notesDetailViewController->setBookViewController(bookViewController);
}

HXDocumentRoot* HXNotesViewController::documentRoot() const { return hxNotesDocumentRoot(bookViewController()); }

// Looks the controller up through the document and remembers it weakly, so the lookup is repeated
// once the remembered one is gone. Without a document, or with a controller of another type, it
// reports and returns null; callers here test for that or pass it on.
HXAnnotationController* HXNotesViewController::annotationController() {
    if (Ref<HXAnnotationController> held = _annotationController.lock()) return held.get();
    HXDocumentRoot* root = documentRoot();
    auto* controller = root ? dynamic_cast<HXAnnotationController*>(root->annotationController().get()) : nullptr;
    if (!controller) OB_REPORT("-[HXNotesViewController updateWithNavigationUnit:]", "expected to have an instantiated annotation controller");
    _annotationController = Weak<HXAnnotationController>(controller);
    return controller;
}

void HXNotesViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLoad"));
    view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    setUpChildControllers();
    // Stays false until updateSectionProviders has looked at the annotations.
    _notesExist = false;
}

// Keeps a sidebar that is already set and creates one otherwise. The sidebar reports to the sizing
// delegate when there is one, but the search bar reports to this controller in either case,
// because the search text drives the refresh here.
void HXNotesViewController::setUpChildControllers() {
    if (!_notesSidebarViewController) _notesSidebarViewController = HXNotesSidebarViewController::make();
    _notesSidebarViewController->setSidebarDelegate(sizingDelegate() ? sizingDelegate() : this);
    _notesSidebarViewController->loadViewIfNeeded();
    _notesSidebarViewController->searchBar()->setDelegate(this);
    // No traits are given, so the height follows those of the book's controller.
    positionSearchBarForTraits(nullptr);
    if (_notesDetailViewController) _notesDetailViewController->setBookViewController(bookViewController());
}

// Keyboard notices are observed from appearance to disappearance, so a keyboard raised for another
// screen in between is not handled here.
void HXNotesViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillAppear:"), animated);
    observeKeyboard(true);
}

void HXNotesViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillDisappear:"), animated);
    observeKeyboard(false);
}

void HXNotesViewController::observeKeyboard(bool on) {
    // The selectors are resolved by name, so these strings must match the names registered in
    // obRegister.
    static const std::pair<std::string_view, const char*> observed[] = {
        {UXKeyboardDidHideNotification, "keyboardDidHide:"},
        {UXKeyboardDidShowNotification, "keyboardDidShow:"},
        {UXKeyboardWillHideNotification, "keyboardWillHide:"},
        {UXKeyboardWillShowNotification, "keyboardWillShow:"},
    };
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    for (const auto& [name, selector] : observed) {
        // Never twice: an appearance without a disappearance between would double every call.
        center->removeObserver_name_object(this, name, nullptr);
        if (on) center->addObserver_selector_name_object(this, obSel(selector), name, nullptr);
    }
}

void HXNotesViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    // The parameter holds the old traits; the bar is sized by the current ones.
    positionSearchBarForTraits(traitCollection().get());
}

// Falls back from the given traits to the book controller's, and to 64 when neither exists.
// Compact height gives 32 with compact width and 44 with any other width; without compact height
// the result is 64, whatever the width. A null argument therefore does not mean the default height
// as long as the book can supply traits.
GFFloat HXNotesViewController::searchBarHeightForTraits(UXTraitCollection* traits) const {
    Ref<UXTraitCollection> held(traits);
    if (!held)
        if (auto* book = dynamic_cast<UXViewController*>(bookViewController())) held = book->traitCollection();
    if (!held) return 64;
    const bool compactHeight = held->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    const bool compactWidth = held->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    return compactHeight ? (compactWidth ? 32 : 44) : 64;
}

// Uses the window this view is in, or the key window while it is in none. viewIfLoaded avoids
// loading the view just to answer. A style of -1, which also stands for a missing root controller,
// becomes 0.
int64_t HXNotesViewController::_preferredWhitePointAdaptivityStyle() const {
    UXView* shown = viewIfLoaded();
    UXWindow* window = shown && shown->window() ? shown->window() : UXWindow::keyWindow();
    UXViewController* root = window ? window->rootViewController() : nullptr;
    const int64_t style = root ? vx_whitePointAdaptivityStyleFromVisibleViewControllers(root) : -1;
    return style == -1 ? 0 : style;
}

void HXNotesViewController::positionSearchBarForTraits(UXTraitCollection* traits) {
    if (_notesSidebarViewController) _notesSidebarViewController->setSearchBarHeight(GFFloat(searchBarHeightForTraits(traits)));
}

// The bounds check comes before the access, so an index at or past the end gives null, as does an
// object that is not a section provider. With five providers, index 4 is the last valid one.
HXNotesViewSectionProvider* HXNotesViewController::providerAt(uint64_t index) const {
    return index < _sectionProviders.size() ? dynamic_cast<HXNotesViewSectionProvider*>(_sectionProviders[index].get()) : nullptr;
}

uint64_t HXNotesViewController::selectedProviderIndex() const {
    return _notesSidebarViewController ? _notesSidebarViewController->providerIndex() : kNoProvider;
}

HXNotesViewSectionProvider* HXNotesViewController::selectedProvider() const { return providerAt(selectedProviderIndex()); }

std::string HXNotesViewController::searchText() const { return _notesSidebarViewController ? _notesSidebarViewController->searchText() : std::string(); }

// Rebuilds the provider list from the book, selects the entry to open at, then fills it with
// annotations. The order is all chapters, the chapters in reading order, the orphans. With three
// chapters, index 0 is all chapters, 1 to 3 are the chapters and 4 is the orphans. chapterNumber
// and the tablet default below rely on this order.
void HXNotesViewController::updateWithNavigationUnit(HXNavigationUnit* unit) {
    // Notes of earlier versions are carried over before they are counted.
    if (HXAnnotationController* controller = annotationController()) controller->ensureNonSponsoredAnnotationsAreMigrated();
    HXDocumentRoot* root = documentRoot();
    HXDocumentNavigationModel* model = root ? root->navigationModel().get() : nullptr;
    Ref<HXTOCModel> toc = root ? root->tocModel() : nullptr;
    std::vector<Ref<OBObject>> providers;
    std::vector<Ref<HXNavigationUnit>> units;
    Ref<OBObject> candidate;
    uint64_t chapterIndex = 0;
    for (Ref<HXNavigationUnit> u = model ? model->firstNavigationUnit() : nullptr; u; u = model->navigationUnitFollowingNavigationUnit(u.get())) {
        Ref<HXNotesViewChapter> chapter = HXNotesViewChapter::makeWithNavigationUnit_navigationModel_tocModel_chapterIndex(u.get(), model, toc.get(), chapterIndex++);
        // With a unit given, the first chapter is the provisional choice and the matching chapter
        // replaces it. A unit that is not in the book therefore opens the first chapter, while a
        // null unit leaves no candidate.
        if (unit && (!candidate || u.get() == unit)) candidate = chapter;
        providers.push_back(chapter);
        units.push_back(u);
        if (units.size() > model->navigationUnits().size()) break;  // a following unit that loops back
    }
    // Made after the walk because it needs the full list of units. Putting it in front moves each
    // chapter up by one, which is why the selection is searched for further down and not noted in
    // the loop.
    providers.insert(providers.begin(), HXNotesViewAllChapters::makeWithNavigationUnits_navigationModel(units, model));
    providers.push_back(HXNotesViewOrphans::make());
    _sectionProviders = providers;
    // Loading the view runs viewDidLoad, which creates the sidebar if none is set, so this has to
    // come before the sidebar is used.
    loadViewIfNeeded();
    if (!_notesSidebarViewController) return;  // cleaned up
    _notesSidebarViewController->setSectionProviders(_sectionProviders);
    uint64_t selected = kNoProvider;
    for (uint64_t i = 0; i < providers.size() && candidate; ++i)
        if (providers[i] == candidate) selected = i;
    // Without a chapter to open at, the first chapter on a tablet; none on a phone.
    const bool tablet = UXScreen::mainScreen()->traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad;
    // The all-chapters and orphans entries are present even in an empty book, so more than two
    // providers means there is at least one chapter, and index 1 is the first.
    if (!candidate && tablet && providers.size() > 2) selected = 1;
    // The index is set before the refresh, because the refresh reloads the detail table with the
    // sections of the selected provider.
    _notesSidebarViewController->setProviderIndex(selected);
    updateSectionProviders();
    if (_notesDetailViewController) _notesDetailViewController->scrollToTop();
}

// Empty text uses the requests for whole groups, other text the matching search requests. Returns
// an empty list when there is no annotation controller or no request.
HXNotesViewController::List HXNotesViewController::annotationsForSearch(const std::string& text, int which) {
    HXAnnotationController* c = annotationController();
    if (!c) return {};
    Ref<OBFetchRequest> request;
    if (text.empty()) {
        request = which == AllNotes           ? c->annotationRequestForAllNotes()
                  : which == NonOrphanedNotes ? c->annotationRequestForNonOrphanedNotes()
                                              : c->annotationRequestForOrphanedNotes();
    } else {
        request = which == AllNotes           ? c->annotationRequestForSearchText(text)
                  : which == NonOrphanedNotes ? c->annotationRequestForNonOrphanedSearchText(text)
                                              : c->annotationRequestForOrphanedSearchText(text);
    }
    // No migration is asked for here: updateWithNavigationUnit requests it before the providers
    // are built, and this runs again with each refresh.
    return request ? c->cachedAnnotationsForFetchRequest_migrateIfNecessary(request.get(), false) : List{};
}

// Fetches once for the current search text and hands the same two lists to the providers, so their
// counts agree with each other. The sidebar and the table are updated after that, since they show
// what the providers hold.
void HXNotesViewController::updateSectionProviders() {
    const std::string text = searchText();
    const List all = annotationsForSearch(text, NonOrphanedNotes);
    const List orphaned = annotationsForSearch(text, OrphanedNotes);
    HXAnnotationController* controller = annotationController();
    HXDocumentRoot* root = documentRoot();
    HXDocumentNavigationModel* model = root ? root->navigationModel().get() : nullptr;
    for (uint64_t i = 0; i < _sectionProviders.size(); ++i)
        if (HXNotesViewSectionProvider* p = providerAt(i))
            p->updateWithAllAnnotations_orphanedAnnotations_annotationController_navigationModel(all, orphaned, controller, model);
    // Under a search the providers count matches only, so zero there would not mean an empty
    // notebook. The question is then put to the store without text. For example, a search with no
    // match among 5 notes still leaves this true.
    _notesExist = text.empty() ? numberOfNotes() != 0 : !annotationsForSearch({}, AllNotes).empty();
    if (_notesSidebarViewController) _notesSidebarViewController->updateVisibleIndexes();
    // With nothing selected the table is reloaded with no sections, which clears what it showed
    // before.
    HXNotesViewSectionProvider* selected = selectedProvider();
    if (_notesDetailViewController) _notesDetailViewController->reloadWithSections_force(selected ? selected->sectionArray() : HXNotesViewSections{}, true);
    // Comes last, so whoever reacts to it finds providers, sidebar and table already up to date.
    sectionProvidersDidChange();
}

// Leaves out the all-chapters entry, which would count the chapters' notes a second time: chapters
// with 3 and 1 notes and 1 orphan give 5. During a search the sum covers the matches, as the
// providers were filled with those.
uint64_t HXNotesViewController::numberOfNotes() const {
    uint64_t n = 0;
    for (uint64_t i = 0; i < _sectionProviders.size(); ++i)
        if (HXNotesViewSectionProvider* p = providerAt(i); p && !p->isAllNotes()) n += p->annotationCount();
    return n;
}

// Tells the book's canvas to lay out again, provided it has such a method, and then refreshes the
// lists. The refresh runs whether or not a canvas was found.
void HXNotesViewController::noteWasDeleted() {
    static const OBSel invalidate = obSel("layoutInvalidated");
    Ref<OBObject> canvas = hxNotesAsk(hxNotesAsk(bookViewController(), "documentViewController").get(), "canvasViewController");
    if (canvas && obRespondsToSelector(canvas.get(), invalidate)) obSend<void>(canvas.get(), invalidate);
    updateSectionProviders();
}

// Editing is ended even when there is no table, so the screen does not stay in its editing state.
// endEditingDidDelete comes after the deletion, which works on the table's selection.
void HXNotesViewController::deleteSelectedNotes() {
    if (_notesDetailViewController) _notesDetailViewController->deleteSelectedNotes();
    endEditingDidDelete(true);
}

// The confirmation has to wait until an open share sheet is gone. The weak reference lets the
// screen be destroyed during that wait, in which case nothing is asked or deleted.
void HXNotesViewController::handleDelete(OBObject*) {
    Weak<HXNotesViewController> weak(this);
    closeShareSheetThen(true, [weak] {
        if (Ref<HXNotesViewController> self = weak.lock()) self->confirmDeletingSelectedNotes();
    });
}

void HXNotesViewController::confirmDeletingSelectedNotes() {
    HXNotesDetailTableViewController* table = _notesDetailViewController.get();
    if (!table) return;
    // Plain highlights are deleted without a question; the alert appears only when notes the user
    // wrote would go with them.
    if (table->countOfUserNotesToDelete() == 0) {
        deleteSelectedNotes();
        return;
    }
    // The wording follows the number of highlights, not of notes: one gives the singular title,
    // two or more the plural.
    const int64_t items = table->countOfItemsToDelete();
    std::string title, message;
    if (items == 1) {
        title = HXLocalizedString("Delete Highlight");
        message = HXLocalizedString("The associated note will also be deleted.");
    } else if (items > 1) {
        title = HXLocalizedString("Delete Highlights");
        message = HXLocalizedString("Any associated notes will also be deleted.");
    }
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(title, message, UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("Cancel"), UXAlertActionStyleCancel).get());
    // The alert keeps its handler and this screen presents the alert, so a strong reference in the
    // handler could tie the two together.
    Weak<HXNotesViewController> weak(this);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("Delete"), UXAlertActionStyleDestructive, [weak](UXAlertAction*) {
        if (Ref<HXNotesViewController> self = weak.lock()) self->deleteSelectedNotes();
    }).get());
    presentViewController_animated_completion(alert.get(), true, nullptr);
}

// --- Export, share and e-mail ----------------------------------------------------------------------------

uint64_t HXNotesViewController::chapterNumber() const {
    const uint64_t index = selectedProviderIndex();
    // The provider index doubles as the chapter number, because the all-chapters entry takes index
    // 0 and the first chapter index 1. An index outside the list gives 0.
    return index < _sectionProviders.size() ? index : 0;
}

// Turns table rows into annotations, in the order of the paths. A path without an annotation is
// dropped, so the result can be shorter than the input and callers check it for being empty.
HXNotesViewController::List HXNotesViewController::annotationsForIndexPaths_updateChapterTitle(const std::vector<Ref<OBIndexPath>>& paths,
                                                                                              bool updateChapterTitle) {
    List out;
    HXNotesDetailTableViewController* table = _notesDetailViewController.get();
    // Stays null when titles are not wanted, and the annotations are then returned as the table
    // holds them. The same happens when titles are wanted but there is no controller.
    HXAnnotationController* controller = updateChapterTitle ? annotationController() : nullptr;
    for (const Ref<OBIndexPath>& path : paths) {
        Ref<HXCachedAnnotation> annotation(table ? table->cachedAnnotationForIndexPath(path.get()) : nullptr);
        if (annotation && controller) {
            std::optional<std::string> title = table->sectionTitleForIndexPath(path.get());
            // A section title from the table wins, since in the all-chapters list the selected
            // provider is not the note's own chapter. Otherwise the selection supplies it:
            // provider 2, titled "Cells", gives "Chapter 2: Cells" where the format is
            // untranslated.
            if (!title) {
                HXNotesViewSectionProvider* provider = selectedProvider();
                title = obStringWithFormat(HXLocalizedString("Chapter %lu: %@"), (unsigned long)chapterNumber(), provider ? provider->title() : std::string());
            }
            const std::string page = hxNotesSend(bookViewController(), "pageNumberStringForAnnotation:", {OBValue(Ref<OBObject>(annotation))}).string();
            // The result replaces the local reference, so it is the copy or object with title and
            // page that goes into the list, and a null result is left out below.
            annotation = controller->modifiedAnnotation_withChapterTitle_physicalPageNumber(annotation.get(), title, page);
        }
        if (annotation) out.push_back(annotation);
    }
    return out;
}

// False when the book has no description. `hold` has to stay in scope here, as `book` points into
// it.
bool HXNotesViewController::isManagedBook() const {
    Ref<OBObject> hold;
    HXBookDescription* book = bookDescriptionOf(documentRoot(), hold);
    return book && hxNotesSend(book->asset().get(), "isManagedBook").boolValue();
}

void HXNotesViewController::dismissActivityController(bool animated) { closeShareSheetThen(animated, {}); }

// What follows a share sheet's closing waits for its dismissal: the screen presents one sheet at a time, and a
// confirmation or a new sheet presented during the dismissal would be refused.
void HXNotesViewController::closeShareSheetThen(bool animated, Block then) {
    Ref<VXActivityController> held = _activityController;
    Ref<UXViewController> sheet(held ? held->viewController().get() : nullptr);
    // Without a sheet on screen there is no dismissal to wait for, so the follow-up runs at once,
    // inside this call. Callers must be ready for both timings.
    if (!sheet || !sheet->presentingViewController()) {
        _activityController = nullptr;
        if (then) then();
        return;
    }
    Weak<HXNotesViewController> weak(this);
    // The closure keeps the closed sheet's controller alive until the dismissal ends, which also
    // makes the comparison below reliable: its address cannot be reused by a newer one. If the
    // screen is gone by then, the follow-up is dropped.
    sheet->dismissViewControllerAnimated_completion(animated, [weak, held, then = std::move(then)] {
        Ref<HXNotesViewController> self = weak.lock();
        if (!self) return;
        // Only the sheet this dismissal closed: a newer one stays.
        if (self->_activityController == held) self->_activityController = nullptr;
        // On the next turn, outside the dismissal's own transition.
        if (then) obDispatchAsync(obDispatchGetMainQueue(), then);
    });
}

// Goes through the selector and not straight to the implementation, so an override registered for
// "handleAction:" takes effect for C++ callers as well.
void HXNotesViewController::handleAction(OBObject* sender) {
    static const OBSel sel = obSel("handleAction:");
    obSend<void>(this, sel, sender);
}

// An open sheet is closed before the new one is made. The sender is held strongly through the
// wait, because the popover is anchored to it afterwards.
void HXNotesViewController::impl_handleAction(OBObject* sender) {
    Weak<HXNotesViewController> weak(this);
    closeShareSheetThen(true, [weak, held = Ref<OBObject>(sender)] {
        if (Ref<HXNotesViewController> self = weak.lock()) self->shareSelectedNotes(held.get());
    });
}

// Collects the selected notes with chapter and page, asks the book's controller for something to
// share, and presents it as a popover. It ends quietly when nothing is selected or no provider
// comes back.
void HXNotesViewController::shareSelectedNotes(OBObject* sender) {
    HXNotesDetailTableViewController* table = _notesDetailViewController.get();
    const List annotations = table ? annotationsForIndexPaths_updateChapterTitle(table->selectedNotes(), true) : List{};
    if (annotations.empty()) return;
    OBObject* book = bookViewController();
    // A single note and a group have different providers; the group's takes an array, so one note
    // is not wrapped in a list.
    Ref<OBObject> provider = annotations.size() == 1
                                 ? hxNotesAsk(book, "activityItemProviderWithCachedAnnotation:", {OBValue(Ref<OBObject>(annotations.front()))})
                                 : hxNotesAsk(book, "activityItemProviderWithCachedAnnotations:", {objectsOf(annotations)});
    if (!provider) return;
    Ref<VXActivityController> activity = VXActivityController::makeWithActivityItems_applicationActivities({OBValue(provider)});
    _activityController = activity;
    Weak<HXNotesViewController> weak(this);
    // The handler belongs to the activity itself, so capturing a strong reference would make it
    // keep itself alive. The raw pointer is compared and not dereferenced; the comparison stops an
    // old sheet's completion from clearing a newer sheet.
    VXActivityController* raw = activity.get();
    activity->setCompletionHandler([weak, raw](const std::string&, bool) {
        if (Ref<HXNotesViewController> self = weak.lock(); self && self->_activityController.get() == raw) self->_activityController = nullptr;
    });
    // Set before the sheet is fetched and presented, so the restriction is known before the user
    // can choose an activity.
    activity->setManagedBook(isManagedBook());
    Ref<UXViewController> sheet(activity->viewController().get());
    if (!sheet) return;
    sheet->setModalPresentationStyle(UXModalPresentationStylePopover);
    if (UXPopoverPresentationController* popover = sheet->popoverPresentationController()) anchorPopover(popover, sender);
    presentViewController_animated_completion(sheet.get(), true, nullptr);
}

// Tries three anchors in turn: a bar button that is showing, a view that has a superview, and the
// middle of this screen. A popover needs one of them to know where to point.
void HXNotesViewController::anchorPopover(UXPopoverPresentationController* popover, OBObject* sender) {
    popover->setPermittedArrowDirections(UXPopoverArrowDirectionAny);
    auto* item = dynamic_cast<UXBarButtonItem*>(sender);
    // An item anchors only while it shows in a bar (or its own view is on screen).
    if (item && (item->view() || (item->customView() && item->customView()->window()))) {
        popover->setBarButtonItem(item);
    } else if (auto* view = dynamic_cast<UXView*>(sender); view && view->superview()) {
        popover->setSourceView(view->superview());
        // A frame is given in the superview's coordinates, so the superview has to be the source
        // view for the rectangle to match.
        popover->setSourceRect(view->frame());
    } else {
        // A sender without a place (a menu, a key command): the middle of the screen.
        const GFRect bounds = this->view()->bounds();
        popover->setSourceView(this->view());
        // An empty rectangle at the centre: bounds of 768 by 1024 from the origin give the point
        // (384, 512).
        popover->setSourceRect({{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2}, {0, 0}});
    }
}

void HXNotesViewController::showAlert(const std::string& title, const std::string& message, const std::string& button) {
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(title, message, UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(button, UXAlertActionStyleCancel).get());
    presentViewController_animated_completion(alert.get(), true, nullptr);
}

// Checks for a mail account first, so no notes are gathered for a sheet that cannot open. A
// current selection in the table replaces the remembered annotations; without one, those already
// in _selectedAnnotations are used.
void HXNotesViewController::handleEmail(OBObject*) {
    if (!UXMailComposeViewController::canSendMail()) {
        showAlert(HXLocalizedString("No email accounts configured"), HXLocalizedString("Add a mail account in Settings to send mail from Folians."),
                  HXLocalizedString("OK"));
        return;
    }
    HXNotesDetailTableViewController* table = _notesDetailViewController.get();
    if (table && !table->selectedNotes().empty()) _selectedAnnotations = annotationsForIndexPaths_updateChapterTitle(table->selectedNotes(), true);
    // The list can be empty even with rows selected, as rows without an annotation are dropped, so
    // both the optional and its contents are tested.
    if (_selectedAnnotations && !_selectedAnnotations->empty()) {
        finishEmail();
        return;
    }
    // Drops an empty list, so the next attempt starts without a remembered selection.
    _selectedAnnotations.reset();
    OB_REPORT("-[HXNotesViewController handleEmail:]", "Should not be able to attempt to email annotations unless some were chosen");
    showAlert(HXLocalizedString("Email Notes"), HXLocalizedString("Cannot email notes; no valid annotations were selected"), HXLocalizedString("Cancel"));
}

// The subject follows the selected provider: all chapters first, then old notes, and a numbered
// chapter for the rest. Both kinds have to be ruled out before the chapter form, whose number
// comes from the provider's position.
std::string HXNotesViewController::emailSubject() const {
    Ref<OBObject> hold;
    HXBookDescription* book = bookDescriptionOf(documentRoot(), hold);
    std::string bookTitle = book ? book->bookTitle() : std::string();
    if (bookTitle.empty()) bookTitle = HXLocalizedString("untitled book");
    HXNotesViewSectionProvider* provider = selectedProvider();
    if (provider && provider->isAllNotes()) return obStringWithFormat(HXLocalizedString("Notes from \\U201C%@,\\U201D All Chapters"), bookTitle);
    if (provider && provider->isOrphanedNotes()) return obStringWithFormat(HXLocalizedString("Old Notes from \\U201C%@\\U201D"), bookTitle);
    std::string chapter = provider ? provider->title() : std::string();
    if (chapter.empty()) chapter = HXLocalizedString("untitled chapter");
    return obStringWithFormat(HXLocalizedString("Notes from \\U201C%@,\\U201D Chapter %lu: %@"), bookTitle, (unsigned long)chapterNumber(), chapter);
}

// Expects handleEmail to have set the annotations, and reports and stops otherwise. The body is
// generated by the book's controller from those annotations, while the subject comes from the
// current selection in the sidebar.
void HXNotesViewController::finishEmail() {
    if (!_selectedAnnotations) {
        OB_REPORT("-[HXNotesViewController p_finishEmail]", "invalid nil value for '%s'", "_selectedAnnotations");
        return;
    }
    Ref<OBObject> generator = hxNotesAsk(bookViewController(), "htmlGeneratorWithAnnotations:", {objectsOf(*_selectedAnnotations)});
    // An existing composer is reused. Its delegate and the managed account setting are applied at
    // creation, whereas subject and body are written each time.
    if (!_mailComposeViewController) {
        _mailComposeViewController = UXMailComposeViewController::make();
        _mailComposeViewController->setMailComposeDelegate(this);
        if (isManagedBook()) _mailComposeViewController->setSourceAccountManagement(kManagedSourceAccountManagement);
    }
    _mailComposeViewController->setSubject(emailSubject());
    // The mail document escapes every note and passage (they come from sync).
    _mailComposeViewController->setMessageBody_isHTML(hxNotesSend(generator.get(), "documentString").string(), true);
    presentViewController_animated_completion(_mailComposeViewController.get(), true, nullptr);
    // The generator has used the notes by now, and forgetting them keeps a later mail from picking
    // up this selection.
    _selectedAnnotations.reset();
}

// Dismisses whichever composer reports, whatever its result, through the controller that presented
// it. The stored one is released only if it is the same composer, and the next mail then starts
// with a new one.
void HXNotesViewController::mailComposeController_didFinishWithResult_error(UXMailComposeViewController* composer, int64_t, OBError*) {
    if (UXViewController* presenter = composer ? composer->presentingViewController() : nullptr) presenter->dismissViewControllerAnimated_completion(true);
    if (composer == _mailComposeViewController.get()) {
        _mailComposeViewController->setMailComposeDelegate(nullptr);
        _mailComposeViewController = nullptr;
    }
}

void HXNotesViewController::searchBarCancelButtonClicked(UXSearchBar* bar) {
    bar->resignFirstResponder();
    bar->setText({});  // which tells this controller of the change
}

// From here on the methods are for subclasses to override; the versions here report the call and
// do nothing else. deleteSelectedNotes ends in endEditingDidDelete, so a subclass without it would
// stay in editing after a deletion. The completion blocks are not run here either, so a caller
// waiting for one would not be called back.
void HXNotesViewController::endEditingDidDelete(bool) { OB_REPORT("-[HXNotesViewController endEditingDidDelete:]", "subclass responsibility"); }
void HXNotesViewController::finishedDismissing() { OB_REPORT("-[HXNotesViewController finishedDismissing]", "Subclass must implement"); }
void HXNotesViewController::showWithPrepare_duration_completion(Block, double, Block) {
    OB_REPORT("-[HXNotesViewController showWithPrepare:duration:completion:]", "Subclass must implement");
}
void HXNotesViewController::hideWithPrepare_duration_completion(Block, double, Block) {
    OB_REPORT("-[HXNotesViewController hideWithPrepare:duration:completion:]", "Subclass must implement");
}
void HXNotesViewController::showForExitStudyModeWithPrepare_duration_completion(Block, double, Block) {
    OB_REPORT("-[HXNotesViewController showForExitStudyModeWithPrepare:duration:completion:]", "Subclass must implement");
}
void HXNotesViewController::hideForEnterStudyModeWithPrepare_duration_completion(Block, double, Block) {
    OB_REPORT("-[HXNotesViewController hideForEnterStudyModeWithPrepare:duration:completion:]", "Subclass must implement");
}

// Makes the class reachable by selector. The names are used as strings elsewhere, such as the
// keyboard selectors in observeKeyboard, so a renamed entry has to be changed in both places.
// "handleAction:" must lead to impl_handleAction: the public handleAction sends that very selector
// and would otherwise call itself without end.
void HXNotesViewController::obRegister(OBRegistry& r) {
    using C = HXNotesViewController;
    r.def<C, VXViewController>("HXNotesViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("HXNotesSidebarDelegate")
        .adopts("HXNotesDetailTableViewControllerDelegate")
        .adopts("UXSearchBarDelegate")
        .adopts("UXMailComposeViewControllerDelegate")
        .ivar("shouldDismissAfterRotate", &C::_shouldDismissAfterRotate)
        .ivar("notesExist", &C::_notesExist)
        .ivar("notesSidebarViewController", &C::_notesSidebarViewController)
        .ivar("notesDetailViewController", &C::_notesDetailViewController)
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName_bundle)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .classMethod("newNotesViewController", &C::newNotesViewController)
        .exposed("setBookViewController:", &C::setBookViewController)
        .exposed("bookViewController", &C::bookViewController)
        .exposed("setOriginalViewController:", &C::setOriginalViewController)
        .exposed("originalViewController", &C::originalViewController)
        .exposed("shouldDismissAfterRotate", &C::shouldDismissAfterRotate)
        .exposed("setShouldDismissAfterRotate:", &C::setShouldDismissAfterRotate)
        .exposed("notesExist", &C::notesExist)
        .exposed("updateWithNavigationUnit:", &C::updateWithNavigationUnit)
        .exposed("endEditingDidDelete:", &C::endEditingDidDelete)
        .exposed("finishedDismissing", &C::finishedDismissing)
        .exposed("showWithPrepare:duration:completion:", &C::showWithPrepare_duration_completion)
        .exposed("hideWithPrepare:duration:completion:", &C::hideWithPrepare_duration_completion)
        .exposed("showForExitStudyModeWithPrepare:duration:completion:", &C::showForExitStudyModeWithPrepare_duration_completion)
        .exposed("hideForEnterStudyModeWithPrepare:duration:completion:", &C::hideForEnterStudyModeWithPrepare_duration_completion)
        .exposed("updateSectionProviders", &C::updateSectionProviders)
        .exposed("noteWasDeleted", &C::noteWasDeleted)
        .exposed("numberOfNotes", &C::numberOfNotes)
        .exposed("searchText", &C::searchText)
        .exposed("searchTextDidChange", &C::searchTextDidChange)
        .exposed("handleDelete:", &C::handleDelete)
        .dispatched("handleAction:", &C::impl_handleAction)
        .exposed("handleEmail:", &C::handleEmail)
        .exposed("dismissActivityController:", &C::dismissActivityController)
        .exposed("mailComposeController:didFinishWithResult:error:", &C::mailComposeController_didFinishWithResult_error)
        .exposed("_preferredWhitePointAdaptivityStyle", &C::_preferredWhitePointAdaptivityStyle)
        .exposed("keyboardDidHide:", &C::keyboardDidHide)
        .exposed("keyboardDidShow:", &C::keyboardDidShow)
        .exposed("keyboardWillHide:", &C::keyboardWillHide)
        .exposed("keyboardWillShow:", &C::keyboardWillShow)
        .exposed("searchBarTextDidBeginEditing:", &C::searchBarTextDidBeginEditing)
        .exposed("searchBarTextDidEndEditing:", &C::searchBarTextDidEndEditing)
        .exposed("searchBar:textDidChange:", &C::searchBar_textDidChange)
        .exposed("searchBarSearchButtonClicked:", &C::searchBarSearchButtonClicked)
        .exposed("searchBarCancelButtonClicked:", &C::searchBarCancelButtonClicked)
        .exposed("cleanup", &C::cleanup);
}
