#pragma once
// Reads a client's updatable-asset manifest from its JSON:
//   {"version": "12", "pollInterval": 3600,
//    "assets": [{"name": "lyrics.css", "version": "3", "url": "files/lyrics-3.css", "md5": "…"}]}
// Only "version" (of the manifest) may be missing, as the updater decides what
// a manifest without one means. Whatever would let a server name a file
// outside its folder or a place other than the web is refused whole: asset
// names are plain file names, versions letters, digits, "." and "-"; an
// address is http(s) with a host, or a relative path that never climbs out
// of the manifest's folder. Names are unique; the digest is 32 hex digits.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetManifest.h"

#include <string_view>

class OBRegistry;

inline constexpr std::string_view VSUpdatableAssetManifestErrorDomain = "VSUpdatableAssetManifestErrorDomain";
inline constexpr int64_t VSUpdatableAssetManifestErrorNotJSON = 1;
inline constexpr int64_t VSUpdatableAssetManifestErrorInvalidField = 2;
inline constexpr int64_t VSUpdatableAssetManifestErrorTooLarge = 3;

class VSUpdatableAssetManifestJSONParser : public OBObject {
public:
    static constexpr size_t maximumManifestBytes = 4u << 20;
    static constexpr size_t maximumAssets = 4096;

    // None, with the error, for data that is no manifest.
    static Ref<VSUpdatableAssetManifest> manifestWithData_error(const OBData& data, Ref<OBError>* error);

    // The checks the parser makes, for callers placing files by these values.
    static bool isValidVersion(std::string_view version);
    // A web address (http or https, with a host), or a relative path that stays in the manifest's folder.
    static bool isSafeServerURL(std::string_view url);
    static bool isSafeRelativePath(std::string_view path);

    static void obRegister(OBRegistry&);

private:
    VSUpdatableAssetManifestJSONParser() = default;
};
