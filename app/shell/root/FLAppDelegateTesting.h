#pragma once
// For the application delegate's tests: a textbook reader double, which a provider class of the test's
// gives out, claiming one extension of its own; the cloud sync requests the delegate makes; a Skyvault
// account signed in on a temporary root; a test of a launched delegate over it.

#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/shell/root/FLAppDelegate.h"
#include "app/shell/root/FLApplication.h"
#include "app/shell/root/FLMainViewController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/net/OBReachability.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/ui/UXTesting.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace appdelegatetest {

// The app's Skyvault device under the root, with the account "reader" and a primary store account signed in.
inline bool signInToSkyvault(const std::string& rootPath) {
    setenv("VYN_SKYVAULT", (rootPath + "/cloud").c_str(), 1);
    PSSkyvaultDevice::defaultDevice()->setApplicationIdentifier("com.orivane.folians");
    PSSkyvaultSyncEngine::sharedEngine()->device()->setApplicationIdentifier("com.orivane.folians");
    if (!PSSkyvaultDevice::defaultDevice()->setAccount(std::string("reader"))) return false;
    Ref<PSAccount> account = PSAccount::make("A1", std::string(PSAccountTypeOrivane), "Pat");
    account->setPrimary(true);
    return PSAccountStore::defaultStore()->saveAccount(account, nullptr);
}

struct TTextbookPlugin : OBObject, DXPlugin {
    explicit TTextbookPlugin(std::string extension) : extension(std::move(extension)) {}
    std::string associatedAssetType() override { return extension; }
    std::vector<std::string> supportedFileExtensions() override { return {extension}; }
    std::vector<std::string> supportedUrlSchemes() override { return {}; }
    Ref<OBObject> helperForURL_withOptions(OBURL*, const OBDictionary&) override { return nullptr; }
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary&) override { return nullptr; }
    Ref<OBObject> sharedAnnotationProvider() override { return provider; }
    void setSharedAnnotationProvider(Ref<OBObject> p) override { provider = std::move(p); }

    static Ref<TTextbookPlugin> make(std::string extension) {
        static const bool registered = [] {
            OBRegistry::shared()
                .def<TTextbookPlugin, OBObject>("TTextbookPlugin")
                .adopts("DXPlugin")
                .exposed("associatedAssetType", &TTextbookPlugin::associatedAssetType)
                .exposed("supportedFileExtensions", &TTextbookPlugin::supportedFileExtensions)
                .exposed("supportedUrlSchemes", &TTextbookPlugin::supportedUrlSchemes)
                .exposed("helperForURL:withOptions:", &TTextbookPlugin::helperForURL_withOptions)
                .exposed("proofingHelperForMetadata:", &TTextbookPlugin::proofingHelperForMetadata)
                .exposed("sharedAnnotationProvider", &TTextbookPlugin::sharedAnnotationProvider)
                .exposed("setSharedAnnotationProvider:", &TTextbookPlugin::setSharedAnnotationProvider);
            return true;
        }();
        (void)registered;
        return adopt(new TTextbookPlugin(std::move(extension)));
    }

    std::string extension;
    Ref<OBObject> provider;
};

// The delegate launched as the application main launches it; what the launch left is let go after the test.
class LaunchingDelegateTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // An earlier test's application may still be the reader engine's: this test's launch is the shared one.
        DXAssetEngine::setAppInfoMgr(nullptr);
        DXAssetEngine::setStoreMgr(nullptr);
        OBTestPump::drain();
    }
    void TearDown() override {
        // A launch left waiting (behind a welcome) still has its root answering the store pages' centre.
        if (delegate)
            if (auto* main = dynamic_cast<FLMainViewController*>(delegate->mainViewController().get())) main->invalidate();
        if (delegate) delegate->_cleanup();
        DXAssetEngine::setAppInfoMgr(nullptr);
        DXAssetEngine::setStoreMgr(nullptr);
        app = nullptr;
        delegate = nullptr;
        FLLibrary::setDefaultLibrary(nullptr);
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt);
        UXToolkitTest::TearDown();
    }
    void launch() {
        app = FLApplication::make();
        delegate = FLAppDelegate::make();
        app->setDelegate(delegate.get());
        app->launchWithOptions({});
    }

    Ref<FLApplication> app;
    Ref<FLAppDelegate> delegate;
};

// The same over a signed-in Skyvault account and notices kept inside the process; the reachability as the
// test pins it.
class LaunchedDelegateTest : public LaunchingDelegateTest {
protected:
    void SetUp() override {
        LaunchingDelegateTest::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
        ASSERT_TRUE(signInToSkyvault(root.path()));
    }
    void TearDown() override {
        LaunchingDelegateTest::TearDown();
        unsetenv("VYN_SKYVAULT");
    }
};

// The cloud sync manager's pushes ("set") and fetches ("get") as asked by name, recorded in place of
// being made, for as long as it lives.
class SyncRequests {
public:
    SyncRequests() {
        record() = &asked;
        OBClass* manager = obClassOf<FLCloudSyncManager>();
        _set = manager->replaceMethod(obSel("setAll"), obImpFromClosure<void(OBObject*)>([](OBObject*) { record()->push_back("set"); }));
        _get = manager->replaceMethod(obSel("getAll"), obImpFromClosure<void(OBObject*)>([](OBObject*) { record()->push_back("get"); }));
    }
    ~SyncRequests() {
        OBClass* manager = obClassOf<FLCloudSyncManager>();
        manager->replaceMethod(obSel("setAll"), _set);
        manager->replaceMethod(obSel("getAll"), _get);
        record() = nullptr;
    }
    std::vector<std::string> asked;

private:
    static std::vector<std::string>*& record() {
        static std::vector<std::string>* current = nullptr;
        return current;
    }
    OBAssertionCapture _replacing;  // exposed methods replaced: the delegate asks by name
    const OBImp* _set;
    const OBImp* _get;
};

}  // namespace appdelegatetest
