#pragma once
// Shared by the cloud sources' tests: a device root signed in to Skyvault and opted in,
// a second root as another device of the account (through the real vyn-skyvaultctl), a
// library over a source, and the download statuses the sources post.

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fltest {

struct CloudDevice {
    CloudDevice() {
        setenv("VYN_SKYVAULT", (root.path() + "/cloud").c_str(), 1);
        device = PSSkyvaultDevice::defaultDevice();
        device->setApplicationIdentifier("com.orivane.folians");
        EXPECT_TRUE(device->setAccount(std::string("reader")));
        // The engine steps only when a test says so.
        device->updateAccountSettings({{std::string(PSSkyvaultPaceKey), 3600}});
        EXPECT_EQ(ctl(other.path(), "account reader"), 0);
        books = VXUbiquityStatusMonitor::make();
        books->updateWithOptedIn(true);
        EXPECT_TRUE(books->isUbiquityEnabled());
        documents = device->documentsPath(PSSkyvaultBooksContainerIdentifier);
        PSSkyvaultFiles::makeFolders(documents);
    }
    ~CloudDevice() { unsetenv("VYN_SKYVAULT"); }

    static int ctl(const std::string& rootPath, const std::string& words) {
        const std::string command = "VYN_ROOT='" + rootPath + "' " + std::string(VYN_BINARY_DIR) + "/bin/vyn-skyvaultctl " + words;
        return std::system(command.c_str());
    }
    static void writeFile(const std::string& path, const std::string& bytes,
                          const std::vector<std::pair<std::string, std::string>>& attributes) {
        std::ofstream(path, std::ios::binary) << bytes;
        for (const auto& [name, value] : attributes)
            EXPECT_TRUE(OBFileManager::defaultManager()->setExtendedAttribute(path, name, OBData::fromString(value)));
    }
    // A file another device of the account put into a container; one step of this device's
    // engine makes its placeholder here.
    void putFromOtherDevice(const std::string& container, const std::string& name, const std::string& bytes,
                            const std::vector<std::pair<std::string, std::string>>& attributes) {
        const std::string path = other.path() + "/" + name;
        writeFile(path, bytes, attributes);
        ASSERT_EQ(ctl(other.path(), "put " + container + " '" + path + "'"), 0);
        PSSkyvaultSyncEngine::sharedEngine()->tick();
    }
    void step(int times = 1) {
        for (int i = 0; i < times; ++i) PSSkyvaultSyncEngine::sharedEngine()->tick();
    }

    OBManualClockScope clock;
    OBTemporaryDeviceRoot other;  // the other device
    OBTemporaryDeviceRoot root;   // this device, the process's root from here on
    Ref<PSSkyvaultDevice> device;
    Ref<VXUbiquityStatusMonitor> books;
    std::string documents;
};

// The statuses posted with an object, as (asset ID, state).
class StatusRecorder {
public:
    explicit StatusRecorder(OBObject* object) {
        _observation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLLibraryDownloadStatusNotification, object, nullptr, [this](OBNotification* n) {
                std::lock_guard hold(_lock);
                for (const OBValue& s : n->userInfo()[FLLibraryDownloadStatusKey].array())
                    if (auto status = s.objectAs<FLLibraryDownloadStatus>()) _seen.emplace_back(status->assetID(), status->state());
            });
    }
    ~StatusRecorder() { OBNotificationCenter::defaultCenter()->removeObserver(_observation.get()); }
    std::vector<std::pair<std::string, int64_t>> seen() {
        std::lock_guard hold(_lock);
        return _seen;
    }
    size_t count(const std::string& id, int64_t state) {
        size_t n = 0;
        for (const auto& s : seen()) n += s.first == id && s.second == state;
        return n;
    }

private:
    Ref<OBObject> _observation;
    std::mutex _lock;
    std::vector<std::pair<std::string, int64_t>> _seen;
};

// A library over the sources, loaded once.
inline Ref<FLLibrary> loadedLibrary(const std::string& storePath, const std::vector<Ref<OBObject>>& sources) {
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(storePath);
    library->sortAndInitializeDataSources(sources);
    bool loaded = false;
    library->reloadWithCompletion([&] { loaded = true; });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return loaded && !library->isProcessing(); }));
    return library;
}

}  // namespace fltest
