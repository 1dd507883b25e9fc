#pragma once
// The pairing service's values: per domain ("com.orivane.mobile.backup"), named
// values that the desktop host or device management set and the agents read
// ("RequiresEncryption", "WillEncrypt"). One property list under the root,
// domain → key → value, rewritten whole (moved into place) under an exclusive
// lock beside it, so programs never lose each other's change.
//
// Three domains are the mobile user's preferences, not the service's table: a
// value of "com.orivane.mobile.backup" lives in the preference domain
// "com.orivane.mobile.pgbackup", and "com.orivane.mobile.pgbackup" and
// "com.orivane.vuruvovadevi" in their own. Every call reads and writes them
// there, so what the backup agent removes through the preferences is gone for
// the next read.
//
// The service's calls (`pairgate_connect` …) stand over the same store: a
// connection is a handle that reads nothing and changes nothing once closed.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view PSPairingBackupDomain = "com.orivane.mobile.backup";
inline constexpr std::string_view PSPairingBackupPreferenceDomain = "com.orivane.mobile.pgbackup";
inline constexpr std::string_view PSPairingDeviceDomain = "com.orivane.vuruvovadevi";

class PSPairingValueStore : public OBObject {
public:
    // Null when the domain or key holds nothing (or the file does not read).
    static OBValue valueForDomain_key(std::string_view domain, std::string_view key);
    // Every key of the domain; empty when it has none.
    static OBDictionary valuesForDomain(std::string_view domain);
    // A null value removes the key. False when the store cannot be written or does not read.
    static bool setValue_forDomain_key(const OBValue& value, std::string_view domain, std::string_view key);
    static bool removeValueForDomain_key(std::string_view domain, std::string_view key) {
        return setValue_forDomain_key(OBValue(), domain, key);
    }
    // The preference domain that keeps a pairing domain's values, or none when the service's table does.
    static std::optional<std::string> preferenceDomainForDomain(std::string_view domain);
    // False when the store's file is there but holds no readable table: the service cannot answer.
    static bool isAvailable();
    static std::string storePath();

    static void obRegister(OBRegistry&);

private:
    PSPairingValueStore() = default;
};

// The pairing service's value calls. Statuses: 0 success, the others below.
enum PSPairgateStatus : int {
    kPairgateSuccess = 0,
    kPairgateInvalidArgument = 1,   // no connection, or an empty domain or key
    kPairgateUnavailable = 2,       // the store does not read
    kPairgateWriteFailed = 3,
};

struct PSPairgateConnection;
using pairgate_connection_t = PSPairgateConnection*;

// A new connection, or null with the status when the service cannot answer.
pairgate_connection_t pairgate_connect(int* outStatus = nullptr);
// Closes and frees the connection.
int pairgate_disconnect(pairgate_connection_t connection);
// The value of the key, or with no key the whole domain (empty when it has none); null on an error.
OBValue pairgate_copy_value(pairgate_connection_t connection, std::string_view domain,
                            std::optional<std::string_view> key, int* outStatus = nullptr);
int pairgate_save_value(pairgate_connection_t connection, std::string_view domain, std::string_view key,
                        const OBValue& value);
int pairgate_remove_value(pairgate_connection_t connection, std::string_view domain, std::string_view key);
