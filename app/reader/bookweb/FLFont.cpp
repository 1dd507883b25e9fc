/*
 * Tracks whether a font family is usable in this process and fetches it from the font catalogue
 * when it is not. A check or a finished download ends by asking isInstalled, and a catalogue asset
 * counts as available only after its files have been added to the process and the family is then
 * found. State changes go through setState, which tells observers at once and posts a notification
 * later on the main queue. The download methods share _download, _continueDownloading and
 * _downloadAfterWindDown, which together tell a running download from a cancelled one that has not
 * ended yet. Names are resolved separately on a background queue and cached on the font.
 */
#include "FLFont.h"

#include "ContentViewStyleManager.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFPangoFontEngine.h"
#include "platform/system/lookup/PSAsset.h"
#include "platform/system/lookup/PSAssetQuery.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

OB_REGISTERS(FLFont);

namespace {

constexpr std::string_view kFamilyKey = "FontFamily";
constexpr std::string_view kLocalizedNamesKey = "LocalizedFamilyNames";
constexpr std::string_view kFamilyAttribute = "familyName";
constexpr std::string_view kNameAttribute = "postscriptName";
constexpr size_t kMaximumAssetFontFiles = 64;

const Ref<OBLog>& fontLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.Folians", "FLFont");
    return log;
}

// The block holds a reference, so the font lives until the notification is delivered, and a copy
// of the name, since a string_view owns no text. Delivery is always deferred, even for a caller
// already on the main thread.
void postOnMain(std::string_view name, FLFont* font) {
    Ref<FLFont> held(font);
    std::string note(name);
    obDispatchAsync(obDispatchGetMainQueue(), [held, note] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(note, held.get());
    });
}

// The catalogue's asset of a family, in the device's local information.
Ref<PSAsset> assetOfFamily(const std::string& family) {
    Ref<PSAssetQuery> query = PSAssetQuery::initWithType(std::string(PSAssetTypeFont));
    query->queryMetaDataSync();
    // The first match wins if two assets name the same family.
    for (const Ref<PSAsset>& asset : query->results())
        if (asset->attributes()[kFamilyKey].string() == family) return asset;
    return nullptr;
}

// The catalogue's name of the family in the user's language, else in English.
std::string catalogLocalizedName(const PSAsset* asset) {
    const OBValue names = asset->attributes()[kLocalizedNamesKey];
    std::vector<std::string> languages = OBLocale::preferredLanguages();
    // English goes last, so it is tried only when no preferred language has a name.
    languages.push_back("en");
    for (std::string language : languages) {
        // Only the primary language is looked up: "pt-BR" and "pt_BR" both become "pt". Without a
        // separator find_first_of gives npos and the whole string is kept.
        language = language.substr(0, language.find_first_of("-_"));
        if (const std::string name = names[language].string(); !name.empty()) return name;
    }
    return {};
}

// Font files of an installed asset: regular files (no link followed) of a font extension,
// each within the size bound, in name order.
std::vector<std::string> assetFontFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty range, so the result is an
    // empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string extension = obLowercaseString(entry.path().extension().string());
        if (extension != ".ttf" && extension != ".otf" && extension != ".ttc") continue;
        const auto status = std::filesystem::symlink_status(entry.path(), ec);
        // The size is asked only of regular files. A failed file_size returns the largest value of
        // its type, so such a file is skipped as too big; one of exactly the maximum size is
        // accepted.
        if (ec || !std::filesystem::is_regular_file(status) || entry.file_size(ec) > FLFont::kMaximumFontFileBytes) {
            fontLog()->error("Skipping font file %@", entry.path().string());
            continue;
        }
        files.push_back(entry.path().string());
    }
    // Directory order is unspecified, so sorting must come before the cut: the same first 64 names
    // are then kept every time.
    std::sort(files.begin(), files.end());
    if (files.size() > kMaximumAssetFontFiles) files.resize(kMaximumAssetFontFiles);
    return files;
}

// Catalogue files are added to the process once, whichever font object asks.
bool addProcessFileOnce(const std::string& path) {
    // Both objects are allocated and never destroyed, so they stay valid for calls made while
    // other statics are torn down at exit.
    static auto* lock = new std::mutex;
    static auto* added = new std::set<std::string>;
    // Held across the engine call too, so two threads cannot both find a path absent and add it
    // twice.
    std::lock_guard guard(*lock);
    // A path added earlier counts as success. A failed one is not recorded, so a later call tries
    // it again.
    if (added->count(path)) return true;
    if (!GFPangoFontEngine::shared().addProcessFontFile(path)) return false;
    added->insert(path);
    return true;
}

}  // namespace

FLFont::~FLFont() {
    // Removes only what registerFiles recorded. Catalogue files stay in the process, because other
    // font objects may be relying on them.
    unregisterFiles();
    if (_download) _download->cancelDownload();
}

// --- Names ---------------------------------------------------------------------------------------

std::string FLFont::displayName() {
    if (!_displayName.empty()) return _displayName;
    // Asking may start the look-up, so a first call can answer the family name and a later one the
    // localised name; observers of "displayName" are told in between.
    if (std::string localized = localizedName(); !localized.empty()) return localized;
    return _familyName;
}

OBDispatchQueue* FLFont::_fontDescriptorLookupQueue() {
    // The reference is leaked on purpose: callers get a bare pointer that must stay valid for the
    // life of the process.
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.Folians.FLFont.lookup").leak();
    return queue;
}

void FLFont::_lookupLocalizedNameForAttrs_withCompletion(OBDictionary attributes, std::function<void(const std::string&)> completion) {
    obDispatchAsync(_fontDescriptorLookupQueue(), [attributes = std::move(attributes), completion = std::move(completion)] {
        const std::string name = attributes[kNameAttribute].string(), family = attributes[kFamilyAttribute].string();
        // The completion is dropped here. localizedName avoids this by returning early on an empty
        // family; otherwise its in-progress flag would stay set and block further look-ups.
        if (name.empty() && family.empty()) return;
        std::string localized;
        if (Ref<GFFont> face = GFFont::makeWithName(name.empty() ? family : name, 1); face && !face->isTestFont())
            localized = face->familyName();
        // Not on the device: the catalogue's name, so downloadable fonts are named too.
        else if (Ref<PSAsset> asset = assetOfFamily(family))
            localized = catalogLocalizedName(asset.get());
        obDispatchAsync(obDispatchGetMainQueue(), [completion, localized] { completion(localized); });
    });
}

std::string FLFont::localizedName() {
    // The flag keeps repeated calls from queuing a second look-up while one is running.
    if (!_localizedName.empty() || _lookingUpLocalizedName || _familyName.empty()) return _localizedName;
    _lookingUpLocalizedName = true;
    OBDictionary attributes;
    if (!_postscriptName.empty()) attributes.set(std::string(kNameAttribute), OBValue(_postscriptName));
    attributes.set(std::string(kFamilyAttribute), OBValue(_familyName));
    Ref<FLFont> self(this);
    _lookupLocalizedNameForAttrs_withCompletion(std::move(attributes), [self](const std::string& name) {
        // Cleared before the empty test, so a look-up that found nothing can be tried again by a
        // later call.
        self->_lookingUpLocalizedName = false;
        if (name.empty()) return;
        // The chooser's cells observe the display name.
        obWillChangeValueForKey(self.get(), "localizedName");
        // The display name is derived from the localised one, so both keys must be announced
        // around the single assignment.
        obWillChangeValueForKey(self.get(), "displayName");
        self->_localizedName = name;
        obDidChangeValueForKey(self.get(), "displayName");
        obDidChangeValueForKey(self.get(), "localizedName");
    });
    return {};
}

std::string FLFont::postscriptBoldName() {
    if (!_postscriptBoldName.empty() || _familyName.empty()) return _postscriptBoldName;
    // The family's bold face, else the bold upright face fontconfig offers in its place.
    if (Ref<GFFont> bold = GFFont::makeWithFamily(_familyName, 1, true, false)) _postscriptBoldName = bold->name();
    return _postscriptBoldName;
}

// --- Files ----------------------------------------------------------------------------------------

void FLFont::registerFiles() {
    // A non-empty list means the files are already in. If nothing could be added, the next call
    // scans the bundle again.
    if (!_registeredFiles.empty() || _fileExtension.empty()) return;
    OBBundle* bundle = OBBundle::mainBundle();
    if (!bundle) return;
    for (const std::string& path : bundle->pathsForResourcesOfType(_fileExtension)) {
        // An empty prefix matches every file of the extension.
        if (!std::filesystem::path(path).filename().string().starts_with(_fileNamePrefix)) continue;
        // The engine reads only regular files, no link followed, within the size bound.
        if (GFPangoFontEngine::shared().addProcessFontFile(path)) _registeredFiles.push_back(path);
        else fontLog()->error("-[FLFont registerFiles:] could not register %@", path);
    }
}

void FLFont::unregisterFiles() {
    // The list is emptied before the removals, so a second call does nothing and registerFiles may
    // run again afterwards.
    for (const std::string& path : std::exchange(_registeredFiles, {})) GFPangoFontEngine::shared().removeProcessFontFile(path);
}

// True when at least one file was added, which does not prove that the family is among them;
// callers therefore ask isInstalled next.
bool FLFont::registerAssetFiles(PSAsset* asset) {
    const std::string folder = asset ? asset->localPath() : std::string();
    if (folder.empty()) return false;
    bool any = false;
    for (const std::string& file : assetFontFiles(folder)) {
        if (addProcessFileOnce(file)) any = true;
        else fontLog()->error("-[FLFont registerFiles:] could not register %@", file);
    }
    return any;
}

bool FLFont::isInstalled() const { return !_familyName.empty() && GFFont::isInstalled(_familyName); }

// --- State ------------------------------------------------------------------------------------------

void FLFont::setState(int64_t state) {
    // Setting the same state is silent. A second failure in a row posts no state change, though
    // the download methods still post their failure notification.
    if (state == _state) return;
    // The font chooser observes "state".
    obWillChangeValueForKey(this, "state");
    _state = state;
    obDidChangeValueForKey(this, "state");
    postOnMain(FLFontStateChangedNotification, this);
}

void FLFont::setDownloadProgress(float progress) {
    // Clamped before the comparison, so 1.2 on a font already at 1 notifies nobody.
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (progress == _downloadProgress) return;
    obWillChangeValueForKey(this, "downloadProgress");
    _downloadProgress = progress;
    obDidChangeValueForKey(this, "downloadProgress");
}

Ref<PSAsset> FLFont::catalogAsset(bool refresh) {
    if (Ref<PSAsset> asset = assetOfFamily(_familyName)) return asset;
    // The local information may predate the family: fetched again once per font.
    if (!refresh || _fetchedCatalog) return nullptr;
    // Set before the fetch, so a fetch that brings nothing is not repeated by this font either.
    _fetchedCatalog = true;
    PSAssetQuery::downloadCatalogSyncForType(std::string(PSAssetTypeFont));
    return assetOfFamily(_familyName);
}

void FLFont::checkStateSynchronously_completion(bool, std::function<void()> completion) {
    // Without the web view's own pagination the reader offers no preset fonts to check.
    if (!ContentViewStyleManager::useEnginePagination()) return;
    // A running download owns the state, so a check must not overwrite it.
    if (!_familyName.empty() && _state != StateDownloading) {
        if (isInstalled()) {
            setState(StateAvailable);
        } else {
            // May block while the catalogue is fetched. In the test below, the files must be
            // registered before isInstalled is asked; an installed asset that still does not
            // provide the family ends as StateWillDownload.
            Ref<PSAsset> asset = catalogAsset(true);
            // An asset installed before (another run) is added to this process's fonts now.
            if (asset && asset->state() == PSAssetStateInstalled && registerAssetFiles(asset.get()) && isInstalled())
                setState(StateAvailable);
            else
                setState(asset ? StateWillDownload : StateFailed);
        }
    }
    if (completion) completion();
}

// --- Download -----------------------------------------------------------------------------------------

void FLFont::download() {
    if (_familyName.empty() || _state == StateDownloading) return;
    if (_download) {
        // A cancelled download still winds down: this one begins once it has, never beside it.
        _downloadAfterWindDown = true;
        setDownloadProgress(0);
        // Set now so that another call stops at the first guard, while cancelDownload can still
        // withdraw the request.
        setState(StateDownloading);
        return;
    }
    beginDownload();
}

void FLFont::beginDownload() {
    Ref<PSAsset> asset = catalogAsset(true);
    if (!asset) {
        setState(StateFailed);
        postOnMain(FLFontDownloadFailedNotification, this);
        return;
    }
    // Set before the download starts, because both callbacks test these two members.
    _download = asset;
    _continueDownloading = true;
    // Reset before the state changes, so an observer of the new state does not read progress left
    // from an earlier download.
    setDownloadProgress(0);
    setState(StateDownloading);
    Ref<FLFont> self(this);
    asset->beginDownloadWithProgress_completion(
        [self, asset](int64_t done, int64_t total) {
            // A report arriving after a cancel repeats the request to stop and leaves progress and
            // state alone.
            if (!self->_continueDownloading) return asset->cancelDownload();
            // The guard avoids dividing by zero, and the doubles avoid integer division: 3 of 4
            // gives 0.75, not 0.
            if (total > 0) self->setDownloadProgress(float(double(done) / double(total)));
            self->setState(StateDownloading);
        },
        [self, asset](const Ref<OBError>& error) { self->downloadFinished(asset, bool(error)); });
}

void FLFont::downloadFinished(const Ref<PSAsset>& asset, bool failed) {
    if (_download != asset) return;
    // Cleared before any restart, since beginDownload stores the new asset in the same member.
    _download = nullptr;
    // A cancelled download has set its state already.
    if (!_continueDownloading) {
        // The exchange uses up the request, so download, cancel, download leads to exactly one
        // restart here.
        if (std::exchange(_downloadAfterWindDown, false)) beginDownload();
        return;
    }
    _continueDownloading = false;
    if (!failed && registerAssetFiles(asset.get()) && isInstalled()) {
        // Progress reaches 1 first, so observers of StateAvailable see a complete download.
        setDownloadProgress(1);
        setState(StateAvailable);
        return;
    }
    fontLog()->error("The font %@ could not be downloaded", _familyName);
    setState(StateFailed);
    postOnMain(FLFontDownloadFailedNotification, this);
}

void FLFont::cancelDownload() {
    // Cleared before the asset is told to stop, so that downloadFinished takes the cancelled
    // branch and reports no failure. _download itself stays set until then, which is how
    // download() knows one is still winding down.
    _continueDownloading = false;
    _downloadAfterWindDown = false;
    if (_download) _download->cancelDownload();
    if (_state == StateDownloading) setState(StateWillDownload);
}

void FLFont::obRegister(OBRegistry& r) {
    using C = FLFont;
    // The observed keys, such as "state" and "displayName", are the same strings announced in the
    // methods above; rename them in both places together.
    r.def<C, OBObject>("FLFont")
        .factory([] { return Ref<OBObject>(FLFont::make()); })
        .classMethod("_fontDescriptorLookupQueue", +[] { return Ref<OBObject>(FLFont::_fontDescriptorLookupQueue()); })
        .property("familyName", &C::familyName, &C::setFamilyName)
        .property("displayName", &C::displayName, &C::setDisplayName)
        .exposed("localizedName", &C::localizedName)
        .property("postscriptName", &C::postscriptName, &C::setPostscriptName)
        .property("postscriptBoldName", &C::postscriptBoldName, &C::setPostscriptBoldName)
        .property("fileNamePrefix", &C::fileNamePrefix, &C::setFileNamePrefix)
        .property("fileExtension", &C::fileExtension, &C::setFileExtension)
        .property("state", &C::state, &C::setState)
        .property("downloadProgress", &C::downloadProgress, &C::setDownloadProgress)
        .property("continueDownloading", &C::continueDownloading, &C::setContinueDownloading)
        .exposed("registerFiles", &C::registerFiles)
        .exposed("unregisterFiles", &C::unregisterFiles)
        .exposed("isInstalled", &C::isInstalled)
        .exposed("checkStateSynchronously:", &C::checkStateSynchronously)
        .exposed("checkStateSynchronously:completion:", &C::checkStateSynchronously_completion)
        .exposed("download", &C::download)
        .exposed("cancelDownload", &C::cancelDownload);
}
