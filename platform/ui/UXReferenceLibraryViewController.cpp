/*
 * Looks a term up in the installed dictionaries and shows the results in a navigation controller.
 * The search runs once, when the term is set, and the stored definitions then decide what
 * impl_loadView puts on screen: the list, or a page saying there is none. This controller makes
 * the list's cells and pushes the full text of a chosen row. Colours pass from class hooks through
 * virtual getters to the views, and applyColors can repeat that step later.
 */
#include "platform/ui/UXReferenceLibraryViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/lookup/PSAssetQuery.h"
#include "platform/system/lookup/PSDictionaryFile.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLongDefinitionViewController.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXNoDefinitionViewController.h"
#include "platform/ui/UXRemoteDictionaryViewController.h"
#include "platform/ui/UXShortDefinitionView.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(UXReferenceLibraryViewController);

namespace {
constexpr int64_t shortDefinitionTag = 0x44454631;  // the row's short-definition view
}  // namespace

Ref<UXReferenceLibraryViewController> UXReferenceLibraryViewController::initWithTerm(std::string term) {
    if (term.empty()) return nullptr;
    Ref<UXReferenceLibraryViewController> c = makeController<UXReferenceLibraryViewController>();
    c->setUpWithTerm(std::move(term));
    return c;
}

// Must run before the view loads, since impl_loadView chooses its first page by whether the
// definitions are empty.
void UXReferenceLibraryViewController::setUpWithTerm(std::string term) {
    _term = std::move(term);
    _definitions = definitionsForTerm(_term);
    setTitle(_term);
}

// Gives one entry per definition, not per dictionary: if the first dictionary has two and the
// second one, the result has three rows, with the first dictionary's two on top.
std::vector<UXDictionaryDefinition> UXReferenceLibraryViewController::definitionsForTerm(const std::string& term) {
    std::vector<UXDictionaryDefinition> out;
    if (term.empty()) return out;
    for (const auto& d : PSDictionaryFile::installedDictionaries())
        for (auto& text : d->definitionsForTerm(term)) out.push_back({d->name(), std::move(text)});
    return out;
}

// Sends the message to the class instead of calling the implementation directly, so a replacement
// installed in the runtime is honoured. impl_dictionaryHasDefinitionForTerm is the answer
// registered by default.
bool UXReferenceLibraryViewController::dictionaryHasDefinitionForTerm(const std::string& term) {
    static const OBSel sel = obSel("dictionaryHasDefinitionForTerm:");
    return obSend<bool>(obClassOf<UXReferenceLibraryViewController>(), sel, term);
}

bool UXReferenceLibraryViewController::impl_dictionaryHasDefinitionForTerm(std::string term) {
    return !definitionsForTerm(term).empty();
}

// This and the next two hooks go through the runtime in the same way. The selector is looked up on
// the first call and kept.
Ref<UXColor> UXReferenceLibraryViewController::_foregroundColor() {
    static const OBSel sel = obSel("_foregroundColor");
    return obSend<Ref<UXColor>>(obClassOf<UXReferenceLibraryViewController>(), sel);
}

Ref<UXColor> UXReferenceLibraryViewController::_backgroundColor() {
    static const OBSel sel = obSel("_backgroundColor");
    return obSend<Ref<UXColor>>(obClassOf<UXReferenceLibraryViewController>(), sel);
}

Ref<UXColor> UXReferenceLibraryViewController::_diddlyDoViewLineColor() {
    static const OBSel sel = obSel("_diddlyDoViewLineColor");
    return obSend<Ref<UXColor>>(obClassOf<UXReferenceLibraryViewController>(), sel);
}

// The default answers, registered as class methods below. Calling them directly would bypass a
// replaced hook.
Ref<UXColor> UXReferenceLibraryViewController::impl_foreground() { return UXColor::blackColor(); }
Ref<UXColor> UXReferenceLibraryViewController::impl_background() { return UXColor::whiteColor(); }
Ref<UXColor> UXReferenceLibraryViewController::impl_lineColor() { return UXColor::lightGrayColor(); }

// The drawing code asks these virtual getters, not the hooks, so a subclass can change the colours
// of its own screens and leave the class hooks alone.
Ref<UXColor> UXReferenceLibraryViewController::foregroundColor() const { return _foregroundColor(); }
Ref<UXColor> UXReferenceLibraryViewController::backgroundColor() const { return _backgroundColor(); }
Ref<UXColor> UXReferenceLibraryViewController::separatorColor() const { return _diddlyDoViewLineColor(); }

void UXReferenceLibraryViewController::impl_loadView() {
    Ref<UXView> root = UXView::make(UXScreen::mainScreen()->bounds());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    setView(root.get());
    // The list controller is made even when there are no definitions, because applyColors uses its
    // table without checking for null.
    _multiDefViewController = UXRemoteDictionaryViewController::initWithStyle_owner(UXTableViewStylePlain, this);
    _multiDefViewController->tableView()->setRowHeight(definitionRowHeight);
    UXViewController* top = _multiDefViewController.get();
    if (_definitions.empty()) {
        _noDefViewController = UXNoDefinitionViewController::initWithTerm(_term);
        top = _noDefViewController.get();
    }
    // Title and Done button go on whichever page is at the bottom of the stack, so the screen can
    // be dismissed with or without definitions.
    top->setTitle(_term);
    top->navigationItem()->setRightBarButtonItem_animated(
        UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this, obSel("done:")), false);
    _baseNavController = UXNavigationController::makeWithRootViewController(top);
    // The usual containment order: adopt the child, place its view, then tell it that the move is
    // complete.
    addChildViewController(_baseNavController.get());
    _baseNavController->view()->setFrame(root->bounds());
    root->addSubview(_baseNavController->view());
    _baseNavController->didMoveToParentViewController(this);
    // Comes last because it needs the root view, the table and the navigation controller, all made
    // above.
    applyColors();
}

void UXReferenceLibraryViewController::applyColors() {
    // Before the view loads there is no table or navigation controller to colour; impl_loadView
    // calls this again once they exist.
    if (!isViewLoaded()) return;
    view()->setBackgroundColor(backgroundColor());
    UXTableView* table = _multiDefViewController->tableView();
    table->setBackgroundColor(backgroundColor());
    table->setSeparatorColor(separatorColor());
    // Rows take their colours when their cells are made or reused, so the visible ones have to be
    // asked for again.
    table->reloadData();
    // The cast holds because impl_loadView stores only a UXNoDefinitionViewController in this
    // field. When there are definitions it is null and the step is skipped.
    if (auto* none = static_cast<UXNoDefinitionViewController*>(_noDefViewController.get())) none->setColors(foregroundColor(), backgroundColor());
    // The stack mixes the bottom page with full definitions pushed above it; the dynamic cast
    // picks out the latter.
    for (const Ref<UXViewController>& page : _baseNavController->viewControllers())
        if (auto* whole = dynamic_cast<UXLongDefinitionViewController*>(page.get())) whole->setColors(foregroundColor(), backgroundColor());
}

int64_t UXReferenceLibraryViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t) { return int64_t(_definitions.size()); }

// A new cell gets its summary view once, and a reused one already has it. Text and colours are
// therefore set outside the creation branch, or a reused cell would keep those of its former row.
Ref<UXTableViewCell> UXReferenceLibraryViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier("definition");
    if (!cell) {
        cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "definition");
        UXView* content = cell->contentView();
        Ref<UXShortDefinitionView> summary = UXView::makeWithFrame<UXShortDefinitionView>(content->bounds());
        summary->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        summary->setTag(shortDefinitionTag);
        content->addSubview(summary.get());
    }
    const size_t row = size_t(path->row());
    // The summary is found again by its tag, and the cast relies on no other view in the cell
    // carrying that tag.
    auto* summary = static_cast<UXShortDefinitionView*>(cell->contentView()->viewWithTag(shortDefinitionTag));
    // A negative row turns into a huge unsigned number and fails this check as well, leaving the
    // cell without new text.
    if (summary && row < _definitions.size()) {
        summary->setDefinition(_definitions[row]);
        summary->setColors(foregroundColor(), backgroundColor());
    }
    cell->setBackgroundColor(backgroundColor());
    return cell;
}

void UXReferenceLibraryViewController::showDefinitionAtIndex(int64_t row) {
    // The sign is tested before the cast to unsigned. The navigation controller is null until the
    // view has loaded, and then nothing opens.
    if (row < 0 || size_t(row) >= _definitions.size() || !_baseNavController) return;
    Ref<UXLongDefinitionViewController> whole = UXLongDefinitionViewController::initWithDefinition(_definitions[size_t(row)]);
    whole->setColors(foregroundColor(), backgroundColor());
    _baseNavController->pushViewController_animated(whole.get(), true);
}

void UXReferenceLibraryViewController::done(OBObject*) { dismissViewControllerAnimated_completion(true); }

void UXReferenceLibraryViewController::pushDownloadManager(OBObject*) {
    const std::string type(PSAssetTypeDictionary);
    // The callback captures the type by value and not this controller, so it does not depend on
    // the screen still being open.
    PSAssetQuery::downloadCatalogForType_completion(type, [type](size_t, const Ref<OBError>& error) {
        if (error) return;
        Ref<PSAssetQuery> query = PSAssetQuery::initWithType(type);
        query->queryMetaDataSync();
        // Only assets marked not present are started, so those in another state are left alone.
        // Both callbacks are empty, and the definitions already on screen are not looked up again.
        for (const Ref<PSAsset>& asset : query->results())
            if (asset->state() == PSAssetStateNotPresent) asset->beginDownloadWithProgress_completion({}, {});
    });
}

// The names given here must match the selectors used above, such as "done:" for the bar button and
// the class hooks. The hooks are registered as class-dispatched, which is what the obSend calls to
// the class rely on.
void UXReferenceLibraryViewController::obRegister(OBRegistry& r) {
    r.def<UXReferenceLibraryViewController, UXViewController>("UXReferenceLibraryViewController")
        .exposed("pushDownloadManager:", &UXReferenceLibraryViewController::pushDownloadManager)
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .ivar("_baseNavController", &UXReferenceLibraryViewController::_baseNavController)
        .ivar("_multiDefViewController", &UXReferenceLibraryViewController::_multiDefViewController)
        .classMethod("initWithTerm:", &UXReferenceLibraryViewController::initWithTerm)
        .classDispatched("dictionaryHasDefinitionForTerm:", &UXReferenceLibraryViewController::impl_dictionaryHasDefinitionForTerm)
        .classDispatched("_foregroundColor", &UXReferenceLibraryViewController::impl_foreground)
        .classDispatched("_backgroundColor", &UXReferenceLibraryViewController::impl_background)
        .classDispatched("_diddlyDoViewLineColor", &UXReferenceLibraryViewController::impl_lineColor)
        .exposed("term", &UXReferenceLibraryViewController::term)
        .exposed("tableView:numberOfRowsInSection:", &UXReferenceLibraryViewController::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &UXReferenceLibraryViewController::tableView_cellForRowAtIndexPath)
        .exposed("done:", &UXReferenceLibraryViewController::done)
        .exposed("showDefinitionAtIndex:", &UXReferenceLibraryViewController::showDefinitionAtIndex)
        .dispatched("loadView", &UXReferenceLibraryViewController::impl_loadView);
}
