#pragma once
// One request for a book's reader: finds the library asset and the book's files, checks that they are
// installed as an unpacked book, and asks the book's plug-in and its helper for the reader's view
// controller. It reports once, through its completion (on the main thread), whether it finished, failed
// or was cancelled first.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class OBError;
class OBURL;

inline constexpr std::string_view FLAssetLookupErrorDomain = "FLAssetLookup";
enum FLAssetLookupErrorCode : int64_t { FLAssetLookupErrorCancelled = 0, FLAssetLookupErrorNotInstalled = 1 };

class FLAssetLookup : public OBObject {
public:
    // The reader (a "DXAssetViewController"), the book's helper (a "DXHelper"), an error; any may be none.
    using Completion = std::function<void(Ref<OBObject> viewController, Ref<OBObject> helper, Ref<OBError> error)>;

    // "assetLookupWithID:options:completion:": a lookup that has already started.
    static Ref<FLAssetLookup> assetLookupWithID_options_completion(std::string assetID, OBDictionary options, Completion completion);

    const std::string& assetID() const noexcept { return _assetID; }
    const OBDictionary& options() const noexcept { return _options; }
    // Completes with the error "FLAssetLookup" 0; a lookup that has completed ignores it.
    void cancel();

    // "_isProperlyInstalledAssetURL:": anything but a file URL passes; a book package (".epub" or ".folians",
    // any case) must be a real folder (not a link) that lies inside the device's book folders.
    static bool isProperlyInstalledAssetURL(OBURL* url);
    // How many lookups emptied the web views' caches since the process started (every lookup but the first).
    static uint64_t cachePurgeCount();

    static void obRegister(OBRegistry&);

private:
    FLAssetLookup(std::string assetID, OBDictionary options, Completion completion);
    void load();
    void continueWithReaderAsset(const Ref<OBObject>& readerAsset);
    void completeWith(Ref<OBObject> viewController, Ref<OBObject> helper, Ref<OBError> error);

    const std::string _assetID;
    const OBDictionary _options;
    std::mutex _sync;  // guards the taking of the completion
    Completion _completion;
};
