#include "HXNotesViewController.h"

#include "HXNotesDetailTableViewController.h"
#include "HXNotesMessaging.h"
#include "HXNotesSidebarViewController.h"
#include "HXNotesViewAllChapters.h"
#include "HXNotesViewChapter.h"
#include "HXNotesViewOrphans.h"
#include "HXNotesViewSectionProvider.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"

OB_REGISTERS(HXNotesViewController);

namespace {

enum Query { AllNotes, NonOrphanedNotes, OrphanedNotes };

}  // namespace

// Defined with the concrete screen.
Ref<HXNotesViewController> HXNotesViewControllerMakePad();

Ref<HXNotesViewController> HXNotesViewController::newNotesViewController() { return HXNotesViewControllerMakePad(); }

void HXNotesViewController::impl_initWithNibName_bundle(std::string nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    if (obClass() == obClassOf<HXNotesViewController>()) OB_REPORT("-[HXNotesViewController init]", "Abstract class");
}

HXNotesViewController::~HXNotesViewController() { cleanup(); }

void HXNotesViewController::cleanup() {
    _sectionProviders.clear();
    if (_notesDetailViewController) {
        _notesDetailViewController->setDelegate(nullptr);
        _notesDetailViewController->setBookViewController(nullptr);
    }
    if (_notesSidebarViewController) _notesSidebarViewController->setSidebarDelegate(nullptr);
}

void HXNotesViewController::setNotesDetailViewController(HXNotesDetailTableViewController* controller) {
    _notesDetailViewController = Ref<HXNotesDetailTableViewController>(controller);
    if (controller) controller->setBookViewController(bookViewController());
}

void HXNotesViewController::setBookViewController(OBObject* bookViewController) {
    if (bookViewController == this->bookViewController()) return;
    _bookViewController = Weak<OBObject>(bookViewController);
    if (_notesDetailViewController) _notesDetailViewController->setBookViewController(bookViewController);
}

HXDocumentRoot* HXNotesViewController::documentRoot() const { return hxNotesDocumentRoot(bookViewController()); }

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
    _notesExist = false;
}

void HXNotesViewController::setUpChildControllers() {
    if (!_notesSidebarViewController) _notesSidebarViewController = HXNotesSidebarViewController::make();
    _notesSidebarViewController->setSidebarDelegate(sizingDelegate() ? sizingDelegate() : this);
    _notesSidebarViewController->loadViewIfNeeded();
    _notesSidebarViewController->searchBar()->setDelegate(this);
    if (_notesDetailViewController) _notesDetailViewController->setBookViewController(bookViewController());
}

HXNotesViewSectionProvider* HXNotesViewController::providerAt(uint64_t index) const {
    return index < _sectionProviders.size() ? dynamic_cast<HXNotesViewSectionProvider*>(_sectionProviders[index].get()) : nullptr;
}

uint64_t HXNotesViewController::selectedProviderIndex() const {
    return _notesSidebarViewController ? _notesSidebarViewController->providerIndex() : kNoProvider;
}

HXNotesViewSectionProvider* HXNotesViewController::selectedProvider() const { return providerAt(selectedProviderIndex()); }

std::string HXNotesViewController::searchText() const { return _notesSidebarViewController ? _notesSidebarViewController->searchText() : std::string(); }

void HXNotesViewController::updateWithNavigationUnit(HXNavigationUnit* unit) {
    // Notes of earlier versions are carried over before they are counted.
    if (HXAnnotationController* controller = annotationController()) controller->ensureNonSponsoredAnnotationsAreMigrated();
    HXDocumentRoot* root = documentRoot();
    HXDocumentNavigationModel* model = root ? root->navigationModel().get() : nullptr;
    std::vector<Ref<OBObject>> providers;
    std::vector<Ref<HXNavigationUnit>> units;
    Ref<OBObject> candidate;
    uint64_t chapterIndex = 0;
    for (Ref<HXNavigationUnit> u = model ? model->firstNavigationUnit() : nullptr; u; u = model->navigationUnitFollowingNavigationUnit(u.get())) {
        Ref<HXNotesViewChapter> chapter = HXNotesViewChapter::makeWithNavigationUnit_navigationModel_tocModel_chapterIndex(u.get(), model, nullptr, chapterIndex++);
        if (unit && (!candidate || u.get() == unit)) candidate = chapter;
        providers.push_back(chapter);
        units.push_back(u);
        if (units.size() > model->navigationUnits().size()) break;  // a following unit that loops back
    }
    providers.insert(providers.begin(), HXNotesViewAllChapters::makeWithNavigationUnits_navigationModel(units, model));
    providers.push_back(HXNotesViewOrphans::make());
    _sectionProviders = providers;
    loadViewIfNeeded();
    _notesSidebarViewController->setSectionProviders(_sectionProviders);
    uint64_t selected = kNoProvider;
    for (uint64_t i = 0; i < providers.size() && candidate; ++i)
        if (providers[i] == candidate) selected = i;
    // Without a chapter to open at, the first chapter on a tablet; none on a phone.
    const bool tablet = UXScreen::mainScreen()->traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad;
    if (!candidate && tablet && providers.size() > 2) selected = 1;
    _notesSidebarViewController->setProviderIndex(selected);
    updateSectionProviders();
    if (_notesDetailViewController) _notesDetailViewController->scrollToTop();
}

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
    return request ? c->cachedAnnotationsForFetchRequest_migrateIfNecessary(request.get(), false) : List{};
}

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
    _notesExist = text.empty() ? numberOfNotes() != 0 : !annotationsForSearch({}, AllNotes).empty();
    if (_notesSidebarViewController) _notesSidebarViewController->updateVisibleIndexes();
    HXNotesViewSectionProvider* selected = selectedProvider();
    if (_notesDetailViewController) _notesDetailViewController->reloadWithSections_force(selected ? selected->sectionArray() : HXNotesViewSections{}, true);
    sectionProvidersDidChange();
}

uint64_t HXNotesViewController::numberOfNotes() const {
    uint64_t n = 0;
    for (uint64_t i = 0; i < _sectionProviders.size(); ++i)
        if (HXNotesViewSectionProvider* p = providerAt(i); p && !p->isAllNotes()) n += p->annotationCount();
    return n;
}

void HXNotesViewController::noteWasDeleted() {
    static const OBSel invalidate = obSel("invalidateLayout");
    Ref<OBObject> canvas = hxNotesAsk(hxNotesAsk(bookViewController(), "documentViewController").get(), "canvasViewController");
    if (canvas && obRespondsToSelector(canvas.get(), invalidate)) obSend<void>(canvas.get(), invalidate);
    updateSectionProviders();
}

void HXNotesViewController::deleteSelectedNotes() {
    if (_notesDetailViewController) _notesDetailViewController->deleteSelectedNotes();
    endEditingDidDelete(true);
}

void HXNotesViewController::handleDelete(OBObject*) {
    HXNotesDetailTableViewController* table = _notesDetailViewController.get();
    if (!table) return;
    if (table->countOfUserNotesToDelete() == 0) {
        deleteSelectedNotes();
        return;
    }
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
    Weak<HXNotesViewController> weak(this);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("Delete"), UXAlertActionStyleDestructive, [weak](UXAlertAction*) {
        if (Ref<HXNotesViewController> self = weak.lock()) self->deleteSelectedNotes();
    }).get());
    presentViewController_animated_completion(alert.get(), true, nullptr);
}

void HXNotesViewController::searchBarCancelButtonClicked(UXSearchBar* bar) {
    bar->resignFirstResponder();
    bar->setText({});  // which tells this controller of the change
}

void HXNotesViewController::endEditingDidDelete(bool) { OB_REPORT("-[HXNotesViewController endEditingDidDelete:]", "subclass responsibility"); }
void HXNotesViewController::finishedDismissing() { OB_REPORT("-[HXNotesViewController finishedDismissing]", "Subclass must implement"); }
void HXNotesViewController::showWithPrepare_duration_completion(Block, double, Block) {
    OB_REPORT("-[HXNotesViewController showWithPrepare:duration:completion:]", "Subclass must implement");
}
void HXNotesViewController::hideWithPrepare_duration_completion(Block, double, Block) {
    OB_REPORT("-[HXNotesViewController hideWithPrepare:duration:completion:]", "Subclass must implement");
}

void HXNotesViewController::obRegister(OBRegistry& r) {
    using C = HXNotesViewController;
    r.def<C, VXViewController>("HXNotesViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("HXNotesSidebarDelegate")
        .adopts("HXNotesDetailTableViewControllerDelegate")
        .adopts("UXSearchBarDelegate")
        .ivar("shouldDismissAfterRotate", &C::_shouldDismissAfterRotate)
        .ivar("notesExist", &C::_notesExist)
        .ivar("notesSidebarViewController", &C::_notesSidebarViewController)
        .ivar("notesDetailViewController", &C::_notesDetailViewController)
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName_bundle)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .exposed("setBookViewController:", &C::setBookViewController)
        .exposed("updateSectionProviders", &C::updateSectionProviders)
        .exposed("noteWasDeleted", &C::noteWasDeleted)
        .exposed("numberOfNotes", &C::numberOfNotes)
        .exposed("searchText", &C::searchText)
        .exposed("searchTextDidChange", &C::searchTextDidChange)
        .exposed("handleDelete:", &C::handleDelete)
        .exposed("handleAction:", &C::handleAction)
        .exposed("searchBarTextDidBeginEditing:", &C::searchBarTextDidBeginEditing)
        .exposed("searchBarTextDidEndEditing:", &C::searchBarTextDidEndEditing)
        .exposed("searchBar:textDidChange:", &C::searchBar_textDidChange)
        .exposed("searchBarSearchButtonClicked:", &C::searchBarSearchButtonClicked)
        .exposed("searchBarCancelButtonClicked:", &C::searchBarCancelButtonClicked)
        .exposed("cleanup", &C::cleanup);
}
