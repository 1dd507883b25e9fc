#include "platform/ui/UXReferenceLibraryViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/lookup/PSAssetQuery.h"
#include "platform/system/lookup/PSDictionaryFile.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTableViewController.h"

OB_REGISTERS(UXReferenceLibraryViewController);

namespace {
constexpr const char* noDefinition = "No definition found";
}  // namespace

Ref<UXReferenceLibraryViewController> UXReferenceLibraryViewController::initWithTerm(std::string term) {
    if (term.empty()) return nullptr;
    Ref<UXReferenceLibraryViewController> c = makeController<UXReferenceLibraryViewController>();
    c->setUpWithTerm(std::move(term));
    return c;
}

void UXReferenceLibraryViewController::setUpWithTerm(std::string term) {
    _term = std::move(term);
    _definitions = definitionsForTerm(_term);
    setTitle(_term);
}

std::vector<UXDictionaryDefinition> UXReferenceLibraryViewController::definitionsForTerm(const std::string& term) {
    std::vector<UXDictionaryDefinition> out;
    if (term.empty()) return out;
    for (const auto& d : PSDictionaryFile::installedDictionaries())
        for (auto& text : d->definitionsForTerm(term)) out.push_back({d->name(), std::move(text)});
    return out;
}

bool UXReferenceLibraryViewController::dictionaryHasDefinitionForTerm(const std::string& term) {
    return !definitionsForTerm(term).empty();
}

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

Ref<UXColor> UXReferenceLibraryViewController::impl_foreground() { return UXColor::blackColor(); }
Ref<UXColor> UXReferenceLibraryViewController::impl_background() { return UXColor::whiteColor(); }
Ref<UXColor> UXReferenceLibraryViewController::impl_lineColor() { return UXColor::lightGrayColor(); }

Ref<UXColor> UXReferenceLibraryViewController::foregroundColor() const { return _foregroundColor(); }
Ref<UXColor> UXReferenceLibraryViewController::backgroundColor() const { return _backgroundColor(); }
Ref<UXColor> UXReferenceLibraryViewController::separatorColor() const { return _diddlyDoViewLineColor(); }

void UXReferenceLibraryViewController::impl_loadView() {
    Ref<UXView> root = UXView::make(UXScreen::mainScreen()->bounds());
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    setView(root.get());
    _multiDefViewController = UXTableViewController::makeWithStyle(UXTableViewStylePlain);
    _multiDefViewController->setTitle(_term);
    _multiDefViewController->navigationItem()->setRightBarButtonItem_animated(
        UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this, obSel("done:")), false);
    UXTableView* table = _multiDefViewController->tableView();
    table->setDataSource(this);
    table->setDelegate(this);
    _baseNavController = UXNavigationController::makeWithRootViewController(_multiDefViewController.get());
    addChildViewController(_baseNavController.get());
    _baseNavController->view()->setFrame(root->bounds());
    root->addSubview(_baseNavController->view());
    _baseNavController->didMoveToParentViewController(this);
    applyColors();
}

void UXReferenceLibraryViewController::applyColors() {
    if (!isViewLoaded()) return;
    view()->setBackgroundColor(backgroundColor());
    UXTableView* table = _multiDefViewController->tableView();
    table->setBackgroundColor(backgroundColor());
    table->setSeparatorColor(separatorColor());
    table->reloadData();
}

int64_t UXReferenceLibraryViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t) {
    return _definitions.empty() ? 1 : int64_t(_definitions.size());
}

Ref<UXTableViewCell> UXReferenceLibraryViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier("definition");
    if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleSubtitle, "definition");
    bool none = _definitions.empty();
    const UXDictionaryDefinition* d = none ? nullptr : &_definitions[size_t(path->row())];
    cell->textLabel()->setText(none ? noDefinition : d->dictionary);
    cell->detailTextLabel()->setText(none ? std::string() : d->definition);
    cell->detailTextLabel()->setNumberOfLines(0);
    cell->setBackgroundColor(backgroundColor());
    cell->textLabel()->setTextColor(foregroundColor());
    cell->detailTextLabel()->setTextColor(foregroundColor());
    return cell;
}

void UXReferenceLibraryViewController::done(OBObject*) { dismissViewControllerAnimated_completion(true); }

void UXReferenceLibraryViewController::pushDownloadManager(OBObject*) {
    const std::string type(PSAssetTypeDictionary);
    PSAssetQuery::downloadCatalogForType_completion(type, [type](size_t, const Ref<OBError>& error) {
        if (error) return;
        Ref<PSAssetQuery> query = PSAssetQuery::initWithType(type);
        query->queryMetaDataSync();
        for (const Ref<PSAsset>& asset : query->results())
            if (asset->state() == PSAssetStateNotPresent) asset->beginDownloadWithProgress_completion({}, {});
    });
}

void UXReferenceLibraryViewController::obRegister(OBRegistry& r) {
    r.def<UXReferenceLibraryViewController, UXViewController>("UXReferenceLibraryViewController")
        .exposed("pushDownloadManager:", &UXReferenceLibraryViewController::pushDownloadManager)
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .ivar("_baseNavController", &UXReferenceLibraryViewController::_baseNavController)
        .ivar("_multiDefViewController", &UXReferenceLibraryViewController::_multiDefViewController)
        .classMethod("initWithTerm:", &UXReferenceLibraryViewController::initWithTerm)
        .classMethod("dictionaryHasDefinitionForTerm:", &UXReferenceLibraryViewController::dictionaryHasDefinitionForTerm)
        .classDispatched("_foregroundColor", &UXReferenceLibraryViewController::impl_foreground)
        .classDispatched("_backgroundColor", &UXReferenceLibraryViewController::impl_background)
        .classDispatched("_diddlyDoViewLineColor", &UXReferenceLibraryViewController::impl_lineColor)
        .exposed("term", &UXReferenceLibraryViewController::term)
        .exposed("tableView:numberOfRowsInSection:", &UXReferenceLibraryViewController::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &UXReferenceLibraryViewController::tableView_cellForRowAtIndexPath)
        .exposed("done:", &UXReferenceLibraryViewController::done)
        .dispatched("loadView", &UXReferenceLibraryViewController::impl_loadView);
}
