#pragma once
// Installs a finished hosted-content package into its application's
// container: its chunk digests are checked first, then it is unpacked and
// moved in under a new UUID name (with the plain extension of its file name),
// inside a folder that is no link. A failure rolls the downloaded file back.

#include "vendord/downloads/install/FinishDownloadStepOperation.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;

class InstallMicroPaymentDownloadOperation : public FinishDownloadStepOperation {
public:
    static Ref<InstallMicroPaymentDownloadOperation> initWithDownload(FinishDownloadMemoryEntity* download);

    // Whether the file's MD5 digests, one per `chunkSize` bytes (0: one for the whole file), are the hashes given.
    static bool fileMatchesHashes(const std::string& path, const std::vector<std::string>& hashes, int64_t chunkSize);
    // The package's hashes and chunk size as its in-app record keeps them; none without a record.
    static std::optional<std::pair<std::vector<std::string>, int64_t>> recordedHashesForDownloadID(int64_t downloadID);

    static void obRegister(OBRegistry&);

private:
    InstallMicroPaymentDownloadOperation() = default;
    void run() override;
    bool _install(const std::string& folder, std::string* installedPath, Ref<OBError>* outError);
};
