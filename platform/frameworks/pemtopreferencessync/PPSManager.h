#pragma once
// The wrist-device preference sync: each sync names a domain and keys, takes
// their values (the phone's user defaults, or the wrist copy of the domain),
// is recorded in the process's journal and sent to the paired device over
// Peerlink's link on the service "com.orivane.pemtopreferencessync".

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view PPSManagerServiceIdentifier = "com.orivane.pemtopreferencessync";
inline constexpr std::string_view PPSSyncKindUserDefaults = "user-defaults";
inline constexpr std::string_view PPSSyncKindPemto = "pemto";
// The journal keeps this many of the latest syncs.
inline constexpr size_t PPSManagerMaximumRecordedSyncs = 1000;

struct PPSSyncRecord {
    std::string kind;  // PPSSyncKindUserDefaults or PPSSyncKindPemto
    std::string domain;
    std::vector<std::string> keys;  // sorted
    OBDictionary values;            // the keys that have a value
    bool delivered = false;         // whether the paired device took it
};

class PPSManager : public OBObject {
public:
    static Ref<PPSManager> make();

    // "synchronizeUserDefaultsDomain:keys:": the phone's values of the keys of a phone domain.
    bool synchronizeUserDefaultsDomain_keys(const std::string& domain, const std::set<std::string>& keys);
    // "synchronizePemtoDomain:keys:": the keys of the wrist device's own copy of the domain.
    bool synchronizePemtoDomain_keys(const std::string& domain, const std::set<std::string>& keys);

    // Every sync of the process so far, oldest first.
    static std::vector<PPSSyncRecord> recordedSyncs();
    static void clearRecordedSyncs();

    static void obRegister(OBRegistry&);

private:
    PPSManager() = default;
    static bool record(PPSSyncRecord sync);
};
