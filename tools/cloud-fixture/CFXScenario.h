#pragma once
// What the loopback cloud backup service knows: its configuration document and
// its backups with their snapshots. Read from JSON:
//   {"configuration": {...},
//    "backups": [{"udid": "<hex>", "lastModified": N, "quotaUsed": N,
//                 "snapshots": [{"snapshotID": N, "lastModified": N, "committed": N, "deviceName": "...",
//                                "files": [{"domain": "...", "path": "...", ...}]}]}]}
// (a file's keys are in the README).

#include "arkivo/cloud/service/RKSServiceFile.h"
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class OBError;
class OBRegistry;

inline constexpr const char* CFXGeneratedBackupUDID = "0123456789abcdef0123456789abcdef01234567";

class CFXScenario : public OBObject {
public:
    struct Snapshot {
        uint32_t snapshotID = 0;
        uint64_t lastModified = 0;
        uint64_t committed = 0;
        std::string deviceName;
        // In the order the file lists serve them.
        std::vector<Ref<RKSServiceFile>> files;
    };
    struct Backup {
        OBData udid;
        uint64_t lastModified = 0;
        uint64_t quotaUsed = 0;
        std::map<uint32_t, Snapshot> snapshots;
    };

    // The default configuration and no backup.
    static Ref<CFXScenario> make();
    // Null with the error when the JSON does not describe a scenario.
    static Ref<CFXScenario> makeWithJSON(const OBValue& document, Ref<OBError>* error);
    // One committed backup (`generatedBackupUDID`) of one snapshot holding `count` regular files.
    static Ref<CFXScenario> makeGenerated(uint64_t count);
    // A snapshot as JSON describes it; throws `std::invalid_argument` with why.
    static Snapshot snapshotWithJSON(const OBValue& json);

    // A dictionary: served as an XML property list.
    OBDictionary configuration;
    // By the backup UDID's lower-case hexadecimal text.
    std::map<std::string, Backup> backups;

    static void obRegister(OBRegistry&);

private:
    CFXScenario() = default;
};
