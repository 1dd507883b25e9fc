#pragma once
// One file of a client's updatable-asset manifest: its plain name, its
// version, where the server keeps it (a web address, or a path relative to
// the manifest's folder), the MD5 its bytes must have, and, once placed,
// where its file lies in the cache (or beside a shipped manifest).

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <string>

class OBRegistry;

class VSUpdatableAsset : public OBObject {
public:
    static Ref<VSUpdatableAsset> initWithName_version_serverURL_md5(std::string name, std::string version, std::string serverURL,
                                                                     std::string md5);

    const std::string& name() const noexcept { return _name; }
    const std::string& version() const noexcept { return _version; }
    // As the manifest gives it: absolute, or relative to the manifest's folder.
    const std::string& serverURL() const noexcept { return _serverURL; }
    // Lower-case hexadecimal; empty when the manifest names none.
    const std::string& md5() const noexcept { return _md5; }
    OBURL* cacheURL() const noexcept { return _cacheURL.get(); }
    void setCacheURL(Ref<OBURL> url) { _cacheURL = std::move(url); }

    // The server address resolved against the manifest's own: an absolute one as it is, a relative
    // path appended to the manifest's folder (its address without the last path component).
    Ref<OBURL> serverURLRelativeToManifestURL(const OBURL* manifestURL) const;
    // The path relative to the manifest's folder, when the server address has no scheme.
    bool hasRelativeServerURL() const;

    static void obRegister(OBRegistry&);

private:
    VSUpdatableAsset() = default;
    std::string _name, _version, _serverURL, _md5;
    Ref<OBURL> _cacheURL;
};
