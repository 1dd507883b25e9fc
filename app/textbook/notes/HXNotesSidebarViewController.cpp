#include "HXNotesSidebarViewController.h"

#include "HXNotesSidebarTableCell.h"
#include "HXNotesViewSectionProvider.h"

#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/UXTextField.h"

#include <algorithm>

OB_REGISTERS(HXNotesSidebarViewController);

namespace {

constexpr GFFloat kSearchBarHeight = 44;
constexpr GFFloat kDefaultRowHeight = 58;

}  // namespace

Ref<HXNotesSidebarViewController> HXNotesSidebarViewController::make() { return makeController<HXNotesSidebarViewController>(); }

HXNotesSidebarDelegate* HXNotesSidebarViewController::sidebarDelegate() const {
    return dynamic_cast<HXNotesSidebarDelegate*>(_sidebarDelegate.lock().get());
}

void HXNotesSidebarViewController::impl_loadView() {
    Ref<UXView> root = UXView::make({{0, 0}, {320, 600}});
    root->setBackgroundColor(UXColor::whiteColor());
    _searchBar = UXSearchBar::make({{0, 0}, {320, kSearchBarHeight}});
    _tableView = UXTableView::makeWithFrame_style({{0, kSearchBarHeight}, {320, 600 - kSearchBarHeight}}, UXTableViewStylePlain);
    root->addSubview(_tableView.get());
    root->addSubview(_searchBar.get());
    setView(root.get());
}

void HXNotesSidebarViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLoad"));
    setTitle(HXLocalizedString("Chapters"));
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _searchBar->setPlaceholder(HXLocalizedString("Search"));
    // No separators below the last row.
    Ref<UXView> footer = UXView::make();
    footer->setBackgroundColor(UXColor::clearColor());
    _tableView->setTableFooterView(footer);
}

void HXNotesSidebarViewController::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillLayoutSubviews"));
    const GFRect b = view()->bounds();
    // Below the navigation bar the sidebar sits under.
    const GFFloat top = view()->safeAreaInsets().top;
    _searchBar->setFrame({{0, top}, {b.size.width, kSearchBarHeight}});
    _tableView->setFrame({{0, top + kSearchBarHeight}, {b.size.width, std::max<GFFloat>(0, b.size.height - top - kSearchBarHeight)}});
}

UXTableView* HXNotesSidebarViewController::tableView() {
    loadViewIfNeeded();
    return _tableView.get();
}

UXSearchBar* HXNotesSidebarViewController::searchBar() {
    loadViewIfNeeded();
    return _searchBar.get();
}

std::string HXNotesSidebarViewController::searchText() { return _searchBar ? _searchBar->text() : std::string(); }

void HXNotesSidebarViewController::cancelSearch() {
    if (!_searchBar) return;
    _searchBar->resignFirstResponder();
    // Straight into the field: ending a search tells no one of a change.
    _searchBar->searchField()->setText({});
}

void HXNotesSidebarViewController::setSectionProviders(const std::vector<Ref<OBObject>>& providers) {
    if (providers != _sectionProviders) _sectionProviders = providers;
    updateVisibleIndexes();
}

void HXNotesSidebarViewController::setProviderIndex(uint64_t index) {
    _providerIndex = index;
    updateVisibleIndexes();
}

HXNotesViewSectionProvider* HXNotesSidebarViewController::providerAt(uint64_t index) const {
    return index < _sectionProviders.size() ? dynamic_cast<HXNotesViewSectionProvider*>(_sectionProviders[index].get()) : nullptr;
}

HXNotesViewSectionProvider* HXNotesSidebarViewController::selectedProvider() const { return providerAt(_providerIndex); }

void HXNotesSidebarViewController::updateVisibleIndexes() {
    _visible.clear();
    for (uint64_t i = 0; i < _sectionProviders.size(); ++i)
        if (HXNotesViewSectionProvider* p = providerAt(i); p && p->wantsVisibility()) _visible.push_back(i);
    if (!_tableView) return;
    _tableView->reloadData();
    selectShownRow();
}

void HXNotesSidebarViewController::selectShownRow() {
    auto shown = std::find(_visible.begin(), _visible.end(), _providerIndex);
    if (shown == _visible.end()) return;
    _tableView->selectRowAtIndexPath_animated_scrollPosition(OBIndexPath::indexPathForRow_inSection(0, shown - _visible.begin()).get(), false,
                                                             UXTableViewScrollPositionNone);
}

Ref<UXTableViewCell> HXNotesSidebarViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    Ref<HXNotesSidebarTableCell> cell(dynamic_cast<HXNotesSidebarTableCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier).get()));
    if (!cell) cell = HXNotesSidebarTableCell::makeWithReuseIdentifier(kCellIdentifier);
    const int64_t s = indexPath ? indexPath->section() : -1;
    cell->setSectionProvider(s >= 0 && s < int64_t(_visible.size()) ? providerAt(_visible[size_t(s)]) : nullptr);
    return cell;
}

GFFloat HXNotesSidebarViewController::tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath*) {
    auto* sizing = dynamic_cast<HXNotesSidebarSizingDelegate*>(_sidebarDelegate.lock().get());
    return sizing ? sizing->sidebarCellHeight() : kDefaultRowHeight;
}

void HXNotesSidebarViewController::tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    const int64_t s = indexPath ? indexPath->section() : -1;
    if (s < 0 || s >= int64_t(_visible.size())) return;
    _providerIndex = _visible[size_t(s)];
    HXNotesViewSectionProvider* provider = providerAt(_providerIndex);
    HXNotesSidebarDelegate* d = sidebarDelegate();
    if (!d) return;
    d->sidebarContentViewController_willSelectSectionProvider(this, provider);
    if (!d->isCollapsedForSidebarContentViewController(this)) return;
    // A collapsed screen shows one half at a time: the provider's notes come over the sidebar.
    Ref<UXViewController> next = d->sidebarContentViewController_viewControllerForSectionProvider(this, provider);
    if (next && navigationController()) navigationController()->pushViewController_animated(next.get(), UXView::areAnimationsEnabled());
}

void HXNotesSidebarViewController::obRegister(OBRegistry& r) {
    using C = HXNotesSidebarViewController;
    r.protocol("HXNotesSidebarDelegate")
        .required<void(OBObject*, OBObject*)>("sidebarContentViewController:willSelectSectionProvider:")
        .required<bool(OBObject*)>("isCollapsedForSidebarContentViewController:")
        .required<OBObject*(OBObject*, OBObject*)>("sidebarContentViewController:viewControllerForSectionProvider:");
    r.protocol("HXNotesSidebarSizingDelegate").required<GFFloat()>("sidebarCellHeight");
    r.def<C, UXViewController>("HXNotesSidebarViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("UXTableViewDataSource")
        .adopts("UXTableViewDelegate")
        .ivar("providerIndex", &C::_providerIndex)
        .ivar("tableView", &C::_tableView)
        .ivar("searchBar", &C::_searchBar)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .exposed("setProviderIndex:", &C::setProviderIndex)
        .exposed("updateVisibleIndexes", &C::updateVisibleIndexes)
        .exposed("cancelSearch", &C::cancelSearch)
        .exposed("searchText", &C::searchText)
        .exposed("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:heightForRowAtIndexPath:", &C::tableView_heightForRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath);
}
