#pragma once
// The store's key-value database and cookies through a run: a backup carries
// the database pruned to the store's two domains; a restore puts the backed-up
// database in place (once it is checked), adds back the device's own accounts
// and the saved pairing values of the daemon's domain, and keeps the device's
// cookies.

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

inline constexpr std::string_view RKMelodexStoreDatabasePath = "/var/mobile/Library/com.orivane.vendord/kvs.sqlitedb";
inline constexpr std::string_view RKMelodexStoreCookiesPath = "/var/mobile/Library/Cookies/com.orivane.vendord.2.sqlitedb";

class RKMelodexStorePlugin : public OBObject, public RKPlugin {
public:
    static constexpr double kCopyTimeout = 10;

    static Ref<RKMelodexStorePlugin> make() { return adopt(new RKMelodexStorePlugin); }

    Ref<OBError> backingUpSQLiteFileCopyAtPath_temporaryPath(const std::string& path,
                                                             const std::string& temporaryPath) override;
    Ref<OBError> endingRestoreWithEngine(RKEngine* engine) override;

    // Makes sure a folder is at the device path (replacing anything else), never following a link.
    static bool _mkdir(const std::string& path);
    // Whether the device path holds a whole SQLite database: its header, and a quick check.
    static bool isSoundDatabase(const std::string& path);

    static void obRegister(OBRegistry&);

private:
    RKMelodexStorePlugin() = default;
    void _restoreStore(RKEngine* engine, const std::string& staging);
    void _preserveCookies(const std::string& staging);
};
