#pragma once
// The store's page controller. An upsell page marks its web page as one; while
// the store is off screen a failed load reaches the store UI without its
// error, so no alert shows; each finished load goes to the store controller.
// An upsell page's placeholder does not scroll and takes the page's background;
// on a phone an upsell page allows portrait and both landscape orientations.
// Before the release the common core calls Quillrun, the root page of a
// standard section fetches by itself, and takes a tap on its shown tab, only
// for a link from outside. Going off screen takes the page's navigation menu
// down; an upsell page's modal pages are shown by the app's main controller.

#include "platform/frameworks/storeui/VUStorePageViewController.h"

class OBRegistry;

class FLStorePageViewController : public VUStorePageViewController {
public:
    static Ref<FLStorePageViewController> initWithSection(VUSection* section) {
        return makeWithSection<FLStorePageViewController>(section);
    }

    bool isUpsellPage() const noexcept { return _upsellPage; }
    void setUpsellPage(bool upsell) { _upsellPage = upsell; }

    static void obRegister(OBRegistry&);

protected:
    FLStorePageViewController() = default;
    friend class UXViewController;

private:
    void _installUpsellOnFLWebViews();
    void impl_failedWithError(VIStoreURLOperation* operation, OBError* error);
    void impl_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output);
    void impl_storePageFinished(VUStorePageViewController* page, bool success);
    Ref<VUViewController> impl_newPlaceholderViewController();
    void impl_storePageProtocolDidChange();
    bool impl_shouldFetchAutomatically();
    bool isRootOfStandardSection();
    // Before Quillrun, a standard section's root page that no outside link asked for.
    bool waitsForAnOutsideLink();
    void impl_didReselectTab(UXTabBarController* tabBar);
    void impl_viewWillDisappear(bool animated);
    void impl_presentModal(UXViewController* controller, int64_t transition);

    bool _upsellPage = false;
};
