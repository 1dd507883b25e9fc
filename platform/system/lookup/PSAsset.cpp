/*
 * Installs assets by copying a catalogue folder into an installed folder, one file per timed step
 * on the main queue. beginDownloadWithProgress_completion checks the catalogue and fills a
 * Download, then step copies files into a staging folder and finally renames it into place. Only
 * that rename makes the asset appear as installed, so a partial copy isn't taken for one. The
 * queued step owns the Download; cancelDownload merely marks it, and the next step acts on the
 * mark.
 */
#include "PSAsset.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"

#include <atomic>
#include <filesystem>
#include <vector>

OB_REGISTERS(PSAsset);

namespace {

constexpr std::string_view kRoot = "/var/mobile/Library/Assets";

Ref<OBError> assetError(int64_t code, std::string_view why) { return OBError::make("PSAssetErrorDomain", code, why); }

}  // namespace

// One download: the catalogue's files still to copy, into a hidden staging folder.
struct PSAsset::Download {
    std::vector<std::string> files;
    // Index of the next file to copy; done and total count bytes, not files.
    size_t next = 0;
    int64_t done = 0, total = 0;
    bool cancelled = false;
    std::string source, staging;
    Progress progress;
    Completion completion;
};

Ref<PSAsset> PSAsset::make(std::string type, std::string identifier, OBDictionary attributes) {
    return adopt(new PSAsset(std::move(type), std::move(identifier), std::move(attributes)));
}

std::string PSAsset::catalogPath(std::string_view type) {
    return OBDeviceRoot::hostPath(std::string(kRoot) + "/Catalog/" + std::string(type));
}

std::string PSAsset::localInformationPath(std::string_view type) {
    return OBDeviceRoot::hostPath(std::string(kRoot) + "/Local/" + std::string(type) + ".plist");
}

std::string PSAsset::installedPath(std::string_view type) {
    return OBDeviceRoot::hostPath(std::string(kRoot) + "/Installed/" + std::string(type));
}

PSAssetState PSAsset::state() const {
    // Checked first, so an installed asset that is being downloaded again reports downloading,
    // although localPath still finds the old copy.
    if (_downloading) return PSAssetStateDownloading;
    return localPath().empty() ? PSAssetStateNotPresent : PSAssetStateInstalled;
}

std::string PSAsset::localPath() const {
    const std::string path = installedPath(_type) + "/" + _identifier;
    std::error_code ec;
    // The status is taken without following links, so a symbolic link to a folder counts as not
    // installed. A missing path gives an empty string, not an exception.
    return std::filesystem::is_directory(std::filesystem::symlink_status(path, ec)) ? path : std::string();
}

void PSAsset::beginDownloadWithProgress_completion(Progress progress, Completion completion) {
    auto download = std::make_shared<Download>();
    download->source = catalogPath(_type) + "/" + _identifier;
    // A folder of each download's own: a cancelled one winding down never clears the next one's.
    static std::atomic<uint64_t> downloads{0};
    // The third download of asset "voice" stages in ".voice.3.download". It lies next to the
    // target, so installing is a rename within one folder.
    download->staging = installedPath(_type) + "/." + _identifier + "." + std::to_string(++downloads) + ".download";
    download->progress = std::move(progress);
    download->completion = std::move(completion);
    // The catalogue is outside data: plain names only, bounded in number and size.
    const OBDictionary info = PSSkyvaultFiles::readDictionary(download->source + "/Info.plist");
    for (const auto& v : info["Files"].array()) {
        auto size = PSSkyvaultFiles::regularFileSize(download->source + "/" + v.string());
        // An unsafe name or a file without a size is left out and logged; the download goes on
        // with the rest and fails only if none remain.
        if (!PSSkyvaultDevice::isSafeItemName(v.string()) || !size) {
            OBLog::defaultLog()->error("Skipping catalogue file %@ of asset %@", v.string(), _identifier);
            continue;
        }
        download->files.push_back(v.string());
        download->total += *size;
    }
    const bool valid = PSSkyvaultDevice::isSafeItemName(_identifier) && !download->files.empty() &&
                       download->files.size() <= kMaximumFiles && download->total <= kMaximumBytes;
    Ref<PSAsset> self(this);
    if (!valid || _downloading) {
        Ref<OBError> error = assetError(valid ? 2 : 1, valid ? "already downloading" : "the catalogue has no valid payload");
        // Even an immediate refusal is delivered later through the main queue, so the completion
        // doesn't run inside this call.
        obDispatchAsync(obDispatchGetMainQueue(), [download, error] { if (download->completion) download->completion(error); });
        return;
    }
    _downloading = true;
    _download = download;
    // The counter starts again with each process, so a folder of this name may be left from an
    // earlier run.
    std::filesystem::remove_all(download->staging);
    PSSkyvaultFiles::makeFolders(download->staging);
    // The block holds the asset and the download, keeping both alive until the step runs.
    obDispatchAfterSeconds(kStepInterval, obDispatchGetMainQueue(), [self, download] { self->step(download); });
}

void PSAsset::step(const std::shared_ptr<Download>& download) {
    auto finish = [&](Ref<OBError> error) {
        // Cleared before the completion runs, so the completion sees the final state and may start
        // a new download.
        _downloading = false;
        if (error) std::filesystem::remove_all(download->staging);
        if (download->completion) download->completion(error);
    };
    // Tested at the start of each step, so a cancel after the last file was copied still prevents
    // the installation.
    if (download->cancelled) return finish(assetError(7, "the download was cancelled"));
    // One file per call: with three files, steps one to three copy and the fourth installs.
    if (download->next < download->files.size()) {
        const std::string& name = download->files[download->next++];
        // Measured again, since the file may have changed since the start; -1 marks one that is
        // gone.
        auto size = PSSkyvaultFiles::regularFileSize(download->source + "/" + name).value_or(-1);
        if (size < 0 || PSSkyvaultFiles::copyRange(download->source + "/" + name, download->staging + "/" + name, 0, size) != size)
            return finish(assetError(3, "the catalogue changed during the download"));
        download->done += size;
        // Files may have grown since total was summed: with 120 bytes copied of 100 announced,
        // progress reports 100.
        if (download->progress) download->progress(std::min(download->done, download->total), download->total);
        Ref<PSAsset> self(this);
        obDispatchAfterSeconds(kStepInterval, obDispatchGetMainQueue(), [self, download] { self->step(download); });
        return;
    }
    PSSkyvaultFiles::writeDictionary(download->staging + "/Info.plist", {{"Attributes", _attributes}});
    const std::string target = installedPath(_type) + "/" + _identifier;
    std::error_code ec;
    // A folder can't be renamed onto one that has contents, so the old installation has to go
    // first.
    std::filesystem::remove_all(target, ec);
    std::filesystem::rename(download->staging, target, ec);
    finish(ec ? assetError(4, "the asset could not be installed") : nullptr);
}

// Does nothing when no download is alive. Otherwise the state stays downloading until the next
// step reports error 7.
void PSAsset::cancelDownload() {
    if (std::shared_ptr<Download> download = _download.lock()) download->cancelled = true;
}

bool PSAsset::purge(Ref<OBError>* error) {
    std::error_code ec;
    if (localPath().empty() || std::filesystem::remove_all(installedPath(_type) + "/" + _identifier, ec) == 0) {
        if (error) *error = assetError(5, "the asset is not installed");
        return false;
    }
    return true;
}

void PSAsset::obRegister(OBRegistry& r) {
    r.def<PSAsset, OBObject>("PSAsset")
        .exposed("assetType", &PSAsset::assetType)
        .exposed("state", &PSAsset::state)
        .exposed("attributes", &PSAsset::attributes);
}
