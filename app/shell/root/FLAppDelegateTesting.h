#pragma once
// For the application delegate's tests: a textbook reader double, which a provider class of the test's
// gives out, claiming one extension of its own, and the cloud sync requests the delegate makes.

#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/reader/registry/DXPlugin.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRuntime.h"

#include <string>
#include <vector>

namespace appdelegatetest {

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
