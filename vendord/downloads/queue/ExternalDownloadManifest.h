#pragma once
// The items of a download manifest from outside the store, as in-memory
// downloads: those that can be downloaded and those that cannot (each carrying
// its error). The public format is a property list whose "items" each name an
// application ("metadata", "bundle-identifier") and its assets. A manifest is
// outside input: it holds at most kMaximumItems items, and an item whose
// assets are not all http or https addresses is invalid, so a manifest never
// names a file of this device.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <vector>

class Download;
class OBRegistry;

class ExternalDownloadManifest : public OBObject {
public:
    static constexpr size_t kMaximumItems = 1000;

    // None unless the list is a dictionary with at most kMaximumItems items. Items naming an installed
    // application that is not a developer-signed user application are skipped.
    static Ref<ExternalDownloadManifest> initWithPropertyList(const OBValue& propertyList);
    static Ref<ExternalDownloadManifest> initWithValidDownloads_invalidDownloads(std::vector<Ref<Download>> valid,
                                                                                 std::vector<Ref<Download>> invalid);
    const std::vector<Ref<Download>>& validDownloads() const noexcept { return _validDownloads; }
    const std::vector<Ref<Download>>& invalidDownloads() const noexcept { return _invalidDownloads; }

    // Whether every asset of the download is fetched from an http or https address.
    static bool hasOnlyWebAssets(const Download* download);

    static void obRegister(OBRegistry&);

private:
    ExternalDownloadManifest() = default;
    void _parsePropertyList(const OBDictionary& propertyList);

    std::vector<Ref<Download>> _validDownloads;
    std::vector<Ref<Download>> _invalidDownloads;
};
