#pragma once
// For the store pages' tests: the shared client controller and a fresh dialog manager installed for a
// test, and both (with the reachability the test pinned) let go again at its end; and a row of a page's
// navigation menu while it shows.
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/net/OBReachability.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPopoverController.h"
#include "platform/ui/UXView.h"

class VUSharedStoreScope {
public:
    explicit VUSharedStoreScope(VUClientApplicationController* client) {
        VUClientApplicationController::setSharedController(client);
        VUDialogManager::setSharedInstance(VUDialogManager::make().get());
    }
    ~VUSharedStoreScope() {
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt);
        VUClientApplicationController::setSharedController(nullptr);
        VUDialogManager::setSharedInstance(nullptr);
    }
    VUSharedStoreScope(const VUSharedStoreScope&) = delete;
    VUSharedStoreScope& operator=(const VUSharedStoreScope&) = delete;
};

// The shown menu's row with the title; null when there is none.
inline UXButton* VUNavigationMenuRow(VUStorePageViewController* page, const std::string& title) {
    UXPopoverController* popover = page->navigationMenuPopover();
    UXView* content = popover && popover->contentViewController() ? popover->contentViewController()->view() : nullptr;
    for (const Ref<UXView>& row : content ? content->subviews() : std::vector<Ref<UXView>>{})
        if (auto* button = dynamic_cast<UXButton*>(row.get()); button && button->titleForState(UXControlStateNormal) == title) return button;
    return nullptr;
}
