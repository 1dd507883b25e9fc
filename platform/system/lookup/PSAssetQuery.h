#pragma once
// The assets of a type as the device knows them (local information only), and the fetch of
// that information from the catalogue.

#include "PSAsset.h"
#include "platform/core/OBObject.h"

#include <functional>
#include <string>
#include <vector>

class OBRegistry;

class PSAssetQuery : public OBObject {
public:
    // "initWithType:"
    static Ref<PSAssetQuery> initWithType(std::string type);
    // Reads the local information; answers how many assets it lists.
    size_t queryMetaDataSync();
    const std::vector<Ref<PSAsset>>& results() const noexcept { return _results; }
    // Only the installed ones of the last query.
    std::vector<Ref<PSAsset>> installedResults() const;

    // Copies the catalogue's descriptions of the type into the local information; the
    // completion runs on the main queue with how many were taken.
    // The same, at once on the caller's thread: how many were taken.
    static size_t downloadCatalogSyncForType(const std::string& type, Ref<OBError>* error = nullptr);
    static void downloadCatalogForType_completion(std::string type, std::function<void(size_t, const Ref<OBError>&)> completion);

    static void obRegister(OBRegistry&);

private:
    explicit PSAssetQuery(std::string type) : _type(std::move(type)) {}
    std::string _type;
    std::vector<Ref<PSAsset>> _results;
};
