#include "platform/frameworks/tradewell/VSUpdatableAsset.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSUpdatableAsset);

Ref<VSUpdatableAsset> VSUpdatableAsset::initWithName_version_serverURL_md5(std::string name, std::string version, std::string serverURL,
                                                                            std::string md5) {
    Ref<VSUpdatableAsset> asset = adopt(new VSUpdatableAsset());
    asset->_name = std::move(name);
    asset->_version = std::move(version);
    asset->_serverURL = std::move(serverURL);
    asset->_md5 = std::move(md5);
    return asset;
}

bool VSUpdatableAsset::hasRelativeServerURL() const {
    Ref<OBURL> parsed = OBURL::URLWithString(_serverURL);
    return !parsed || !parsed->scheme();
}

Ref<OBURL> VSUpdatableAsset::serverURLRelativeToManifestURL(const OBURL* manifestURL) const {
    if (!hasRelativeServerURL()) return OBURL::URLWithString(_serverURL);
    if (!manifestURL) return nullptr;
    // The manifest's folder: its address up to the last "/" of its path, without query or fragment.
    std::string base = manifestURL->absoluteString();
    size_t end = base.find_first_of("?#");
    if (end != std::string::npos) base.resize(end);
    size_t slash = base.rfind('/');
    size_t authority = base.find("//");
    if (slash == std::string::npos || (authority != std::string::npos && slash <= authority + 1)) base += '/';
    else base.resize(slash + 1);
    return OBURL::URLWithString(base + _serverURL);
}

void VSUpdatableAsset::obRegister(OBRegistry& r) {
    using C = VSUpdatableAsset;
    r.def<C, OBObject>("VSUpdatableAsset")
        .exposed("name", &C::name)
        .exposed("version", &C::version)
        .exposed("serverURL", &C::serverURL)
        .exposed("md5", &C::md5);
}
