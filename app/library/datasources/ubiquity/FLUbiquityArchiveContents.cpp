/*
 * Rebuilds four maps keyed by asset ID from an archive's root dictionary. The URL map is read
 * first because the other three accept an ID only if it is already there; read earlier, they would
 * lose all their entries. One shared loop walks each map, passes well-formed keys to that map's
 * callback and notes each refusal.
 */
#include "FLUbiquityArchiveContents.h"

#include "FLLibraryDataSourceUbiquityVyn.h"
#include "FLUbiquityFileNames.h"

namespace {

bool isKey(const std::string& key) {
    return !key.empty() && key.size() <= kFLLibraryDataSourceUbiquityMaximumAssetIDBytes;
}

// The entries of one map of the root whose keys pass and whose values `take` accepts.
template <class Take>
void eachEntry(const OBDictionary& root, std::string_view name, std::vector<std::string>& dropped, const Take& take) {
    // An absent map is skipped in silence, while one of the wrong kind is named once in dropped
    // and its content is not read.
    const OBValue* map = root.find(name);
    if (!map) return;
    if (!map->isDictionary()) {
        dropped.push_back(std::string(name));
        return;
    }
    for (const auto& [key, value] : map->dictionary()) {
        const std::string& id = key;
        // An unfit key is refused before take runs. The note holds at most 64 bytes of the key, so
        // long keys cannot swell the list.
        if (!isKey(id) || !take(id, value)) dropped.push_back(std::string(name) + " " + (id.empty() ? "(an empty key)" : id.substr(0, 64)));
    }
}

}  // namespace

FLUbiquityArchiveContents FLUbiquityArchiveContents::read(const OBDictionary& root, const std::optional<std::string>& documents,
                                                          const std::string& unzippedFolder) {
    FLUbiquityArchiveContents c;
    eachEntry(root, "URLFromAssetID", c.dropped, [&](const std::string& id, const OBValue& v) {
        Ref<OBURL> url = v.isString() ? OBURL::URLWithString(v.string()) : nullptr;
        // Without a documents folder each URL fails here, which leaves the other three maps empty
        // as well.
        if (!url || !documents || !FLUbiquityIsDirectEntry(url.get(), *documents)) return false;
        c.urlFromAssetID[id] = url;
        return true;
    });
    eachEntry(root, "AssetFromAssetID", c.dropped, [&](const std::string& id, const OBValue& v) {
        Ref<FLUbiquityAsset> asset = v.objectAs<FLUbiquityAsset>();
        auto cloud = c.urlFromAssetID.find(id);
        // The record's own ID must equal the key it is filed under, or a lookup by key would
        // return another book's record.
        if (!asset || asset->assetID() != id || cloud == c.urlFromAssetID.end()) return false;
        // A record points at its cloud file or at a copy in the copies' folder, nowhere else.
        Ref<OBURL> url = asset->url();
        // A record that fails both tests, or has no URL, is still kept: only its url is reset to
        // the cloud file's, and nothing is added to dropped.
        if (!url || (!FLUbiquityIsDirectEntry(url.get(), unzippedFolder) && FLUbiquityURLKey(url.get()) != FLUbiquityURLKey(cloud->second.get())))
            asset->update([&](FLAssetRecordFields& f) { f.url = cloud->second; });
        c.assetFromAssetID[id] = asset;
        return true;
    });
    eachEntry(root, "HasCoverArtFromAssetID", c.dropped, [&](const std::string& id, const OBValue& v) {
        if (!v.isNumber() || !c.urlFromAssetID.count(id)) return false;
        c.hasCoverArtFromAssetID[id] = v.boolValue();
        return true;
    });
    eachEntry(root, "InsertionDateFromAssetID", c.dropped, [&](const std::string& id, const OBValue& v) {
        if (!v.isDate() || !c.urlFromAssetID.count(id)) return false;
        c.insertionDateFromAssetID.emplace(id, v.date());
        return true;
    });
    return c;
}
