/*
 * Answers the engine's questions about URL schemes and opening links, caches book descriptions,
 * and names, creates, migrates and removes a book's folders. Folder calls start from an asset's
 * identifier, which must be one plain name before it is joined to a base path. Asking for a
 * context folder also runs the move from the older layout, so a path lookup can change the disk;
 * cache folders have no such step. The description map belongs to one delegate and its lock, while
 * the record of upgraded books is shared by the whole process under its own mutex.
 */
#include "HXApplicationDelegate.h"

#include "app/reader/registry/DXAssetProtocol.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXApplication.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

OB_REGISTERS(HXApplicationDelegate);

namespace {

// A null URL becomes the empty key, so lookups and erases need no null check of their own.
std::string keyOf(OBURL* url) { return url ? url->absoluteString() : std::string(); }

// One plain file name: a book's folder never names another folder.
bool isPlainName(const std::string& name) {
    // The NUL test matters because later calls pass c_str(): "a\0b" is three characters here but
    // would reach the file system as "a".
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// An empty result stands for any failure, such as a missing path. Two failed lookups would compare
// equal, so test for empty before trusting a match.
std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// lstat describes the link itself, so a link to a folder answers false, as a missing path does.
bool isRealFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A dangling link counts as existing, because a rename or a new folder would still collide with
// it.
bool existsNoFollow(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// "/a/b" gives "/a"; both "/a" and a name without a slash give "".
std::string parentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The asset's identifier as a folder name inside `base`; "" (reported) when it is no plain name.
std::string folderForAsset(OBObject* asset, const std::string& base, const char* method) {
    // An asset without a record ends up with an empty identifier, which the name check below turns
    // away and reports.
    DXAssetProtocol* record = DXAssetProtocol::of(asset);
    const std::string assetID = record ? record->assetID() : std::string();
    // With an empty base the result would be "/BOOK-1", a folder at the root of the file system.
    if (!isPlainName(assetID) || base.empty()) {
        RVU_ASSERT_FAILURE(method, "Invalid parameter not satisfying: %@", std::string("assetID is one plain file name"));
        return {};
    }
    return base + "/" + assetID;
}

void reportFailedMove(const std::string& description) {
    RVU_ASSERT_FAILURE("+[HXApplicationDelegate p_upgradeContextDirectoryForAsset:newPath:]",
                       "failed to move old context directory to new path with error: %@", description);
}

std::string errorText(int code, const std::string& path) { return path + ": " + std::strerror(code); }

// A rename that never replaces what is at the target, even when it appears meanwhile.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two codes can mean that the flag or the call is not supported. Any other code, EEXIST
    // included, is the final answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: the target was checked just before.
    if (existsNoFollow(to)) return EEXIST;
    // A plain rename replaces an empty folder at the target, which is why the check has to come
    // first.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void ensureFolder(const std::string& folder, const char* method, const char* message) {
    // An empty path was already reported by folderForAsset, so returning quietly keeps it to one
    // report per call.
    if (folder.empty() || existsNoFollow(folder)) return;
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(folder, true, nullptr, &error))
        RVU_ASSERT_FAILURE(method, message, error ? error->localizedDescription() : std::string());
}

}  // namespace

// --- The engine's questions ------------------------------------------------------------------------

void HXApplicationDelegate::setupSurrogateDelegate() {
    static std::once_flag once;
    // Concurrent first callers wait until the check and the installation are done. Later calls do
    // nothing, even if the shared delegate has been replaced since.
    std::call_once(once, [] {
        if (!obCast<HXApplicationDelegate>(RVKApplicationDelegate::sharedDelegate()))
            RVKApplicationDelegate::setSurrogateDelegate(adopt(new HXApplicationDelegate()).get());
    });
}

OBClass* HXApplicationDelegate::documentRootClass() const { return obClassOf<HXDocumentRoot>(); }

const std::set<std::string>& HXApplicationDelegate::storeSchemes() {
    // Allocated once and never freed, so the returned reference stays valid while other statics
    // are destroyed at exit.
    static const std::set<std::string>* schemes =
        new std::set<std::string>{"mdxs", "mdxss", "mdxs-books", "mdxs-bookss", "mdxs-melodexu"};
    return *schemes;
}

std::set<std::string> HXApplicationDelegate::impl_validURLSchemes() {
    static const std::set<std::string>* schemes = [] {
        auto* all = new std::set<std::string>{"http", "https", "mailto", "urn", "folians"};
        // Taken from storeSchemes() so the two answers cannot drift apart: five general schemes
        // and five store schemes make ten.
        all->insert(storeSchemes().begin(), storeSchemes().end());
        return all;
    }();
    return *schemes;
}

bool HXApplicationDelegate::impl_openURL(OBURL* url) {
    static const OBSel openSel = obSel("openURL:");
    Ref<OBURL> target(url);
    UXApplication* application = UXApplication::sharedApplication();
    if (url && !(application && application->canOpenURL(url)) &&
        obLowercaseString(url->scheme().value_or("")) == "mdxs-melodexu")
        // The store's own link to a page it serves over the web.
        if (Ref<OBURL> web = OBURL::URLWithString("http:" + url->resourceSpecifier())) target = web;
    // Sent by selector to the superclass, so an implementation replaced there at run time is the
    // one reached.
    return obSendSuper<bool>(this, obClassOf<RVKApplicationDelegate>(), openSel, target.get());
}

// --- The description cache ---------------------------------------------------------------------------

Ref<HXBookDescription> HXApplicationDelegate::descriptionForURL(OBURL* url) {
    // The mutex is recursive, so a subclass already holding it through lock() can call this
    // method.
    std::lock_guard hold(_lock);
    if (Ref<HXBookDescription> cached = cachedBookDescriptionForURL(url)) return cached;
    // Tested before the cache is cleared, so asking about something that is no book keeps the
    // previous description.
    if (!url || !HXIsBookAtPath(url->path())) return nullptr;
    // Clearing first leaves at most the new entry. If no description can be made, the cache stays
    // empty.
    clearBookDescriptionCache();
    Ref<HXBookDescription> description = HXBookDescription::descriptionWithURL(url);
    if (description) cacheBookDescription_forURL(description, url);
    return description;
}

Ref<HXBookDescription> HXApplicationDelegate::cachedBookDescriptionForURL(OBURL* url) const {
    auto found = _descriptions.find(keyOf(url));
    return found == _descriptions.end() ? nullptr : found->second;
}

void HXApplicationDelegate::cacheBookDescription_forURL(Ref<HXBookDescription> description, OBURL* url) {
    // The one place that inserts, and it ignores null on either side, so an entry found in the map
    // holds a description.
    if (url && description) _descriptions[keyOf(url)] = std::move(description);
}

void HXApplicationDelegate::uncacheBookDescriptionForURL(OBURL* url) { _descriptions.erase(keyOf(url)); }

void HXApplicationDelegate::clearBookDescriptionCache() { _descriptions.clear(); }

// --- Folders ----------------------------------------------------------------------------------------

std::string HXApplicationDelegate::documentDirectoryPath() {
    return OBFileManager::defaultManager()->pathForDirectory(OBDocumentDirectory);
}

std::string HXApplicationDelegate::contextDirectoryForAsset(OBObject* asset) {
    const std::string folder = folderForAsset(asset, documentDirectoryPath(), "+[HXApplicationDelegate contextDirectoryForAsset:]");
    // A failed move does not change the answer: the new path is returned either way, and the
    // folder may not exist yet.
    if (!folder.empty()) p_upgradeContextDirectoryForAsset_newPath(asset, folder);
    return folder;
}

void HXApplicationDelegate::ensureContextDirectoryExists(OBObject* asset) {
    // The path lookup runs the upgrade before the folder is created. In the reverse order the new
    // folder would block the rename with EEXIST and the older contents would stay behind.
    ensureFolder(contextDirectoryForAsset(asset), "+[HXApplicationDelegate ensureContextDirectoryExists:]",
                 "ensureContextDirectoryExists error: %@");
}

std::string HXApplicationDelegate::cacheDirectoryForAsset(OBObject* asset) {
    return folderForAsset(asset, OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory),
                          "+[HXApplicationDelegate cacheDirectoryForAsset:]");
}

void HXApplicationDelegate::ensureCacheDirectory(OBObject* asset) {
    ensureFolder(cacheDirectoryForAsset(asset), "+[HXApplicationDelegate ensureCacheDirectory:]",
                 "ensureCacheDirectory error: %@");
}

void HXApplicationDelegate::p_upgradeContextDirectoryForAsset_newPath(OBObject* asset, const std::string& newPath) {
    DXAssetProtocol* record = DXAssetProtocol::of(asset);
    const std::string assetID = record ? record->assetID() : std::string();
    const std::string support = OBFileManager::defaultManager()->pathForDirectory(OBApplicationSupportDirectory);
    // Checked again because this method can be called directly, without passing through
    // contextDirectoryForAsset.
    if (!isPlainName(assetID) || support.empty()) return;
    // Once per book and run: a guard for the first book alone would leave every other book's notes in the
    // older place, where nothing reads them. Kept by the older folder's path, so a device root the process
    // changes to (as tests do) is a place of its own.
    const std::string older = support + "/Documents/" + assetID;
    static std::mutex lock;
    static std::set<std::string> upgraded;
    {
        // The path is recorded before the move is tried, so a missing older folder or a failed
        // move is not tried again in this run. The mutex covers the set, not the file work.
        std::lock_guard<std::mutex> hold(lock);
        if (!upgraded.insert(older).second) return;
    }
    if (!existsNoFollow(older)) return;
    // The older layout's folder itself, never one that a linked "Documents" leads to.
    if (realPath(support) + "/Documents" != realPath(parentOf(older))) {
        // If "/s/Documents" is a link to "/x", the two sides are "/s/Documents" and "/x" and
        // nothing moves. A link higher up is resolved on both sides and does no harm. An
        // unresolved support folder leaves "/Documents" against "", which is refused too.
        reportFailedMove(older + " is reached through a link");
        return;
    }
    moveOlderContextDirectory(older, newPath);
}

bool HXApplicationDelegate::moveOlderContextDirectory(const std::string& older, const std::string& newPath) {
    if (!isRealFolder(older)) {
        reportFailedMove(older + " is not a folder of its own (a link is never followed)");
        return false;
    }
    // The parent is compared in resolved form, so "Documents/../climbing" is refused: its parent
    // is the folder above. The rename target is then built from this resolved folder and the
    // checked name, not from the caller's spelling.
    const std::string documents = realPath(documentDirectoryPath());
    const std::string name = newPath.substr(newPath.find_last_of('/') + 1);
    if (documents.empty() || !isPlainName(name) || realPath(parentOf(newPath)) != documents) {
        reportFailedMove(newPath + " is not a folder directly inside the documents folder");
        return false;
    }
    // Both folders are kept when the new one exists already: the caller reads the new one.
    if (const int code = renameNoReplace(older, documents + "/" + name)) {
        reportFailedMove(errorText(code, newPath));
        return false;
    }
    return true;
}

void HXApplicationDelegate::removeContextDirectory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // A path ending in "/.." or in a slash stops here, since its last part is ".." or empty.
    if (path.empty() || slash == std::string::npos || !isPlainName(path.substr(slash + 1)) || !isRealFolder(path)) return;
    const std::string documents = realPath(documentDirectoryPath());
    // The documents folder itself is refused as well, because its own parent is a different
    // folder.
    if (documents.empty() || realPath(path.substr(0, slash)) != documents) return;
    OBFileManager::defaultManager()->removeItemAtPath(path);  // a failed removal leaves the folder; nothing to report
}

void HXApplicationDelegate::obRegister(OBRegistry& r) {
    using C = HXApplicationDelegate;
    // Callers that send by selector depend on these strings, so they must stay as they are when a
    // C++ method is renamed. moveOlderContextDirectory and removeContextDirectory have no entry
    // and are called from C++.
    r.def<C, RVKApplicationDelegate>("HXApplicationDelegate")
        .factory([] { return Ref<OBObject>(adopt(new HXApplicationDelegate())); })
        .dispatched("validURLSchemes", &C::impl_validURLSchemes)
        .dispatched("openURL:", &C::impl_openURL)
        .exposed("createCompatibilityDelegate", &C::createCompatibilityDelegate)
        .exposed("applicationName", &C::applicationName)
        .exposed("documentRootClass", &C::documentRootClass)
        .exposed("nativeDocumentType", &C::nativeDocumentType)
        .exposed("templateDocumentType", &C::templateDocumentType)
        .exposed("validStoreURLSchemes", &C::validStoreURLSchemes)
        .exposed("descriptionForURL:", &C::descriptionForURL)
        .exposed("cachedBookDescriptionForURL:", &C::cachedBookDescriptionForURL)
        .exposed("cacheBookDescription:forURL:", &C::cacheBookDescription_forURL)
        .exposed("uncacheBookDescriptionForURL:", &C::uncacheBookDescriptionForURL)
        .exposed("clearBookDescriptionCache", &C::clearBookDescriptionCache)
        .classMethod("setupSurrogateDelegate", &C::setupSurrogateDelegate)
        .classMethod("documentDirectoryPath", &C::documentDirectoryPath)
        .classMethod("contextDirectoryForAsset:", &C::contextDirectoryForAsset)
        .classMethod("ensureContextDirectoryExists:", &C::ensureContextDirectoryExists)
        .classMethod("cacheDirectoryForAsset:", &C::cacheDirectoryForAsset)
        .classMethod("ensureCacheDirectory:", &C::ensureCacheDirectory)
        .classMethod("p_upgradeContextDirectoryForAsset:newPath:", &C::p_upgradeContextDirectoryForAsset_newPath);
}
