#pragma once
// The cloud backup service over HTTP, on the connection's blocking send (so not on
// the main thread):
//   GET <base>/backups/<udid>                                  a backup record, "X-Last-Modified" in seconds
//   GET <base>/backups/<udid>/snapshots/<n>/files?offset=&limit=  a page of file records
// A backup UDID is lower-case hexadecimal text; anything else is refused before a request is made.

#include "arkivo/cloud/RKSServiceLike.h"
#include "platform/core/OBObject.h"

class OBRegistry;
class OBURL;

class RKSServiceClient : public OBObject, public RKSServiceLike {
public:
    // `base` is the service's address ("http://127.0.0.1:PORT"); the records' attribute limit is the
    // configuration's "maxFileAttributesSize".
    static Ref<RKSServiceClient> clientWithBaseURL_maximumAttributesSize(Ref<OBURL> base, uint64_t maximumAttributesSize);

    Ref<RKSBackup> backupForUDID_lastModified_error(const std::string& backupUDID, int64_t* lastModified,
                                                    Ref<OBError>* error) override;
    std::optional<std::vector<Ref<RKSServiceFileLike>>> listFilesForBackupUDID_snapshotID_offset_limit_error(
        const std::string& backupUDID, uint32_t snapshotID, uint64_t offset, uint64_t limit, Ref<OBError>* error) override;

    static void obRegister(OBRegistry&);

private:
    RKSServiceClient() = default;
    // The body of a 200 answer, or nothing with the error (code 4 for 404).
    std::optional<OBData> get(const std::string& path, int64_t* lastModified, Ref<OBError>* error);

    Ref<OBURL> _base;
    uint64_t _maximumAttributesSize = 0;
};
