#include "tools/store-fixture/SFXUpdatableAssets.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"

#include <ctime>

OB_REGISTERS(SFXUpdatableAssets);

namespace {

std::string httpDate(int64_t seconds) {
    std::time_t time = std::time_t(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

// Seconds since 1970 of an HTTP date, -1 when it is none.
int64_t secondsOfHTTPDate(const std::string& text) {
    std::tm parts{};
    if (!strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts)) return -1;
    return int64_t(timegm(&parts));
}

std::string bodyOf(const OBValue& asset) {
    if (asset["text"].isString()) return asset["text"].string();
    return std::string(size_t(std::max<int64_t>(0, std::min<int64_t>(asset["bytes"].longLongValue(), 64 << 20))), 'a');
}

std::string fileNameOf(const OBValue& asset) { return asset["name"].stringValue() + "-" + asset["version"].stringValue(); }

}  // namespace

Ref<SFXUpdatableAssets> SFXUpdatableAssets::make(OBDictionary configuration) {
    Ref<SFXUpdatableAssets> made = adopt(new SFXUpdatableAssets());
    made->_configuration = std::move(configuration);
    for (const auto& [client, setup] : made->_configuration["clients"].dictionary()) {
        const OBValue& manifests = setup["manifests"];
        if (setup["published"].isString()) made->_published.set(client, setup["published"]);
        else if (manifests.count() > 0) made->_published.set(client, OBValue(manifests[0]["version"].stringValue()));
    }
    return made;
}

// The published manifest with its "modified" filled in: a day after the one before it unless given.
OBValue SFXUpdatableAssets::publishedManifest(const std::string& client) const {
    const OBValue& version = _published[client];
    int64_t index = 0;
    for (const OBValue& manifest : _configuration["clients"][client]["manifests"].array()) {
        if (manifest["version"].stringValue() == version.stringValue()) {
            OBDictionary filled = manifest.dictionary();
            if (!manifest["modified"].isNumber()) filled.set("modified", OBValue(int64_t(1000000000) + 86400 * index));
            return OBValue(filled);
        }
        ++index;
    }
    return {};
}

bool SFXUpdatableAssets::publish(const OBValue& request) {
    std::string client = request["client"].stringValue(), version = request["version"].stringValue();
    for (const OBValue& manifest : _configuration["clients"][client]["manifests"].array())
        if (manifest["version"].stringValue() == version) {
            _published.set(client, OBValue(version));
            return true;
        }
    return false;
}

OBTestHTTPResponse SFXUpdatableAssets::answer(const OBTestHTTPRequest& request, const std::string& base) {
    std::string rest = request.path.substr(SFXUpdatableAssetsPrefix.size());
    size_t slash = rest.find('/');
    std::string client = rest.substr(0, slash);
    std::string what = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    if (!_configuration["clients"][client].isDictionary()) return OBTestHTTPResponse::text("no such client", 404);
    if (what == "manifest.json") return manifestAnswer(client, request, base);
    if (what.starts_with("files/")) return fileAnswer(client, what.substr(6));
    return OBTestHTTPResponse::text("not found", 404);
}

OBTestHTTPResponse SFXUpdatableAssets::manifestAnswer(const std::string& client, const OBTestHTTPRequest& request, const std::string& base) {
    OBValue manifest = publishedManifest(client);
    std::string since = request.header("If-Modified-Since").value_or("");
    OBDictionary record{{"client", OBValue(client)}, {"ifModifiedSince", OBValue(since)}, {"userAgent", OBValue(request.header("User-Agent").value_or(""))}};
    auto recorded = [&](OBTestHTTPResponse response) {
        record.set("status", OBValue(int64_t(response.status)));
        _manifestRequests.push_back(OBValue(record));
        return response;
    };
    if (manifest.isNull()) return recorded(OBTestHTTPResponse::text("nothing published", 404));
    int64_t modified = manifest["modified"].longLongValue();
    if (!since.empty() && secondsOfHTTPDate(since) >= modified) return recorded(OBTestHTTPResponse::text("", 304));
    OBArray assets;
    for (const OBValue& asset : manifest["assets"].array()) {
        std::string relative = "files/" + fileNameOf(asset);
        std::string body = bodyOf(asset);
        std::string md5 = asset["md5"].isString() ? asset["md5"].string() : OBDigest::digest(OBDigest::Algorithm::MD5, body.data(), body.size()).hexadecimalString();
        std::string url = asset["absolute"].boolValue() ? base + std::string(SFXUpdatableAssetsPrefix) + client + "/" + relative : relative;
        assets.push_back(OBValue(OBDictionary{{"name", asset["name"]}, {"version", asset["version"]}, {"url", OBValue(url)}, {"md5", OBValue(md5)}}));
    }
    OBDictionary document{{"version", manifest["version"]}, {"assets", OBValue(assets)}};
    if (manifest["pollInterval"].isNumber()) document.set("pollInterval", manifest["pollInterval"]);
    std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(document), 0, nullptr);
    OBTestHTTPResponse response = OBTestHTTPResponse::json(data ? data->toString() : "{}");
    response.header("Last-Modified", httpDate(modified));
    return recorded(response);
}

OBTestHTTPResponse SFXUpdatableAssets::fileAnswer(const std::string& client, const std::string& file) {
    _assetRequests.push_back(OBValue(OBDictionary{{"client", OBValue(client)}, {"file", OBValue(file)}}));
    for (const OBValue& manifest : _configuration["clients"][client]["manifests"].array())
        for (const OBValue& asset : manifest["assets"].array())
            if (fileNameOf(asset) == file) return OBTestHTTPResponse::text(bodyOf(asset));
    return OBTestHTTPResponse::text("no such asset", 404);
}

void SFXUpdatableAssets::addBagValues(OBDictionary& bag, const std::string& base) const {
    OBDictionary clients;
    for (const auto& [client, setup] : _configuration["clients"].dictionary())
        if (!setup["inBag"].isBool() || setup["inBag"].boolValue())
            clients.set(client, OBValue(base + std::string(SFXUpdatableAssetsPrefix) + client + "/manifest.json"));
    if (!clients.empty()) bag.set(std::string(SFXUpdatableAssetsBagKey), OBValue(clients));
}

OBDictionary SFXUpdatableAssets::state() const {
    return {{"published", OBValue(_published)}, {"manifestRequests", OBValue(_manifestRequests)}, {"assetRequests", OBValue(_assetRequests)}};
}

void SFXUpdatableAssets::obRegister(OBRegistry& r) { r.def<SFXUpdatableAssets, OBObject>("SFXUpdatableAssets").factory(nullptr); }
