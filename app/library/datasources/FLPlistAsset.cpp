/*
 * Keeps a record's fields in one struct behind a mutex, with getters that copy a value out and
 * update as the way to change several at once. A file url is held back as a path and built on
 * demand by makePendingURL, which runs before a url is read, before the struct is copied and
 * before a change is applied. That order keeps the delay invisible to callers.
 */
#include "FLPlistAsset.h"

#include "platform/core/OBRuntime.h"

#include <cstdio>
#include <type_traits>

OB_REGISTERS(FLPlistAsset);

Ref<FLPlistAsset> FLPlistAsset::newBlankAsset() { return adopt(new FLPlistAsset()); }

// The caller must hold _lock. Clearing the path marks the work as done, so the url is built once
// and a later change to it isn't overwritten.
void FLPlistAsset::makePendingURL() const {
    if (_pendingURLPath.empty()) return;
    _fields.url = OBURL::fileURLWithPath_isDirectory(_pendingURLPath, _pendingURLIsDirectory);
    _pendingURLPath.clear();
}

void FLPlistAsset::setFileURLWithPath_isDirectory(std::string path, bool isDirectory) {
    std::lock_guard lock(_lock);
    // Drops the earlier url so that the new path replaces it; with an empty path nothing is
    // pending and the url stays null.
    _fields.url = nullptr;
    _pendingURLPath = std::move(path);
    _pendingURLIsDirectory = isDirectory;
}

template <class T>
T FLPlistAsset::read(T FLPlistAssetFields::*member) const {
    std::lock_guard lock(_lock);
    // Decided at compile time by the field's type, so permlink, also a url, triggers it too, while
    // strings and numbers skip the step.
    if constexpr (std::is_same_v<T, fl_asset_detail::URL>) makePendingURL();
    return _fields.*member;
}

// The field list passes three arguments to the macro; this expansion uses the kind and the getter
// and ignores the key.
#define FL_PLIST_ASSET_GETTER(kind, getter, key) \
    fl_asset_detail::kind FLPlistAsset::getter() const { return read(&FLPlistAssetFields::getter); }
FL_ASSET_REQUIRED_FIELDS(FL_PLIST_ASSET_GETTER)
FL_PLIST_ASSET_GETTER(URL, permlink, "permlink")
FL_PLIST_ASSET_GETTER(Bool, isThinned, "thinned")
FL_PLIST_ASSET_GETTER(String, coverWritingMode, "coverWritingMode")
FL_PLIST_ASSET_GETTER(String, language, "language")
FL_PLIST_ASSET_GETTER(String, pageProgressionDirection, "pageProgressionDirection")
FL_PLIST_ASSET_GETTER(Bool, isRestoring, "isRestoring")
#undef FL_PLIST_ASSET_GETTER

FLPlistAssetFields FLPlistAsset::fields() const {
    std::lock_guard lock(_lock);
    makePendingURL();
    return _fields;
}

// The callback runs with _lock held, so it must work on the struct it is given; calling a getter,
// fields or update on the same asset would lock the mutex twice.
void FLPlistAsset::update(const std::function<void(FLPlistAssetFields&)>& change) {
    std::lock_guard lock(_lock);
    // Without this, a callback that clears the url would see it return on the next read, built
    // from the path still waiting.
    makePendingURL();
    change(_fields);
}

std::string FLPlistAsset::description() const {
    // One copy gives a consistent set of values and releases the lock before the text is built.
    const FLPlistAssetFields f = fields();
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<FLPlistAsset=" + std::string(address) + " accountID=" + f.accountID + " assetID=" + f.assetID +
           " storeID=" + f.storeID + " temporaryAssetID=" + f.temporaryAssetID + " author=" + f.author +
           " title=" + f.title + " sortTitle=" + f.sortTitle + " url=" + (f.url ? f.url->absoluteString() : "(null)") +
           " genre=" + f.genre + ">";
}

void FLPlistAsset::obRegister(OBRegistry& r) {
    r.def<FLPlistAsset, OBObject>("FLPlistAsset")
        .adopts("FLAsset")
        .classMethod("newBlankAsset", &FLPlistAsset::newBlankAsset)
        .exposed("isThinned", &FLPlistAsset::isThinned)
        .exposed("coverWritingMode", &FLPlistAsset::coverWritingMode)
        .exposed("language", &FLPlistAsset::language)
        .exposed("pageProgressionDirection", &FLPlistAsset::pageProgressionDirection)
        .exposed("permlink", &FLPlistAsset::permlink)
        .exposed("isRestoring", &FLPlistAsset::isRestoring)
        // Read by name by the common core (the cloud eligibility's sizes).
        .exposed("url", &FLPlistAsset::url);
}
