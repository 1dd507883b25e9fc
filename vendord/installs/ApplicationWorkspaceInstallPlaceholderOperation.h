#pragma once
// Gives an application download its placeholder on the home screen: a bundle
// "<download id>.app" in the daemon's placeholders folder with an Info.plist
// made from the download's store values (and, for the icon request, the
// thumbnail), installed through the platform's workspace with the per-item
// metadata and the install type. The store's values come from outside, so a
// text longer than `maximumTextBytes` is left out and icon data larger than
// `maximumIconBytes` is refused.

#include "vendord/installs/ApplicationWorkspaceOperation.h"

#include <optional>

class DownloadEntity;

class ApplicationWorkspaceInstallPlaceholderOperation : public ApplicationWorkspaceOperation {
public:
    static constexpr size_t maximumTextBytes = 4096;
    static constexpr size_t maximumIconBytes = size_t(1) << 20;

    static Ref<ApplicationWorkspaceInstallPlaceholderOperation> initWithApplicationHandle_forceUpdate(const ApplicationHandle* handle, bool forceUpdate) {
        return adopt(new ApplicationWorkspaceInstallPlaceholderOperation(handle, forceUpdate, std::nullopt));
    }
    static Ref<ApplicationWorkspaceInstallPlaceholderOperation> initWithApplicationHandle_iconData(const ApplicationHandle* handle, const OBData& iconData) {
        return adopt(new ApplicationWorkspaceInstallPlaceholderOperation(handle, false, iconData));
    }

    bool forceUpdate() const noexcept { return _forceUpdate; }
    const std::optional<OBData>& iconData() const noexcept { return _iconData; }
    bool blocksAppInstallation() const override { return true; }
    void runWithCompletionBlock(CompletionBlock completion) override;

    // 2 for a restore, 5 an automatic update, 3 an automatic download, else 1 (the install step's too).
    static int64_t installTypeForDownload(bool isRestore, int64_t automaticType);
    // The folder placeholders are built in: "com.orivane.vendord/AppPlaceholders" in the user's caches.
    static std::string _placeholdersContainerDirectoryPath();
    // The download's columns the placeholder is made from, by name (absent ones null).
    static OBDictionary _download(int64_t downloadID);
    static OBDictionary _newInfoPlistWithDownload(const OBDictionary& download, bool withIcon);
    static OBDictionary _newMelodexMetadataWithDownload(const OBDictionary& download);

    static void obRegister(OBRegistry&);

private:
    ApplicationWorkspaceInstallPlaceholderOperation(const ApplicationHandle* handle, bool forceUpdate, std::optional<OBData> iconData)
        : ApplicationWorkspaceOperation(handle), _forceUpdate(forceUpdate), _iconData(std::move(iconData)) {}
    std::optional<std::string> _makePlaceholderDirectoryForDownload_error(const OBDictionary& download, Ref<OBError>* error) const;
    bool isUnnecessary(const std::string& bundleID) const;

    bool _forceUpdate;
    std::optional<OBData> _iconData;
};

// Keys of the per-item metadata that have no store-services text of their own.
inline constexpr std::string_view kVIMetadataVersionIdentifierKey = "kVIMetadataVersionIdentifierKey";
inline constexpr std::string_view ApplicationPlaceholderThumbnailFileName = "com.orivane.vendord.thumbnail";
