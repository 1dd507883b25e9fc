#pragma once
// The maps of the cloud-documents source's cache archive, read back and checked: the
// file is outside input at each launch, so an entry is kept only with a string key of at
// most 4 KiB, a value of the right kind, and a cloud file that is a direct entry of the
// books container's documents folder (an unzipped copy's URL only inside the copies'
// folder). Every dropped entry is named in `dropped`.

#include "FLUbiquityAsset.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class FLUbiquityArchiveContents {
public:
    // From the archive's root dictionary (its version already checked); without a documents
    // folder (the cloud is off) no cloud file is kept.
    static FLUbiquityArchiveContents read(const OBDictionary& root, const std::optional<std::string>& documents,
                                          const std::string& unzippedFolder);

    std::map<std::string, Ref<OBURL>> urlFromAssetID;
    std::map<std::string, Ref<FLUbiquityAsset>> assetFromAssetID;
    std::map<std::string, bool> hasCoverArtFromAssetID;
    std::map<std::string, OBDate> insertionDateFromAssetID;
    std::vector<std::string> dropped;
};
