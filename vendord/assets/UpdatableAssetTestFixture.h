/*
 * Publishes generated manifests and asset bodies over HTTP and reads back what an update left in
 * the cache. A test describes its assets, serves them with serveManifest, runs the code under test
 * against manifestURL, then checks the requests the server saw and the files and current version
 * on disk. The JSON and the served routes share defaultPath, and digests come from the same
 * bodies, so they agree unless a test overrides a url or md5.
 */
#pragma once
// A client's manifests and assets on a loopback server, and the client's cache
// under a temporary device root, for the updatable-asset tests.

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetCacheManager.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

class UpdatableAssetTestFixture : public ::testing::Test {
protected:
    static constexpr const char* Client = "com.example.reader";

    struct Asset {
        Asset(std::string n, std::string v, std::string b, std::optional<std::string> u = std::nullopt, std::optional<std::string> m = std::nullopt)
            : name(std::move(n)), version(std::move(v)), body(std::move(b)), url(std::move(u)), md5(std::move(m)) {}
        std::string name, version, body;
        std::optional<std::string> url;  // default "files/<name>-<version>", served with the body
        std::optional<std::string> md5;  // default the body's
    };

    static std::string md5Of(const std::string& body) {
        return OBDigest::digest(OBDigest::Algorithm::MD5, body.data(), body.size()).hexadecimalString();
    }
    static std::string defaultPath(const Asset& asset) { return "files/" + asset.name + "-" + asset.version; }

    // An empty version or an absent pollInterval leaves its key out, which is how a manifest
    // without a version is made. Only an unset md5 is computed from the body: one set to an empty
    // string goes out empty.
    static std::string manifestJSON(const std::string& version, const std::vector<Asset>& assets, std::optional<double> pollInterval = {}) {
        OBArray entries;
        for (const auto& a : assets)
            entries.push_back(OBValue(OBDictionary{{"name", OBValue(a.name)}, {"version", OBValue(a.version)},
                                                   {"url", OBValue(a.url.value_or(defaultPath(a)))}, {"md5", OBValue(a.md5.value_or(md5Of(a.body)))}}));
        OBDictionary manifest{{"assets", OBValue(entries)}};
        if (!version.empty()) manifest.set("version", OBValue(version));
        if (pollInterval) manifest.set("pollInterval", OBValue(*pollInterval));
        return OBJSONSerialization::dataWithJSONObject_options_error(OBValue(manifest), 0, nullptr)->toString();
    }

    // The manifest at "/m/manifest.json" with Last-Modified; each asset's body at its default path.
    void serveManifest(const std::string& version, const std::vector<Asset>& assets, std::optional<double> pollInterval = {},
                       const std::string& lastModified = "Sat, 01 Jan 2022 00:00:00 GMT") {
        std::string body = manifestJSON(version, assets, pollInterval);
        // The handler can run after this call has returned, so it holds its own copies of the body
        // and date.
        server.handle("/m/manifest.json", [body, lastModified](const OBTestHTTPRequest& request) {
            // Dates are matched as plain strings: the same text gets a 304, an earlier or later
            // date the full manifest.
            if (request.header("If-Modified-Since") == lastModified) return OBTestHTTPResponse::text("", 304);
            OBTestHTTPResponse response = OBTestHTTPResponse::text(body);
            response.contentType = "application/json";
            response.header("Last-Modified", lastModified);
            return response;
        });
        // The body stays at the default path even when the asset's url is overridden.
        for (const auto& a : assets) server.handle("/m/" + defaultPath(a), OBTestHTTPResponse::text(a.body));
    }
    Ref<OBURL> manifestURL() const { return OBURL::URLWithString(server.URLString("/m/manifest.json")); }
    size_t fetchesOf(const std::string& path) const { return server.requestsForPath(path).size(); }

    Ref<VSUpdatableAssetCacheManager> cache() const { return VSUpdatableAssetCacheManager::initWithClientIdentifier(Client); }
    std::string assetFile(const std::string& name, const std::string& version) const {
        return cache()->assetsDirectoryURL()->path() + "/" + version + "_" + name;
    }
    std::string currentVersion() const {
        Ref<VSUpdatableAssetManifest> current = cache()->loadCurrentCachedManifest();
        return current ? current->version() : std::string("none");
    }
    // A file that can't be opened reads as an empty string, just like an empty file.
    static std::string contentsOf(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const std::string& path, const std::string& body) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << body;
    }
    // The error_code overload turns a missing folder into an empty list instead of an exception.
    // Directory order is unspecified, so the names are sorted to make them comparable.
    std::vector<std::string> namesIn(const std::string& folder) const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are destroyed in reverse order, so the server goes before the device root.
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
};
