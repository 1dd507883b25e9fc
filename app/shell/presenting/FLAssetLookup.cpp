/*
 * Runs a lookup as a chain on the main thread: load() finds the library asset and fetches its
 * reader asset, continueWithReaderAsset() checks the location and asks plug-in and helper for the
 * controller, and completeWith() hands out the result. Each way out, cancel() included, goes
 * through completeWith(), which empties the stored completion under the mutex, so the first caller
 * wins and later ones do nothing. The blocks hold a reference to the lookup, so it lives until its
 * work ends even if the caller drops it. Two process-wide atomics track whether a lookup has run
 * before and how many purges were made.
 */
#include "app/shell/presenting/FLAssetLookup.h"

#include "app/reader/bookweb/FLWebView.h"
#include "app/shell/presenting/FLReaderAssetFields.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

OB_REGISTERS(FLAssetLookup);

namespace fs = std::filesystem;

namespace {

std::atomic<bool> gLookedUpBefore{false};
std::atomic<uint64_t> gPurges{0};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The device's user files (its books folder, the apps' containers and the cloud documents) all lie in the
// mobile user's home; a book package that resolves anywhere else is not one the library installed.
bool liesInBookFolders(const fs::path& path) {
    // canonical() needs an existing path and resolves its links, so a missing book fails here; the
    // home folder goes through weakly_canonical(), which tolerates missing parts.
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    if (ec) return false;
    const fs::path home = fs::weakly_canonical(OBDeviceRoot::mobileHome(), ec);
    if (ec || home.empty()) return false;
    // Compares whole path components, not characters: with a home of /a/mobile,
    // /a/mobile/Books/x.epub uses up the home's components and passes, while /a/mobile2/x.epub
    // stops at the last one and fails.
    auto [end, unused] = std::mismatch(home.begin(), home.end(), resolved.begin(), resolved.end());
    (void)unused;
    return end == home.end();
}

// The reader asset's location: a "DXAsset", or the source's own record of the book.
Ref<OBURL> urlOfReaderAsset(OBObject* asset) {
    if (Ref<OBURL> url = flReaderAssetURL(asset)) return url;
    if (auto* record = dynamic_cast<FLAsset*>(asset)) return record->url();
    return nullptr;
}

Ref<OBError> lookupError(FLAssetLookupErrorCode code, std::string description) {
    return OBError::make(std::string(FLAssetLookupErrorDomain), code, std::move(description));
}

// Adapts a runtime block to the C++ completion. Without a block of the three-object signature the
// completion stays empty: the lookup still runs, but reports to nobody.
Ref<FLAssetLookup> lookupFromRuntime(std::string assetID, OBDictionary options, Ref<OBBlock> block) {
    using Three = void(Ref<OBObject>, Ref<OBObject>, Ref<OBObject>);
    FLAssetLookup::Completion completion;
    if (block && block->function<Three>())
        completion = [block](Ref<OBObject> controller, Ref<OBObject> helper, Ref<OBError> error) {
            block->invoke<void, Ref<OBObject>, Ref<OBObject>, Ref<OBObject>>(controller, helper, error);
        };
    return FLAssetLookup::assetLookupWithID_options_completion(std::move(assetID), std::move(options), std::move(completion));
}

}  // namespace

Ref<FLAssetLookup> FLAssetLookup::assetLookupWithID_options_completion(std::string assetID, OBDictionary options,
                                                                       Completion completion) {
    Ref<FLAssetLookup> lookup = adopt(new FLAssetLookup(std::move(assetID), std::move(options), std::move(completion)));
    // Started after adopt(), since load() takes its own reference to the object. On the main
    // thread an empty ID runs the whole chain at once, so the completion can be called before the
    // caller has received the lookup.
    lookup->load();
    return lookup;
}

FLAssetLookup::FLAssetLookup(std::string assetID, OBDictionary options, Completion completion)
    : _assetID(std::move(assetID)), _options(std::move(options)), _completion(std::move(completion)) {}

uint64_t FLAssetLookup::cachePurgeCount() { return gPurges.load(); }

void FLAssetLookup::load() {
    Ref<FLAssetLookup> self(this);
    auto work = [self] {
        Ref<FLLibrary> library = FLLibrary::defaultLibrary();
        // An empty ID skips the library search and goes on with no reader asset, as an unknown ID
        // does.
        Ref<FLLibraryAsset> asset = library && !self->_assetID.empty() ? library->libraryAssetOnMainQueueWithAssetID(self->_assetID) : nullptr;
        if (!library || !asset) return self->continueWithReaderAsset(nullptr);
        library->assetForLibraryAsset_completion(asset.get(), [self](Ref<OBObject> readerAsset, Ref<OBError>) {
            // Goes back to the main queue whatever queue the library answers on. The library's
            // error is dropped, so a fetch that yields no asset ends like an unknown book, without
            // an error.
            obDispatchAsync(obDispatchGetMainQueue(), [self, readerAsset] { self->continueWithReaderAsset(readerAsset); });
        });
    };
    if (OBThread::isMainThread()) work();
    else obDispatchAsync(obDispatchGetMainQueue(), work);
}

void FLAssetLookup::continueWithReaderAsset(const Ref<OBObject>& readerAsset) {
    Ref<OBURL> url = readerAsset ? urlOfReaderAsset(readerAsset.get()) : nullptr;
    // No URL counts as installed, so a book that was not found ends below with no result and no
    // error, not with the error for a bad installation.
    const bool installed = !url || isProperlyInstalledAssetURL(url.get());
    // The first lookup of a run finds the web views' caches empty; every later one clears what the last book left.
    if (gLookedUpBefore.exchange(true)) {
        gPurges.fetch_add(1);
        FLWebView::fl_purgeCaches();
    }
    if (!installed) return completeWith(nullptr, nullptr, lookupError(FLAssetLookupErrorNotInstalled, "The book is not properly installed"));
    DXPluginRegistry* registry = DXPluginRegistry::sharedInstance();
    Ref<OBObject> plugin = !_assetID.empty() && url && registry ? registry->pluginForURL(url.get()) : nullptr;
    Ref<OBObject> helperObject = DXPlugin::of(plugin.get()) ? DXPlugin::of(plugin.get())->helperForURL_withOptions(url.get(), _options) : nullptr;
    DXHelper* helper = DXHelper::of(helperObject.get());
    // No plug-in or no helper is not a failure: the completion gets three nulls, and callers must
    // be ready for a missing controller without an error.
    if (!helper) return completeWith(nullptr, nullptr, nullptr);
    Ref<FLAssetLookup> self(this);
    // The block holds helperObject so that the helper outlives the request; it is then passed on
    // even when the controller comes with an error.
    helper->helperViewControllerWithOptions_completion(_options, [self, helperObject](Ref<OBObject> controller, Ref<OBError> error) {
        self->completeWith(std::move(controller), helperObject, std::move(error));
    });
}

// Stops none of the running steps. It takes the completion first, so their later result finds
// nothing to call.
void FLAssetLookup::cancel() { completeWith(nullptr, nullptr, lookupError(FLAssetLookupErrorCancelled, "The lookup was cancelled")); }

void FLAssetLookup::completeWith(Ref<OBObject> viewController, Ref<OBObject> helper, Ref<OBError> error) {
    Completion taken;
    {
        std::lock_guard<std::mutex> hold(_sync);
        taken = std::move(_completion);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly for the
        // test that a second caller makes.
        _completion = nullptr;
    }
    // Called after the lock is released: a completion that calls cancel() would otherwise lock the
    // same non-recursive mutex again.
    if (taken) taken(std::move(viewController), std::move(helper), std::move(error));
}

bool FLAssetLookup::isProperlyInstalledAssetURL(OBURL* url) {
    if (!url || !url->isFileURL()) return true;
    const fs::path path(url->path());
    const std::string extension = lowercased(path.extension().string());
    // Other kinds of file, such as a PDF, pass here without a look at the disk, even when the file
    // is missing.
    if (extension != ".epub" && extension != ".folians") return true;
    std::error_code ec;
    // The package itself must be a folder, never a link to one: a link could lead the reader anywhere.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || status.type() != fs::file_type::directory) return false;
    // symlink_status() looks past links in the parent folders and judges just the last component,
    // so this step resolves the whole path.
    return liesInBookFolders(path);
}

void FLAssetLookup::obRegister(OBRegistry& r) {
    using C = FLAssetLookup;
    r.def<C, OBObject>("FLAssetLookup")
        .classMethod("assetLookupWithID:options:completion:", &lookupFromRuntime)
        .classMethod("_isProperlyInstalledAssetURL:", &C::isProperlyInstalledAssetURL)
        .exposed("assetID", &C::assetID)
        .exposed("options", &C::options)
        .exposed("cancel", &C::cancel);
}
