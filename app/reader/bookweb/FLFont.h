#pragma once
// A reader font: a family the style manager offers, whether the device has it, and its
// download from the device's font catalogue (assets of type "com.orivane.assets.font",
// whose attributes name the family under "FontFamily"). A family is installed (1) when
// fontconfig finds a face of its name; a catalogue family not on the device is
// downloadable (2); a download (3) installs the asset's files and adds them to the
// process's fonts, so fontconfig's answer and the state agree; a family in neither
// has failed (4).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/system/lookup/PSAsset.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBDispatchQueue;

inline constexpr std::string_view FLFontStateChangedNotification = "FLFontStateChangedNotification";
inline constexpr std::string_view FLFontDownloadFailedNotification = "FLFontDownloadFailedNotification";

class FLFont : public OBObject {
public:
    enum State : int64_t { StateUnknown = 0, StateAvailable = 1, StateWillDownload = 2, StateDownloading = 3,
                           StateFailed = 4 };
    // Catalogue and bundle font files larger than this are not read.
    static constexpr uint64_t kMaximumFontFileBytes = 32u << 20;

    static Ref<FLFont> make() { return adopt(new FLFont()); }
    ~FLFont() override;

    const std::string& familyName() const noexcept { return _familyName; }
    void setFamilyName(std::string name) { _familyName = std::move(name); }
    // The display name when set, else the localised name when known, else the family name.
    std::string displayName();
    void setDisplayName(std::string name) { _displayName = std::move(name); }
    // The stored localised name; without one, starts its look-up and answers none for now.
    std::string localizedName();
    const std::string& postscriptName() const noexcept { return _postscriptName; }
    void setPostscriptName(std::string name) { _postscriptName = std::move(name); }
    // The stored name, else the bold face's name found on first use.
    std::string postscriptBoldName();
    void setPostscriptBoldName(std::string name) { _postscriptBoldName = std::move(name); }
    const std::string& fileNamePrefix() const noexcept { return _fileNamePrefix; }
    void setFileNamePrefix(std::string prefix) { _fileNamePrefix = std::move(prefix); }
    const std::string& fileExtension() const noexcept { return _fileExtension; }
    void setFileExtension(std::string extension) { _fileExtension = std::move(extension); }
    const std::vector<std::string>& registeredFiles() const noexcept { return _registeredFiles; }

    int64_t state() const noexcept { return _state; }
    void setState(int64_t state);
    float downloadProgress() const noexcept { return _downloadProgress; }
    void setDownloadProgress(float progress);
    bool continueDownloading() const noexcept { return _continueDownloading; }
    void setContinueDownloading(bool on) { _continueDownloading = on; }

    // Adds the main bundle's font files (extension `fileExtension`, names beginning with
    // `fileNamePrefix`) to the process's fonts, once; a file that cannot be added is logged.
    void registerFiles();
    void unregisterFiles();
    // A face of the family name is installed now.
    bool isInstalled() const;

    // Finds the state, posting FLFontStateChangedNotification (the font as object, on the main
    // queue) when it changed, then calls the completion once. Installed families and the
    // catalogue are known at once, so `synchronous` changes nothing; the empty family (the
    // book's own fonts) is no font to look for and completes at once, leaving the state.
    void checkStateSynchronously_completion(bool synchronous, std::function<void()> completion);
    void checkStateSynchronously(bool synchronous) { checkStateSynchronously_completion(synchronous, {}); }
    // Downloads a catalogue family (state 3, rising progress, then 1); a failure sets 4 and posts
    // FLFontDownloadFailedNotification too. Asked for while a cancelled download winds down,
    // it is state 3 at once and begins when that one has ended, never beside it.
    void download();
    // Stops the download before its next file; a state of 3 becomes 2.
    void cancelDownload();

    // The serial queue of the look-ups, "com.orivane.Folians.FLFont.lookup".
    static OBDispatchQueue* _fontDescriptorLookupQueue();
    // On the look-up queue: the family's localised name (fontconfig's family of the matched face,
    // else the catalogue's name for the user's language); the completion runs on the main queue,
    // and not at all when the attributes name nothing.
    static void _lookupLocalizedNameForAttrs_withCompletion(OBDictionary attributes,
                                                            std::function<void(const std::string&)> completion);

    static void obRegister(OBRegistry&);

private:
    FLFont() = default;
    Ref<PSAsset> catalogAsset(bool refresh);
    bool registerAssetFiles(PSAsset* asset);
    void beginDownload();
    void downloadFinished(const Ref<PSAsset>& asset, bool failed);

    std::string _familyName, _displayName, _localizedName, _postscriptName, _postscriptBoldName;
    std::string _fileNamePrefix, _fileExtension;
    std::vector<std::string> _registeredFiles;
    Ref<PSAsset> _download;
    int64_t _state = StateUnknown;
    float _downloadProgress = 0;
    bool _continueDownloading = false;
    bool _downloadAfterWindDown = false;  // asked for while a cancelled one winds down
    bool _lookingUpLocalizedName = false;
    bool _fetchedCatalog = false;
};
