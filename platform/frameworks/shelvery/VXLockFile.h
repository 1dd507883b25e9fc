#pragma once
// An advisory lock on a file, shared between the app's threads and the other
// programs of the device (vendord's manifest writer takes the same one), so
// that no read-modify-write of a books plist interleaves with another.
// Each object opens the file on its own while it holds the lock: two objects
// exclude each other even inside one process. Never blocks.

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;

// The desktop-sync lock's device path.
inline constexpr std::string_view kVXMelodexSyncLockFilePath = "/var/mobile/Media/Books/Sync/MelodexSync.lock";

class VXLockFile : public OBObject {
public:
    // A lock object on the file at a host path (made with its folder on the first try).
    static Ref<VXLockFile> makeWithPath(std::string hostPath);
    // "MelodexSyncLockFilePath": the desktop-sync lock's device path.
    static std::string MelodexSyncLockFilePath() { return std::string(kVXMelodexSyncLockFilePath); }
    // "MelodexSyncLockFile": a new lock object on the desktop-sync lock.
    static Ref<VXLockFile> MelodexSyncLockFile();

    ~VXLockFile() override;

    // "tryLock:": YES exclusive, NO shared; answers whether the lock was taken,
    // at once. An object already holding the lock answers NO.
    bool tryLock(bool exclusive);
    // "unlock": lets go; harmless when nothing is held (after a failed try).
    void unlock();
    bool isLocked() const;
    const std::string& path() const noexcept { return _path; }

    static void obRegister(OBRegistry&);

private:
    explicit VXLockFile(std::string path) : _path(std::move(path)) {}

    std::string _path;
    mutable std::mutex _mutex;
    int _fd = -1;  // open only while held
};
