/*
 * Puts a search field in the root page's title when the section configures one, and opens a
 * results page for what is typed. Every layout pass checks the field again, so a root or
 * configuration that arrives later is picked up. This object is the field's delegate: a tap on
 * search builds a request from the text and pushes a store page onto this same stack.
 */
#include "platform/frameworks/storeui/VUNavigationController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/ui/UXNavigationItem.h"

OB_REGISTERS(VUNavigationController);

Ref<VUNavigationController> VUNavigationController::initWithSection_rootViewController(VUSection* section, UXViewController* root) {
    Ref<VUNavigationController> n = makeController<VUNavigationController>();
    n->_section = Ref<VUSection>(section);
    // The root goes on the stack without animation. A null root leaves the stack empty, and
    // placeSearchBar then does nothing until there is one.
    if (root) n->pushViewController_animated(root, false);
    return n;
}

void VUNavigationController::impl_viewWillLayoutSubviews() {
    // The superclass lays out first; the override would otherwise replace its work entirely.
    obSendSuper<void>(this, obClassOf<UXNavigationController>(), OB_SEL("viewWillLayoutSubviews"));
    placeSearchBar();
}

void VUNavigationController::placeSearchBar() {
    VUSearchFieldConfiguration* configuration = _section ? _section->searchFieldConfiguration() : nullptr;
    UXViewController* root = viewControllers().empty() ? nullptr : viewControllers().front().get();
    if (!configuration || !root) return;
    UXNavigationItem* item = root->navigationItem();
    // A page that has its own title view keeps it.
    if (item->titleView() && item->titleView() != _searchBar.get()) return;
    // Made once and kept, so later passes reuse the same field and do not lose the text being
    // typed.
    if (!_searchBar) {
        _searchBar = UXSearchBar::make({{0, 0}, {320, 44}});
        _searchBar->setDelegate(this);
    }
    // Laid out at every pass: only a change is set, so the field does not ask for another pass.
    if (_searchBar->placeholder() != configuration->placeholder()) _searchBar->setPlaceholder(configuration->placeholder());
    if (item->titleView() != _searchBar.get()) item->setTitleView(_searchBar);
}

void VUNavigationController::searchBarSearchButtonClicked(UXSearchBar* searchBar) {
    // Cut before it is tested, so the blank check applies to exactly what would be sent. A null
    // bar counts as empty text.
    const std::string term = VUSearchFieldConfiguration::textCutToLength(searchBar ? searchBar->text() : std::string(), kMaximumSearchTermBytes);
    // Text of only spaces, tabs or newlines searches for nothing. Otherwise the term is sent as
    // typed, surrounding spaces included.
    if (term.find_first_not_of(" \t\n") == std::string::npos) return;
    Ref<VUClientApplicationController> client = VUClientApplicationController::sharedController();
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    // The client may map the search identifier to a key of its own; without a shared client the
    // identifier itself serves as the key.
    properties->setURLBagKey(client ? client->URLBagKeyForIdentifier(std::string(VUURLBagKeySearch)) : std::string(VUURLBagKeySearch));
    properties->setRequestParameters(OBValue(OBDictionary{{"term", OBValue(term)}}));
    Ref<VUStorePageViewController> page = VUStorePageViewController::initWithSection(_section.get());
    // The request is set before the push, so the page already has it when it comes on screen.
    page->setURLRequestProperties(properties.get());
    pushViewController_animated(page.get(), true);
}

void VUNavigationController::obRegister(OBRegistry& r) {
    r.def<VUNavigationController, UXNavigationController>("VUNavigationController")
        .adopts("UXSearchBarDelegate")
        .dispatched("viewWillLayoutSubviews", &VUNavigationController::impl_viewWillLayoutSubviews)
        .exposed("section", &VUNavigationController::section)
        .exposed("searchBarSearchButtonClicked:", &VUNavigationController::searchBarSearchButtonClicked);
}
