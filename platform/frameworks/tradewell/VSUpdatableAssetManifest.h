#pragma once
// A client's updatable-asset manifest: its version (compared as numbers run
// by run: "1.10" is after "1.9"), how often the server wants it asked for
// again, its assets in order, and, once cached, where its own file lies.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSUpdatableAsset.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

class VSUpdatableAssetManifest : public OBObject {
public:
    static Ref<VSUpdatableAssetManifest> initWithVersion_pollInterval_assets(std::string version, double pollInterval,
                                                                              std::vector<Ref<VSUpdatableAsset>> assets);

    // Empty when the manifest names none.
    const std::string& version() const noexcept { return _version; }
    // Seconds; 0 when the manifest names none.
    double pollInterval() const noexcept { return _pollInterval; }
    const std::vector<Ref<VSUpdatableAsset>>& assets() const noexcept { return _assets; }
    VSUpdatableAsset* assetWithName(std::string_view name) const;
    OBURL* cacheURL() const noexcept { return _cacheURL.get(); }
    void setCacheURL(Ref<OBURL> url) { _cacheURL = std::move(url); }

    // Numeric string comparison of two versions: <0, 0 or >0.
    static int compareVersions(std::string_view a, std::string_view b);

    static void obRegister(OBRegistry&);

private:
    VSUpdatableAssetManifest() = default;
    std::string _version;
    double _pollInterval = 0;
    std::vector<Ref<VSUpdatableAsset>> _assets;
    Ref<OBURL> _cacheURL;
};
