#pragma once
// For the store pages' tests: the loopback store, a library on the test's device root and the store
// controller over it installed as the store UI's shared controller, with a network; and a page shown
// in a window as the root of a store navigation controller.

#include "FLStoreController.h"
#include "FLStoreFixtureProcess.h"
#include "FLStoreTesting.h"
#include "FLWebViewController.h"

#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storeui/VUNavigationController.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/storeui/VUStoreTesting.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/net/OBReachability.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/view/UXWebView.h"

#include <gtest/gtest.h>
#include <memory>

namespace fltest {

class StorePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.isRunning());
        controller = FLStoreController::initWithClientIdentifier_library_downloadQueueManager_downloadController(
            std::string(FLStoreControllerClientIdentifier), books.provider.get(), nullptr, nullptr);
        shared = std::make_unique<VUSharedStoreScope>(controller.get());
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
        ASSERT_TRUE(OBTestPump::runUntil([] { return VINetworkObserver::sharedObserver()->networkType() != 0; }));
    }
    void TearDown() override {
        for (auto& w : UXWindow::windows()) w->setHidden(true);
        shared.reset();
        controller = nullptr;
    }
    Ref<VUSection> productSection(const std::string& id) { return sectionAt("/store/product-page?id=" + id); }
    Ref<VUSection> sectionAt(const std::string& path) {
        Ref<VUSection> section = VUSection::make("featured");
        section->setURLString(store.URLString(path));
        return section;
    }
    // Loads the page and waits for its load to end.
    void load(VUStorePageViewController* page) {
        page->view()->setFrame({{0, 0}, {320, 480}});
        page->reloadData();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return loaded(page); }, 30));
    }
    static bool loaded(VUStorePageViewController* page) {
        auto* web = dynamic_cast<FLWebViewController*>(page->activeChildViewController());
        return page->hasFetched() && !page->isLoading() && (!web || !web->webView() || !web->webView()->isLoading());
    }
    // The page as the root of a store navigation controller in a visible window; it fetches as it appears.
    Ref<VUNavigationController> show(VUStorePageViewController* page, GFSize size = {768, 1024}) {
        Ref<VUNavigationController> navigation = VUNavigationController::initWithSection_rootViewController(page->section(), page);
        window = UXWindow::make({{0, 0}, size});
        window->setRootViewController(navigation.get());
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return loaded(page); }, 30));
        return navigation;
    }

    OBTemporaryDeviceRoot root;
    StoreFixtureProcess store;
    StoreLibrary books{root, {}};
    Ref<FLStoreController> controller;
    std::unique_ptr<VUSharedStoreScope> shared;
    Ref<UXWindow> window;
};

}  // namespace fltest
