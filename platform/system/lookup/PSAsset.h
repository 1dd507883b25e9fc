#pragma once
// A downloadable asset (a dictionary, for one) of the device's asset service. What the
// device knows of the assets of a type is its local information, fetched from the
// catalogue; an asset's payload comes from the catalogue in steps on the dispatch clock.
//   catalogue (the asset server's stand-in): /var/mobile/Library/Assets/Catalog/<type>/<id>/
//       "Info.plist" {"Attributes": {…}, "Files": [names]} and the files it names
//   local information: /var/mobile/Library/Assets/Local/<type>.plist {<id>: attributes}
//   installed:         /var/mobile/Library/Assets/Installed/<type>/<id>/

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <memory>
#include <string>

class OBRegistry;

inline constexpr std::string_view PSAssetTypeDictionary = "com.orivane.assets.dictionary";
inline constexpr std::string_view PSAssetTypeFont = "com.orivane.assets.font";

enum PSAssetState : int32_t {
    PSAssetStateUnknown = 0,
    PSAssetStateNotPresent = 1,
    PSAssetStateInstalled = 2,
    PSAssetStateDownloading = 3,
};

class PSAsset : public OBObject {
public:
    using Progress = std::function<void(int64_t done, int64_t total)>;
    using Completion = std::function<void(const Ref<OBError>& error)>;

    static Ref<PSAsset> make(std::string type, std::string identifier, OBDictionary attributes);
    // Folders of the device's asset service.
    static std::string catalogPath(std::string_view type);
    static std::string localInformationPath(std::string_view type);
    static std::string installedPath(std::string_view type);

    const std::string& assetType() const noexcept { return _type; }
    const std::string& identifier() const noexcept { return _identifier; }
    const OBDictionary& attributes() const noexcept { return _attributes; }
    PSAssetState state() const;
    // The installed folder; empty while not installed.
    std::string localPath() const;

    // Downloads the payload, a file a step (one pace apart on the dispatch clock), with
    // progress after each; completes on the main queue.
    void beginDownloadWithProgress_completion(Progress progress, Completion completion);
    // Stops a running download before its next file; it completes with an error and installs nothing.
    void cancelDownload();
    bool purge(Ref<OBError>* error = nullptr);

    static constexpr double kStepInterval = 0.25;
    static constexpr size_t kMaximumFiles = 64;
    static constexpr int64_t kMaximumBytes = int64_t(2) << 30;

    static void obRegister(OBRegistry&);

private:
    PSAsset(std::string type, std::string identifier, OBDictionary attributes)
        : _type(std::move(type)), _identifier(std::move(identifier)), _attributes(std::move(attributes)) {}
    struct Download;
    void step(const std::shared_ptr<Download>& download);

    std::string _type, _identifier;
    OBDictionary _attributes;
    bool _downloading = false;
    std::weak_ptr<Download> _download;
};
