/*
 * Turns file URLs into a container identifier and an item name, then answers from the files on the
 * device or hands the work to the shared sync engine. Nearly every function starts with locate,
 * which accepts the item's own path and its placeholder's path alike, so callers may pass either.
 * A URL outside the containers ends in false, null or no value, with an error where the caller can
 * receive one. The functions keep no state of their own.
 */
#include "OBFileManager+PSSkyvault.h"

#include "PSSkyvaultFiles.h"
#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBFileManager.h"

namespace {

// An item's place: the container's identifier, and the item's name without the placeholder
// extension.
struct Located {
    std::string identifier, name;
};

// Works on the path and does not ask whether the item exists. For example, Local.epub.skyvault and
// Local.epub in the same container both give the name Local.epub.
std::optional<Located> locate(const OBURL* url) {
    if (!url) return std::nullopt;
    auto path = url->filePath();
    if (!path) return std::nullopt;
    std::string p = *path;
    const std::string suffix = "." + std::string(PSSkyvaultPlaceholderExtension);
    Located l;
    PSSkyvaultDevice* device = PSSkyvaultSyncEngine::sharedEngine()->device();
    if (device->locateItem(p, &l.identifier, &l.name)) {
        // A name that consists of the suffix alone is left as it is, since cutting it would leave
        // an empty name.
        if (l.name.ends_with(suffix) && l.name.size() > suffix.size()) l.name.resize(l.name.size() - suffix.size());
        return l;
    }
    return std::nullopt;
}

// Returns false so that a caller can fail in one statement; the error pointer may be null.
bool notInContainer(Ref<OBError>* error) {
    if (error) *error = OBError::make(std::string(OBCocoaErrorDomain), PSUbiquitousFileUnavailableError,
                                      "the item is not in a Skyvault container");
    return false;
}

PSSkyvaultSyncEngine* engine() { return PSSkyvaultSyncEngine::sharedEngine(); }

std::string itemPath(const Located& l) { return engine()->device()->documentsPath(l.identifier) + "/" + l.name; }

std::string placeholderPath(const Located& l) { return itemPath(l) + "." + std::string(PSSkyvaultPlaceholderExtension); }

// Only a placeholder, not the item itself, is on this device.
bool isPromise(const Located& l) {
    // The item's own file decides: if it is present, the item is no promise even when a
    // placeholder lies beside it.
    return !PSSkyvaultFiles::regularFileSize(itemPath(l)) && PSSkyvaultFiles::regularFileSize(placeholderPath(l));
}

}  // namespace

Ref<OBURL> psURLForUbiquityContainerIdentifier(OBFileManager*, std::string_view identifier) {
    PSSkyvaultSyncEngine* e = engine();
    // An empty identifier stands for the books container.
    const std::string id = identifier.empty() ? std::string(PSSkyvaultBooksContainerIdentifier) : std::string(identifier);
    // The identifier becomes part of a path below, so it is checked before any folder is made.
    if (!PSSkyvaultDevice::isSafeItemName(id) || !e->isContainerAvailable()) return nullptr;
    // The documents folder is made here, but the URL returned is that of the container around it.
    PSSkyvaultFiles::makeFolders(e->device()->documentsPath(id));
    e->start();
    return OBURL::fileURLWithPath_isDirectory(e->device()->containerPath(id), true);
}

bool psIsUbiquitousItemAtURL(OBFileManager*, const OBURL* url) {
    auto l = locate(url);
    return l && (PSSkyvaultFiles::regularFileSize(itemPath(*l)) || PSSkyvaultFiles::regularFileSize(placeholderPath(*l)));
}

bool psSetUbiquitous_itemAtURL_destinationURL_error(OBFileManager*, bool ubiquitous, const OBURL* item,
                                                    const OBURL* destination, Ref<OBError>* error) {
    // The direction decides which URL must lie in a container: the destination when moving in, the
    // item when moving out. The other one only needs a file path.
    if (ubiquitous) {
        auto l = locate(destination);
        auto source = item ? item->filePath() : std::nullopt;
        if (!l || !source) return notInContainer(error);
        return engine()->moveItemIn(*source, l->identifier, l->name, error);
    }
    auto l = locate(item);
    auto target = destination ? destination->filePath() : std::nullopt;
    if (!l || !target) return notInContainer(error);
    return engine()->moveItemOut(l->identifier, l->name, *target, error);
}

bool psStartDownloadingUbiquitousItemAtURL_error(OBFileManager*, const OBURL* url, Ref<OBError>* error) {
    auto l = locate(url);
    return l ? engine()->startDownloading(l->identifier, l->name, error) : notInContainer(error);
}

bool psEvictUbiquitousItemAtURL_error(OBFileManager*, const OBURL* url, Ref<OBError>* error) {
    auto l = locate(url);
    return l ? engine()->evict(l->identifier, l->name, error) : notInContainer(error);
}

std::optional<OBData> psUbiquityIdentityToken(OBFileManager*) { return engine()->device()->identityToken(); }

bool psIsUbiquitousPromiseURL(const OBURL* url) {
    auto l = locate(url);
    return l && isPromise(*l);
}

Ref<OBURL> psPhysicalURLForPromiseURL(const OBURL* url) {
    auto l = locate(url);
    if (!l) return nullptr;
    // This is path arithmetic: the URL comes back whether or not a placeholder is there. Given the
    // placeholder's own URL, it returns the same path, because locate has already removed the
    // extension.
    return OBURL::fileURLWithPath(placeholderPath(*l));
}

Ref<OBURL> psPromiseURLForPhysicalURL(const OBURL* url) {
    auto l = locate(url);
    if (!l) return nullptr;
    return OBURL::fileURLWithPath(itemPath(*l));
}

// An item without an image gives an empty dictionary; no value at all means the URL is not in a
// container.
std::optional<OBDictionary> psThumbnailDictionaryForURL(const OBURL* url, Ref<OBError>* error) {
    auto l = locate(url);
    if (!l) {
        notInContainer(error);
        return std::nullopt;
    }
    PSSkyvaultDevice* device = engine()->device();
    std::optional<OBData> image;
    // Located once: the device's root may move while a reader is still in here.
    if (isPromise(*l)) {
        // A promise carries its image inside the placeholder, while an item on the device has a
        // separate thumbnail file.
        if (auto info = PSSkyvaultFiles::readItemInfo(placeholderPath(*l))) image = info->thumbnail;
    } else {
        image = OBData::dataWithContentsOfFile(device->thumbnailPath(l->identifier, l->name));
    }
    OBDictionary d;
    if (image) d.set(std::string(PSThumbnail1024x1024SizeKey), *image);
    return d;
}

bool psSetThumbnailDictionaryForURL(const OBURL* url, const OBDictionary& thumbnails, Ref<OBError>* error) {
    auto l = locate(url);
    if (!l) return notInContainer(error);
    const OBValue& image = thumbnails[PSThumbnail1024x1024SizeKey];
    const std::string path = engine()->device()->thumbnailPath(l->identifier, l->name);
    // A dictionary without image data under the key clears the stored image. This counts as
    // success even if there was none to remove.
    if (!image.isData()) {
        OBFileManager::defaultManager()->removeItemAtPath(path);
        return true;
    }
    // Cuts the path at its last slash to get the parent folder, which must exist before the file
    // can be created.
    PSSkyvaultFiles::makeFolders(path.substr(0, path.rfind('/')));
    return OBFileManager::defaultManager()->createFileAtPath(path, image.data(), nullptr, error);
}
