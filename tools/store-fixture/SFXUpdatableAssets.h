#pragma once
// The store's updatable-asset manifests, as the scenario's services
// "updatableAssets" scripts them: {"clients": {client: {"manifests": [{"version",
// "pollInterval", "modified" (seconds since 1970), "assets": [{"name", "version",
// "text" or "bytes" (that many "a"), "md5" (in place of the body's), "absolute"
// (a whole address rather than one relative to the manifest)}]}], "published":
// version}}}. "/assets/<client>/manifest.json" answers the published manifest
// with its Last-Modified (304 to an If-Modified-Since at or after it);
// "/assets/<client>/files/<name>-<version>" each asset's body. The bag's
// "itml-app-urls" names every client's manifest but those with "inBag": false.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPResponder.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view SFXUpdatableAssetsBagKey = "itml-app-urls";
inline constexpr std::string_view SFXUpdatableAssetsPrefix = "/assets/";

class SFXUpdatableAssets : public OBObject {
public:
    static Ref<SFXUpdatableAssets> make(OBDictionary configuration);
    static bool servesPath(std::string_view path) { return path.starts_with(SFXUpdatableAssetsPrefix); }

    // The answer to a path under the prefix (the caller holds the store's lock).
    OBTestHTTPResponse answer(const OBTestHTTPRequest& request, const std::string& base);
    void addBagValues(OBDictionary& bag, const std::string& base) const;
    // Publishes the client's manifest of that version ({"client", "version"}); false when there is none.
    bool publish(const OBValue& request);
    // {"published": {client: version}, "manifestRequests": [{"client", "ifModifiedSince", "userAgent", "status"}],
    //  "assetRequests": [{"client", "file"}]}.
    OBDictionary state() const;

    static void obRegister(OBRegistry&);

private:
    SFXUpdatableAssets() = default;
    OBValue publishedManifest(const std::string& client) const;
    OBTestHTTPResponse manifestAnswer(const std::string& client, const OBTestHTTPRequest& request, const std::string& base);
    OBTestHTTPResponse fileAnswer(const std::string& client, const std::string& file);
    OBDictionary _configuration;
    OBDictionary _published;
    OBArray _manifestRequests, _assetRequests;
};
