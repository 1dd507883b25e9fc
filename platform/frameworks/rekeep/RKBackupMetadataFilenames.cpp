#include "platform/frameworks/rekeep/RKBackupMetadataFilenames.h"

const std::set<std::string>& RKBackupMetadataFilenames() {
    static const std::set<std::string> names = {
        "Info.plist",    "Manifest.db",   "Manifest.db-journal", "Manifest.db-shm", "Manifest.db-wal",
        "Manifest.plist", "Manifest.rkdb", "Manifest.rkdx",       "Snapshot",        "Status.plist",
    };
    return names;
}
