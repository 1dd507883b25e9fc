#pragma once
// For the shell root's tests: the root tab controller made by the real store application controller over
// the presenting tests' library (a temporary store, the EPUB plug-in, unpacked books), with tabs for the
// library screen and store pages, shown in a window.

#include "app/library/screen/FLLibraryViewController.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/presenting/FLPresentingTesting.h"
#include "app/shell/root/FLMainFlowController.h"
#include "app/shell/root/FLMainViewController.h"
#include "app/store/FLVKClientContext.h"
#include "app/store/FLVKUIApplicationController.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarItem.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/ui/UXScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace roottest {

struct Opened {
    int calls = 0;
    bool opened = false;
};

class RootTest : public presentingtest::PresentingTest {
protected:
    // The root listens to device-management changes: kept inside the test, no hub for the temporary root.
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        PresentingTest::SetUp();
    }
    Ref<FLVKUIApplicationController> app;
    Ref<FLMainViewController> main;

    // The application controller and its root tab controller, prepared, in a window the screen's size.
    void makeRoot() {
        app = FLVKUIApplicationController::initWithClientContextClass(obClassOf<FLVKClientContext>());
        ASSERT_TRUE(app);
        main = Ref<FLMainViewController>(dynamic_cast<FLMainViewController*>(app->rootViewController()));
        ASSERT_TRUE(main) << "the store makes the app's root tab controller";
        auto* context = dynamic_cast<FLVKClientContext*>(app->clientContext());
        main->prepareWithApplicationController_tabBarQuery(app.get(), context ? context->tabBarQuery() : nullptr);
    }
    void showRoot(GFSize size = UXScreen::mainScreen()->bounds().size) {
        window = makeVisibleWindow(size);
        window->setRootViewController(main.get());
        window->layoutIfNeeded();
        OBTestPump::runFor(0.05);
    }
    // Tabs of these identifiers; the library tab's stack starts at a library screen.
    void setTabs(const std::vector<std::string>& ids) {
        std::vector<Ref<VKUITabBarItem>> items;
        for (const std::string& id : ids) items.push_back(VKUITabBarItem::initWithTabIdentifier(id));
        app->setTabBarItems(items);
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == "library") {
                auto* nav = dynamic_cast<UXNavigationController*>(main->viewControllers()[i].get());
                ASSERT_TRUE(nav);
                nav->setViewControllers({FLLibraryViewController::initWithTabBarItem(items[i]->underlyingTabBarItem())});
            }
    }
    UXNavigationController* tab(const std::string& id) {
        return dynamic_cast<UXNavigationController*>(main->mainFlowController_viewControllerForTabWithIdentifier(nullptr, id));
    }
    FLLibraryViewController* screen() { return dynamic_cast<FLLibraryViewController*>(tab("library")->viewControllers().front().get()); }
    std::vector<std::string> booksOn(const std::string& id) {
        std::vector<std::string> ids;
        for (const Ref<UXViewController>& c : tab(id)->viewControllers())
            if (auto* p = dynamic_cast<FLAssetPresentingViewController*>(c.get())) ids.push_back(p->assetPresenterAssetID());
        return ids;
    }
    // Opens through the book flow, on the selected tab, and lets the book settle.
    std::shared_ptr<Opened> openBook(const std::string& id) {
        auto answer = std::make_shared<Opened>();
        Ref<BCTransaction> transaction = BCTransaction::makeWithName_info_queue("showAsset", OBValue(), Ref<OBDispatchQueue>(obDispatchGetMainQueue()));
        main->bookFlowController()->showAssetWithTransaction_assetID_location_options_completion(
            transaction, id, nullptr, {}, [answer](bool opened, Ref<OBError>, Ref<OBObject>) {
                ++answer->calls;
                answer->opened = opened;
            });
        settle(answer);
        return answer;
    }
    // Runs the clock on in small steps (the transitions animate on it) until the condition holds.
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 5) {
        for (double t = 0; t < seconds && !done(); t += 0.05) OBTestPump::runFor(0.05);
        return done();
    }
    void settle(const std::shared_ptr<Opened>& answer) {
        for (int i = 0; i < 600 && answer->calls == 0; ++i) OBTestPump::runFor(0.05);
        EXPECT_GT(answer->calls, 0);
        OBTestPump::runFor(2);
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        if (main) main->invalidate();
        main = nullptr;
        app = nullptr;
        PresentingTest::TearDown();
    }
};

}  // namespace roottest
