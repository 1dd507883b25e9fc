/*
 * Tests the parser through its public entry point: what a good manifest yields, what is refused,
 * how versions are ordered and how relative addresses resolve. Small helpers build the JSON, so
 * that each refused sample differs from an acceptable manifest in about one respect.
 */
#include "platform/frameworks/tradewell/VSUpdatableAssetManifestJSONParser.h"

#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

namespace {

// The error is optional here, as it is in the parser, so tests that only look at the result can
// leave it out.
Ref<VSUpdatableAssetManifest> parse(const std::string& json, Ref<OBError>* error = nullptr) {
    return VSUpdatableAssetManifestJSONParser::manifestWithData_error(OBData::fromString(json), error);
}

// Puts the text inside the list brackets unchanged, so one call can also pass two assets separated
// by a comma.
std::string withAsset(const std::string& asset) { return R"({"version": "2", "assets": [)" + asset + "]}"; }

TEST(VSUpdatableAssetManifestJSONParserTest, AManifestGivesItsVersionPollIntervalAndAssetsInOrder) {
    // The first asset has a relative address and a digest in mixed case, the second a web address
    // and no digest, so both forms of each field are covered.
    Ref<VSUpdatableAssetManifest> manifest = parse(R"({"version": "1.10", "pollInterval": 600, "assets": [
        {"name": "lyrics.css", "version": "3", "url": "files/lyrics.css", "md5": "0123456789ABCDEF0123456789abcdef"},
        {"name": "cover.png", "version": "1-b", "url": "https://cdn.example.com/cover.png?v=1"}]})");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->version(), "1.10");
    EXPECT_EQ(manifest->pollInterval(), 600);
    ASSERT_EQ(manifest->assets().size(), 2u);
    EXPECT_EQ(manifest->assets()[0]->md5(), "0123456789abcdef0123456789abcdef") << "digests compare in lower case";
    EXPECT_TRUE(manifest->assets()[0]->hasRelativeServerURL());
    EXPECT_EQ(manifest->assetWithName("cover.png")->version(), "1-b");
    EXPECT_EQ(manifest->assets()[1]->md5(), "");
    EXPECT_FALSE(manifest->assetWithName("absent"));

    // An empty object is the smallest manifest accepted: version, interval and assets all take
    // their defaults.
    Ref<VSUpdatableAssetManifest> bare = parse(R"({})");
    ASSERT_TRUE(bare) << "the updater decides about a manifest without a version";
    EXPECT_EQ(bare->version(), "");
    EXPECT_EQ(bare->pollInterval(), 0);
}

TEST(VSUpdatableAssetManifestJSONParserTest, VersionsCompareAsNumbers) {
    struct Case {
        // As plain text "1.10" would sort before "1.9" and "10" before "2". The last case shows
        // that a longer version follows its own prefix.
        const char *a, *b;
        int order;
    } cases[] = {{"1.10", "1.9", 1}, {"2", "10", -1}, {"1.0", "1.0", 0}, {"3.2.1", "3.2", 1}};
    for (const auto& c : cases) {
        int order = VSUpdatableAssetManifest::compareVersions(c.a, c.b);
        // Reduces the result to its sign, as only that is promised: 5 becomes 1 - 0 = 1, and -5
        // becomes 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " " << c.b;
    }
}

TEST(VSUpdatableAssetManifestJSONParserTest, WhatCouldNameAFileElsewhereIsRefusedWhole) {
    // The first seven samples fail on the document or its top-level fields. The rest fail on an
    // asset: its name, version, address or digest, and finally a name listed twice.
    const std::string refused[] = {
        "not json",
        R"([1, 2])",
        R"({"version": "../2"})",
        R"({"version": "2/x"})",
        R"({"version": 2})",
        R"({"pollInterval": "soon"})",
        R"({"assets": {"name": "a"}})",
        withAsset(R"({"name": "../a", "version": "1", "url": "a"})"),
        withAsset(R"({"name": "a/b", "version": "1", "url": "a"})"),
        withAsset(R"({"name": "..", "version": "1", "url": "a"})"),
        withAsset(R"({"name": "a", "version": "1_2", "url": "a"})"),
        withAsset(R"({"name": "a", "url": "a"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "../a"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "x/../../a"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "%2e%2E/a"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "x%2f..%2fa"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "/etc/passwd"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "//evil.example.com/a"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "file:///etc/passwd"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "ftp://example.com/a"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "a\\..\\b"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "a", "md5": "xyz"})"),
        withAsset(R"({"name": "a", "version": "1", "url": "a"}, {"name": "a", "version": "2", "url": "b"})"),
    };
    // A refusal must also say why, so each sample needs a null manifest and an error together.
    for (const std::string& json : refused) {
        Ref<OBError> error;
        EXPECT_FALSE(parse(json, &error)) << json;
        EXPECT_TRUE(error) << json;
    }
    // The "<=" makes 4097 assets, one more than the limit. Their names a0 to a4096 all differ and
    // the text stays under 200 KB, so neither the duplicate check nor the byte limit can be what
    // refuses it.
    std::string many = R"({"version": "1", "assets": [)";
    for (size_t i = 0; i <= VSUpdatableAssetManifestJSONParser::maximumAssets; ++i)
        many += (i ? "," : "") + std::string(R"({"name": "a)") + std::to_string(i) + R"(", "version": "1", "url": "a"})";
    EXPECT_FALSE(parse(many + "]}")) << "past the bound of assets";
    // The limit is 4 << 20 = 4194304 bytes, so this input is 4194305 spaces long.
    EXPECT_FALSE(parse(std::string(VSUpdatableAssetManifestJSONParser::maximumManifestBytes + 1, ' ')));
}

TEST(VSUpdatableAssetManifestJSONParserTest, RelativeAddressesStayInTheManifestsFolder) {
    // Parsed once and resolved against several manifest URLs, since the asset keeps the address as
    // the server wrote it.
    Ref<VSUpdatableAssetManifest> manifest = parse(withAsset(R"({"name": "a", "version": "1", "url": "files/a%20b.css"})"));
    ASSERT_TRUE(manifest);
    struct Case {
        const char *manifest, *resolved;
    } cases[] = {
        {"https://cdn.example.com/app/v2/manifest.json?token=1", "https://cdn.example.com/app/v2/files/a%20b.css"},
        {"http://cdn.example.com/manifest.json", "http://cdn.example.com/files/a%20b.css"},
        {"http://cdn.example.com", "http://cdn.example.com/files/a%20b.css"},
    };
    // The last part of the manifest's path and its query are dropped before the relative address
    // is added, and "%20" stays escaped. A manifest URL without any path resolves from the root of
    // its host.
    for (const auto& c : cases) {
        Ref<OBURL> resolved = manifest->assets()[0]->serverURLRelativeToManifestURL(OBURL::URLWithString(c.manifest).get());
        ASSERT_TRUE(resolved) << c.manifest;
        EXPECT_EQ(resolved->absoluteString(), c.resolved);
    }
}

}  // namespace
