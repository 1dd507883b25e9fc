#include "vendord/installs/ApplicationWorkspace.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "vendord/downloads/database/ApplicationHandle.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"

#include <filesystem>

OB_REGISTERS(ApplicationWorkspace);

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kClassName = "ApplicationWorkspace";

// "<download>.app" with the bundle identifier in its Info.plist, in a staging folder of its own
// that the caller removes; empty when it cannot be written.
std::string writePlaceholderBundle(int64_t downloadID, const std::string& bundleID, std::string& stagingFolder) {
    stagingFolder = OBDeviceRoot::hostPath("/var/tmp/com.orivane.vendord/Placeholders/" + std::to_string(downloadID));
    std::string bundle = stagingFolder + "/" + std::to_string(downloadID) + ".app";
    std::error_code error;
    fs::remove_all(stagingFolder, error);
    fs::create_directories(bundle, error);
    if (error) return {};
    OBDictionary info{{"OBBundleIdentifier", bundleID}};
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(info), bundle + "/Info.plist",
                                                                            OBPropertyListBinaryFormat_v1_0, nullptr))
        return {};
    return bundle;
}
// The store's values of the application, from the row of the download the placeholder stands for (the
// purchase's placeholder download): its item, account and store front. Empty without such a row, so a
// placeholder installed again keeps what an earlier install wrote.
OBDictionary storeValuesForDownload(int64_t downloadID) {
    OBDictionary values;
    if (!downloadID) return values;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database());
        if (!row || !row->existsInDatabase()) return;
        OBArray stored = row->getValues_forProperties({"store_item_id", "store_account_id", "store_account_name", "store_front_id"});
        const std::pair<std::string_view, size_t> keys[] = {{PSApplicationStoreItemIdentifierKey, 0},
                                                            {PSApplicationStoreAccountIdentifierKey, 1},
                                                            {PSApplicationStoreAccountNameKey, 2},
                                                            {PSApplicationStoreFrontKey, 3}};
        for (const auto& [key, index] : keys) {
            const OBValue& value = stored[index];
            bool usable = value.isString() ? !value.string().empty() : value.isInteger() && value.longLongValue() != 0;
            if (usable) values.set(std::string(key), value);
        }
    });
    return values;
}

}  // namespace

ApplicationWorkspace::ApplicationWorkspace()
    : _callbackQueue(obDispatchQueueCreate("com.orivane.vendord.ApplicationWorkspace.callback")) {}

ApplicationWorkspace* ApplicationWorkspace::defaultWorkspace() {
    static auto* workspace = new Ref<ApplicationWorkspace>(adopt(new ApplicationWorkspace()));
    return workspace->get();
}

bool ApplicationWorkspace::installPlaceholderForApplicationHandle(const ApplicationHandle* handle) {
    if (!handle || !handle->bundleID() || !PSApplicationRecord::isPlainIdentifier(*handle->bundleID())) {
        VSDebugLog(1, "[%@]: No placeholder for a handle without a usable bundle identifier", kClassName);
        return false;
    }
    const std::string& bundleID = *handle->bundleID();
    if (VSDebugShouldUseGallimartd()) {
        VSDebugLog(2, "[%@] Skipping install placeholder because gallimartd will", kClassName);
        return false;
    }
    if (PSApplicationProxy::applicationProxyForIdentifier(bundleID)) {
        VSDebugLog(2, "[%@]: Keeping installed application for placeholder: %@", kClassName, bundleID);
        return true;
    }
    std::string staging;
    std::string bundle = writePlaceholderBundle(handle->downloadID(), bundleID, staging);
    OBDictionary options{{std::string(PSInstallOptionPackageType), std::string(PSInstallPackageTypePlaceholder)},
                         {std::string(PSInstallOptionInstallType), int64_t(1)},
                         {std::string(PSInstallOptionBundleIdentifier), bundleID}};
    if (OBDictionary store = storeValuesForDownload(handle->downloadID()); !store.empty())
        options.set(std::string(PSInstallOptionStoreValues), std::move(store));
    Ref<OBError> error;
    bool installed = !bundle.empty() && PSApplicationWorkspace::defaultWorkspace()->installApplication_withOptions_error(bundle, options, &error);
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    if (installed)
        VSDebugLog(2, "[%@]: Installed placeholder for download: %lld bundle: %@", kClassName, handle->downloadID(), bundleID);
    else
        VSDebugLog(1, "[%@]: Could not install placeholder for %@: %@", kClassName, bundleID,
                   error ? error->localizedDescription() : std::string());
    return installed;
}

void ApplicationWorkspace::waitForInstallOfDownloadIdentifier_completionBlock(int64_t, std::function<void()> block) {
    if (block) obDispatchAsync(_callbackQueue.get(), std::move(block));
}

void ApplicationWorkspace::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspace, OBObject>("ApplicationWorkspace")
        .classMethod("defaultWorkspace", &ApplicationWorkspace::defaultWorkspace)
        .exposed("installPlaceholderForApplicationHandle:", &ApplicationWorkspace::installPlaceholderForApplicationHandle);
}
