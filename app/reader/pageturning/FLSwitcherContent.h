#pragma once
// The directory switcher, shown by the reader as the content of ordinal -101:
// a bar with a segmented switch over one of its list pages (contents,
// bookmarks, notes). It keeps the pages as children, shows the selected one
// in its content view and passes `reload` to it. It shares through the page
// shown: the reader's sharing requests go to that page when it is a sharing
// list, and the switch is held while the user picks notes there.

#include "DXAssetSharingConnectionServer.h"
#include "FLSwitcherContentConfiguration.h"

#include "app/reader/shell/content/FLContentViewController.h"
#include "app/reader/shell/content/FLContentViewControllerLayoutDelegate.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/ui/UXSegmentedControl.h"

#include <limits>
#include <vector>


class FLSwitcherContent : public FLContentViewController,
                          public FLContentViewControllerLayoutDelegate,
                          public DXAssetSharingConnectionServer {
public:
    static constexpr int64_t Ordinal = -101;
    static constexpr int64_t NoSelection = std::numeric_limits<int64_t>::max();

    FLSwitcherContent() { setOrdinal(Ordinal); }
    static Ref<FLSwitcherContent> make() { return makeController<FLSwitcherContent>(); }

    FLSwitcherContentConfiguration* contentConfiguration() const { return _contentConfiguration.lock().get(); }
    void setContentConfiguration(OBObject* configuration);
    OBObject* assetSharingConnectionClient() const { return _sharingClient.lock().get(); }
    void setAssetSharingConnectionClient(OBObject* client) { _sharingClient = Weak<OBObject>(client); }

    const std::vector<Ref<UXViewController>>& pages() const noexcept { return _viewControllers; }
    OBArray viewControllers() const;
    // The pages, as children in segment order; a first non-empty list selects the first page.
    void setViewControllers(const OBArray& controllers);
    int64_t selectedIndex() const noexcept { return _selectedIndex; }
    void setSelectedIndex(int64_t index);
    UXViewController* selectedViewController() const;
    void tableSwitchPressed(OBObject* sender);
    // Made on first use (dispatched: a category may mark it).
    UXSegmentedControl* tableSwitch();
    VXToolbar* switcherToolbar() const noexcept { return _switcherToolbar.get(); }
    UXView* contentView() const noexcept { return _contentView.get(); }

    // FLContentViewControllerLayoutDelegate: below the bar, inside the configuration's side insets.
    GFEdgeInsets edgeInsetsForContentViewController(FLContentViewController*) override;
    GFEdgeInsets separatorInsetsForContentViewController(FLContentViewController*) override;

    // DXAssetSharingConnectionServer, through the page shown; a page that does not share offers the book.
    int32_t assetSharingConnectionTypeForClient(OBObject* client) override;
    void beginAssetSharingConnectionWithClient(OBObject* client) override;
    void endAssetSharingConnectionWithClient(OBObject* client) override;
    void assetSharingConnectionClient_performRequest(OBObject* client, int32_t request) override;
    int64_t bookSharingRequestNumberOfSelectedAnnotations(OBObject* client) override;
    Ref<DXAnnotation> bookSharingRequestClient_selectedAnnotationAtIndex(OBObject* client, int64_t index) override;
    int64_t bookSharingRequestNumberOfAnnotations(OBObject* client) override;
    Ref<DXAnnotation> bookSharingRequestClient_annotationAtIndex(OBObject* client, int64_t index) override;

    // The top for the switch's own bar, unspecified for another.
    int64_t positionForBar(OBObject* bar) const;

    static void obRegister(OBRegistry&);

private:
    DXAssetSharingConnectionServer* sharingPage() const;
    uint64_t impl_supportedInterfaceOrientations();
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    // Both configurations look their values up afresh.
    void invalidateConfigurations();
    void impl_loadView();
    UXSegmentedControl* impl_tableSwitch();
    void impl_tableSwitchPressed(OBObject* sender);
    void impl_viewDidLayoutSubviews();
    void impl_reload();
    void impl_themeDidChange();
    Ref<FLLocation> impl_currentLocation();
    void showSelected();
    void layoutTableSwitch();
    void stylizeForTheme();

    Ref<VXToolbar> _switcherToolbar;
    Ref<UXView> _contentView, _tableSwitchContainer;
    Ref<UXSegmentedControl> _tableSwitch;
    std::vector<Ref<UXViewController>> _viewControllers;
    int64_t _selectedIndex = NoSelection;
    Weak<OBObject> _sharingClient;
    Weak<FLSwitcherContentConfiguration> _contentConfiguration;
};
