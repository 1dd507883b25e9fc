/*
 * Shows one of several child pages at a time beneath a toolbar whose segmented control picks the
 * page. A press on the control ends in setSelectedIndex, which takes the old page's view out and
 * calls showSelected to put in the new one; layout passes call showSelected again to refresh
 * frames and insets. The selected index ties everything together: it indexes both the page list
 * and the segments, so the two must keep the same order. Sizes come from a weakly held
 * configuration, with built-in defaults at most places that read it. Asset sharing calls are
 * forwarded to the selected page if that page can serve them.
 */
#include "FLSwitcherContent.h"

#include "FLSwitcherContentContainerView.h"

#include "DXAssetSharingConnectionClient.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXSegmentedControl.h"

#include <algorithm>

OB_REGISTERS(FLSwitcherContent);

// Held weakly, so the caller must keep the configuration alive. An object of another type is
// stored as null, which puts the default sizes back in use. If the view is loaded, the layout
// request makes viewDidLayoutSubviews read the new values.
void FLSwitcherContent::setContentConfiguration(OBObject* configuration) {
    _contentConfiguration = Weak<FLSwitcherContentConfiguration>(dynamic_cast<FLSwitcherContentConfiguration*>(configuration));
    if (isViewLoaded()) view()->setNeedsLayout();
}

OBArray FLSwitcherContent::viewControllers() const {
    OBArray out;
    for (const Ref<UXViewController>& page : _viewControllers) out.push_back(OBValue(Ref<OBObject>(page)));
    return out;
}

// Entries that are not view controllers are dropped, so the stored list can be shorter than the
// one passed in, and indexes refer to the stored list.
void FLSwitcherContent::setViewControllers(const OBArray& controllers) {
    std::vector<Ref<UXViewController>> pages;
    for (const OBValue& value : controllers)
        if (auto* page = dynamic_cast<UXViewController*>(value.object().get())) pages.emplace_back(page);
    // The same pages in the same order change nothing, which keeps the existing switch and avoids
    // detaching and re-adding the page on screen.
    if (pages == _viewControllers) return;
    for (const Ref<UXViewController>& old : _viewControllers) {
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    }
    _viewControllers = std::move(pages);
    for (const Ref<UXViewController>& page : _viewControllers) addChildViewController(page.get());
    // The segment titles are gathered only when the switch is built, so it is dropped here and
    // tableSwitch() builds one for the new pages.
    _tableSwitch = nullptr;
    if (_tableSwitchContainer) {
        // Loops over a copy of the subview list, because removeFromSuperview changes the original
        // during the loop.
        for (const Ref<UXView>& sub : std::vector<Ref<UXView>>(_tableSwitchContainer->subviews())) sub->removeFromSuperview();
        _tableSwitchContainer->addSubview(tableSwitch());
    }
    // An index that still fits is kept even though it may now mean another page: with index 1 and
    // three new pages it stays 1, with index 2 and two new pages it becomes 0. A first non-empty
    // list selects page 0.
    if (_viewControllers.empty()) _selectedIndex = NoSelection;
    else if (_selectedIndex == NoSelection || _selectedIndex >= int64_t(_viewControllers.size())) _selectedIndex = 0;
    if (isViewLoaded()) showSelected();
}

UXViewController* FLSwitcherContent::selectedViewController() const {
    return _selectedIndex >= 0 && _selectedIndex < int64_t(_viewControllers.size()) ? _viewControllers[size_t(_selectedIndex)].get()
                                                                                    : nullptr;
}

// Out-of-range and unchanged indexes are ignored, so this cannot clear a selection; only an empty
// page list does that.
void FLSwitcherContent::setSelectedIndex(int64_t index) {
    if (index == _selectedIndex || index < 0 || index >= int64_t(_viewControllers.size())) return;
    // Must run before _selectedIndex changes, since selectedViewController() looks the old page up
    // through it. The begin and end calls bracket the removal so the old page gets its
    // disappearance callbacks.
    if (UXViewController* old = selectedViewController(); old && _contentView && old->isViewLoaded()) {
        old->beginAppearanceTransition_animated(false, false);
        old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    _selectedIndex = index;
    if (_tableSwitch) _tableSwitch->setSelectedSegmentIndex(index);
    showSelected();
}

// Goes through the selector instead of calling impl_tableSwitchPressed directly, so the
// implementation registered for the object's class is the one that runs.
void FLSwitcherContent::tableSwitchPressed(OBObject* sender) {
    static const OBSel sel = obSel("tableSwitchPressed:");
    obSend<void>(this, sel, sender);
}

void FLSwitcherContent::impl_tableSwitchPressed(OBObject*) {
    if (_tableSwitch) setSelectedIndex(_tableSwitch->selectedSegmentIndex());
}

UXSegmentedControl* FLSwitcherContent::tableSwitch() {
    static const OBSel sel = obSel("_tableSwitch");
    return obSend<UXSegmentedControl*>(this, sel);
}

// Builds the switch on first use and returns the same one until setViewControllers drops it.
UXSegmentedControl* FLSwitcherContent::impl_tableSwitch() {
    if (_tableSwitch) return _tableSwitch.get();
    std::vector<OBValue> titles;
    static const OBSel titleSel = obSel("title");
    // A page without a title still adds an empty entry. Skipping it would shift later segments,
    // and the pressed segment would no longer match the page index.
    for (const Ref<UXViewController>& page : _viewControllers)
        titles.push_back(obRespondsToSelector(page.get(), titleSel) ? obSendBoxed(page.get(), titleSel) : OBValue(std::string()));
    _tableSwitch = UXSegmentedControl::makeWithItems(titles);
    _tableSwitch->addTarget_action_forControlEvents(this, OB_SEL("tableSwitchPressed:"), UXControlEventValueChanged);
    if (_selectedIndex != NoSelection) _tableSwitch->setSelectedSegmentIndex(_selectedIndex);
    return _tableSwitch.get();
}

void FLSwitcherContent::impl_loadView() {
    Ref<UXView> container = UXView::makeWithFrame<FLSwitcherContentContainerView>({{0, 0}, {320, 480}});
    container->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _contentView = UXView::makeWithFrame<UXView>(GFRectZero);
    _contentView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _contentView->setClipsToBounds(true);
    // Added before the toolbar so that the toolbar is drawn over it. The content view fills the
    // whole container, and pages rely on insets to keep their content clear of the bar.
    container->addSubview(_contentView.get());
    _switcherToolbar = UXView::makeWithFrame<VXToolbar>(container->bounds());
    _switcherToolbar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleBottomMargin);
    _switcherToolbar->setDelegate(this);
    container->addSubview(_switcherToolbar.get());
    FLSwitcherContentConfiguration* c = contentConfiguration();
    _tableSwitchContainer = UXView::makeWithFrame<UXView>({{0, 0}, {c ? c->switchWidth() : 288, c ? c->switchHeight() : 28}});
    _tableSwitchContainer->addSubview(tableSwitch());
    _switcherToolbar->setLeftItems_rightItems_titleView_animated({}, {}, _tableSwitchContainer, false);
    layoutTableSwitch();
    // Has to come before stylizeForTheme, which returns early while no view is loaded.
    setView(container.get());
    stylizeForTheme();
    showSelected();
    setContentLoaded(true);
}

// Changes only the container's height, leaving its origin and width alone. Without a configuration
// the frames set earlier stay as they are.
void FLSwitcherContent::layoutTableSwitch() {
    FLSwitcherContentConfiguration* c = contentConfiguration();
    if (!_tableSwitchContainer || !c) return;
    GFRect frame = _tableSwitchContainer->frame();
    frame.size.height = c->containerHeight();
    _tableSwitchContainer->setFrame(frame);
    if (_tableSwitch) _tableSwitch->setFrame({{0, c->switchYOffset()}, {c->switchWidth(), c->switchHeight()}});
}

void FLSwitcherContent::impl_viewDidLayoutSubviews() {
    const GFRect bounds = view()->bounds();
    FLSwitcherContentConfiguration* c = contentConfiguration();
    const double barHeight = c ? c->containerHeight() : 44;
    // The toolbar is framed first because showSelected, at the end of this pass, derives the
    // page's top inset from the toolbar's frame.
    _switcherToolbar->setFrame({{bounds.origin.x, 0}, {bounds.size.width, barHeight}});
    _contentView->setFrame(bounds);
    layoutTableSwitch();
    showSelected();
}

// Safe to repeat: it runs on load, on selection and after each layout pass. It does nothing until
// there is both a selected page and a content view.
void FLSwitcherContent::showSelected() {
    UXViewController* page = selectedViewController();
    if (!page || !_contentView) return;
    if (auto* list = dynamic_cast<FLContentViewController*>(page)) {
        list->setLayoutDelegate(this);
        list->setContentInsets(edgeInsetsForContentViewController(list));
    }
    // Separate from the list insets above: whichever page answers this selector gets the bar
    // height as its top inset, with no side insets. A page can receive both.
    static const OBSel centering = obSel("setCenteringInsets:");
    if (obRespondsToSelector(page, centering))
        obSend<void>(page, centering, GFEdgeInsets{_switcherToolbar ? _switcherToolbar->frame().size.height : 0, 0, 0, 0});
    page->view()->setFrame(_contentView->bounds());
    // A page already in place is only moved to the front. Sending it through the other branch
    // would repeat its appearance callbacks on every layout pass.
    if (page->view()->superview() == _contentView.get()) {
        _contentView->addSubview(page->view());
    } else {
        page->beginAppearanceTransition_animated(true, false);
        _contentView->addSubview(page->view());
        page->endAppearanceTransition();
    }
    // The connection type depends on the page shown, so the client is told again here. This also
    // happens on plain layout passes, so the client can receive the same type repeatedly.
    Ref<OBObject> client = _sharingClient.lock();
    if (auto* c = dynamic_cast<DXAssetSharingConnectionClient*>(client.get()))
        c->assetSharingConnectionServer_didChangeConnectionType(this, assetSharingConnectionTypeForClient(client.get()));
}

uint64_t FLSwitcherContent::impl_supportedInterfaceOrientations() {
    // Only what every list supports.
    uint64_t mask = UXInterfaceOrientationMaskAll;
    // Each page can only remove orientations: masks 0110 and 0010 leave 0010. With no pages the
    // full mask remains.
    for (const Ref<UXViewController>& page : _viewControllers) mask &= page->supportedInterfaceOrientations();
    return mask;
}

// The null check matters before loadView, when the toolbar is null too and a null bar would
// otherwise compare equal to it.
int64_t FLSwitcherContent::positionForBar(OBObject* bar) const {
    return bar && bar == static_cast<OBObject*>(_switcherToolbar.get()) ? 2 : 0;
}

// The inherited configuration is invalidated only if it answers the selector; the content
// configuration is called directly. Both trait and size changes come here after the superclass has
// handled them.
void FLSwitcherContent::invalidateConfigurations() {
    static const OBSel invalidate = obSel("invalidate");
    if (OBObject* layout = configuration(); layout && obRespondsToSelector(layout, invalidate)) obSend<void>(layout, invalidate);
    if (FLSwitcherContentConfiguration* c = contentConfiguration()) c->invalidate();
}

void FLSwitcherContent::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    invalidateConfigurations();
}

void FLSwitcherContent::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    invalidateConfigurations();
}

// --- Sharing, through the page shown ----------------------------------------------------------------

DXAssetSharingConnectionServer* FLSwitcherContent::sharingPage() const {
    return dynamic_cast<DXAssetSharingConnectionServer*>(selectedViewController());
}

int32_t FLSwitcherContent::assetSharingConnectionTypeForClient(OBObject* client) {
    DXAssetSharingConnectionServer* page = sharingPage();
    return page ? page->assetSharingConnectionTypeForClient(client) : DXAssetSharingConnectionTypeBook;
}

// The serving page is not remembered: later calls, including the end call, go to whichever page is
// selected then. Disabling the switch keeps the user from changing that page midway. Without a
// serving page the switch stays enabled.
void FLSwitcherContent::beginAssetSharingConnectionWithClient(OBObject* client) {
    DXAssetSharingConnectionServer* page = sharingPage();
    if (!page) return;
    // The user cannot switch lists while picking notes in one.
    if (UXSegmentedControl* control = tableSwitch()) control->setEnabled(false);
    page->beginAssetSharingConnectionWithClient(client);
}

// The switch is enabled again even if no page can take the end call, so the user is not left with
// a dead control.
void FLSwitcherContent::endAssetSharingConnectionWithClient(OBObject* client) {
    if (UXSegmentedControl* control = tableSwitch()) control->setEnabled(true);
    if (DXAssetSharingConnectionServer* page = sharingPage()) page->endAssetSharingConnectionWithClient(client);
}

void FLSwitcherContent::assetSharingConnectionClient_performRequest(OBObject* client, int32_t request) {
    if (DXAssetSharingConnectionServer* page = sharingPage()) page->assetSharingConnectionClient_performRequest(client, request);
}

// A count of 0 without a serving page means a client that loops up to the count never asks for an
// annotation; the lookups by index return null in that case.
int64_t FLSwitcherContent::bookSharingRequestNumberOfSelectedAnnotations(OBObject* client) {
    DXAssetSharingConnectionServer* page = sharingPage();
    return page ? page->bookSharingRequestNumberOfSelectedAnnotations(client) : 0;
}

Ref<DXAnnotation> FLSwitcherContent::bookSharingRequestClient_selectedAnnotationAtIndex(OBObject* client, int64_t index) {
    DXAssetSharingConnectionServer* page = sharingPage();
    return page ? page->bookSharingRequestClient_selectedAnnotationAtIndex(client, index) : nullptr;
}

int64_t FLSwitcherContent::bookSharingRequestNumberOfAnnotations(OBObject* client) {
    DXAssetSharingConnectionServer* page = sharingPage();
    return page ? page->bookSharingRequestNumberOfAnnotations(client) : 0;
}

Ref<DXAnnotation> FLSwitcherContent::bookSharingRequestClient_annotationAtIndex(OBObject* client, int64_t index) {
    DXAssetSharingConnectionServer* page = sharingPage();
    return page ? page->bookSharingRequestClient_annotationAtIndex(client, index) : nullptr;
}

// Only the selected page reloads, and only if it answers the selector; the other pages are left as
// they are.
void FLSwitcherContent::impl_reload() {
    static const OBSel reloadSel = obSel("reload");
    if (UXViewController* page = selectedViewController(); page && obRespondsToSelector(page, reloadSel))
        obSend<void>(page, reloadSel);
}

void FLSwitcherContent::impl_themeDidChange() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("vx_themeDidChange"));
    // Pages that are not on screen get the theme too, so they already have it when selected later.
    for (const Ref<UXViewController>& page : _viewControllers)
        obSend<void>(page.get(), OB_SEL("setTheme:"), theme());
    stylizeForTheme();
}

void FLSwitcherContent::stylizeForTheme() {
    if (!isViewLoaded() || !theme() || !_contentView) return;
    _contentView->setBackgroundColor(theme()->contentBackgroundColor().get());
    _switcherToolbar->setBarTintColor(theme()->contentBackgroundColor());
}

Ref<FLLocation> FLSwitcherContent::impl_currentLocation() { return FLLocation::makeWithOrdinal(Ordinal); }

// Every list gets the same insets, as the argument is not used. With no configuration and a
// 44-high bar at y 0, the result is top 44, left 16, bottom 0, right 16.
GFEdgeInsets FLSwitcherContent::edgeInsetsForContentViewController(FLContentViewController*) {
    FLSwitcherContentConfiguration* c = contentConfiguration();
    const double top = _switcherToolbar ? _switcherToolbar->frame().origin.y + _switcherToolbar->frame().size.height : 0;
    return {top, c ? c->leftInset() : 16, 0, c ? c->rightInset() : 16};
}

GFEdgeInsets FLSwitcherContent::separatorInsetsForContentViewController(FLContentViewController*) {
    FLSwitcherContentConfiguration* c = contentConfiguration();
    return {0, c ? c->leftSeparatorInset() : 16, 0, c ? c->rightSeparatorInset() : 16};
}

// Binds selector names to the C++ methods. The strings must match those sent elsewhere, such as
// "tableSwitchPressed:" for the control's action and "_tableSwitch" for the lazy getter.
void FLSwitcherContent::obRegister(OBRegistry& r) {
    using C = FLSwitcherContent;
    DXAdoptAssetSharingConnectionServer(r.def<C, FLContentViewController>("FLSwitcherContent")
        .adopts("FLContentViewControllerLayoutDelegate")
        .ivar("_contentView", &C::_contentView)
        .ivar("_switcherToolbar", &C::_switcherToolbar)
        .ivar("_tableSwitch", &C::_tableSwitch)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("reload", &C::impl_reload)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .exposed("positionForBar:", &C::positionForBar)
        .property("layoutDirection", &C::layoutDirection, &C::setLayoutDirection)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .exposed("setContentConfiguration:", &C::setContentConfiguration)
        .exposed("contentConfiguration", &C::contentConfiguration)
        .property("assetSharingConnectionClient", &C::assetSharingConnectionClient, &C::setAssetSharingConnectionClient)
        .property("viewControllers", &C::viewControllers, &C::setViewControllers)
        .property("selectedIndex", &C::selectedIndex, &C::setSelectedIndex)
        .exposed("selectedViewController", &C::selectedViewController)
        .dispatched("tableSwitchPressed:", &C::impl_tableSwitchPressed)
        .dispatched("_tableSwitch", &C::impl_tableSwitch)
        .exposed("edgeInsetsForContentViewController:", &C::edgeInsetsForContentViewController)
        .exposed("separatorInsetsForContentViewController:", &C::separatorInsetsForContentViewController));
    r.protocol("DXAssetSharingConnectionServer")
        .required<int32_t(OBObject*)>("assetSharingConnectionTypeForClient:")
        .required<void(OBObject*)>("beginAssetSharingConnectionWithClient:")
        .required<void(OBObject*)>("endAssetSharingConnectionWithClient:")
        .required<void(OBObject*, int32_t)>("assetSharingConnectionClient:performRequest:")
        .required<int64_t(OBObject*)>("bookSharingRequestNumberOfSelectedAnnotations:")
        .required<Ref<DXAnnotation>(OBObject*, int64_t)>("bookSharingRequestClient:selectedAnnotationAtIndex:")
        .required<int64_t(OBObject*)>("bookSharingRequestNumberOfAnnotations:")
        .required<Ref<DXAnnotation>(OBObject*, int64_t)>("bookSharingRequestClient:annotationAtIndex:");
    r.protocol("DXAssetSharingConnectionClient")
        .required<void(OBObject*, int64_t)>("assetSharingConnectionServer:didChangeSelectedAnnotationsCount:")
        .required<void(OBObject*, int32_t)>("assetSharingConnectionServer:didChangeConnectionType:");
}
