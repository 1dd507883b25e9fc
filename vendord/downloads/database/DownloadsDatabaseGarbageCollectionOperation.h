#pragma once
// The daily clean-up of what downloads leave behind: the folders under the
// downloads root of downloads that are gone, over or failed long ago, and the
// wake-on-finish persistent managers of applications no longer on the device.
// The date of the last whole run is kept in the store's preferences.

#include "platform/frameworks/storefw/VIOperation.h"

#include <string_view>

class OBRegistry;

// The store's preferences domain.
inline constexpr std::string_view kVSUserDefaultsIdentifier = "com.orivane.vendord";
inline constexpr std::string_view DownloadsScratchGarbageCollectionTimeKey = "DownloadsScratchGarbageCollectionTime";

class DownloadsDatabaseGarbageCollectionOperation : public VIOperation {
public:
    static Ref<DownloadsDatabaseGarbageCollectionOperation> make() { return adopt(new DownloadsDatabaseGarbageCollectionOperation()); }
    static constexpr double garbageCollectionInterval = 86400;
    static constexpr double staleFailedDirectoryAge = 1814400;
    // True when no run is recorded, or the last lies more than a day back.
    static bool garbageCollectionTimerIsExpired();

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    DownloadsDatabaseGarbageCollectionOperation() = default;
    void _garbageCollectWorkingDirectory();
    void _garbageCollectPersistentManagers();
};
