/*
 * Keeps four process-wide service references behind one lock and builds the per-asset cache
 * folders. The public getters and setters all go through get and set, which take that lock. The
 * cache functions do not touch the slots: they check both names, derive a shard folder from the
 * identifier, create the directory and answer its path.
 */
#include "app/reader/registry/engine/DXAssetEngine.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"

#include <mutex>

OB_REGISTERS(DXAssetEngine);

namespace {

enum Slot { AppInfo, Store, Proofing, Library, SlotCount };

// Filled at launch and read from any thread afterwards; the lock keeps a late
// setter (tests, a relaunch) from tearing a read.
struct Slots {
    std::mutex lock;
    Ref<OBObject> slot[SlotCount];
};

// Allocated once and not deleted, so threads still running while the process exits can go on
// reading the slots.
Slots& slots() {
    static Slots* s = new Slots();
    return *s;
}

// The reference is copied under the lock, so the caller's object stays alive even if the slot is
// replaced right after.
Ref<OBObject> get(Slot which) {
    std::lock_guard<std::mutex> hold(slots().lock);
    return slots().slot[which];
}

void set(Slot which, Ref<OBObject> value) {
    std::lock_guard<std::mutex> hold(slots().lock);
    slots().slot[which] = std::move(value);
}

// One path component of our own choosing: never empty, ".", ".." or with a "/".
bool isPlainName(const std::string& name) {
    // The NUL test matters because such a name would be cut short wherever it is passed on as a C
    // string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// An asset type is a plain name or a media type of two ("application/ePub"), each part plain.
bool isAssetType(const std::string& type) {
    // Splits at the first slash, and the second part may not hold another: "a/b/c" becomes "a" and
    // "b/c" and is refused, as is "a/" with its empty second part.
    const size_t slash = type.find('/');
    if (slash == std::string::npos) return isPlainName(type);
    return isPlainName(type.substr(0, slash)) && isPlainName(type.substr(slash + 1));
}

// The first two characters, never half of one.
std::string shardOf(const std::string& assetID) {
    size_t end = 0;
    int characters = 0;
    while (end < assetID.size() && characters < 2) {
        // Steps over the lead byte, then over UTF-8 continuation bytes (10xxxxxx). For "éa1" end
        // goes to 2 and then 3, giving "éa".
        ++end;
        while (end < assetID.size() && (static_cast<unsigned char>(assetID[end]) & 0xC0) == 0x80) ++end;
        ++characters;
    }
    // An identifier of one character, such as "7", has no two to take and goes under "DX".
    return characters < 2 ? std::string("DX") : assetID.substr(0, end);
}

}  // namespace

Ref<OBObject> DXAssetEngine::appInfoMgr() { return get(AppInfo); }
void DXAssetEngine::setAppInfoMgr(Ref<OBObject> manager) { set(AppInfo, std::move(manager)); }
Ref<OBObject> DXAssetEngine::storeMgr() { return get(Store); }
void DXAssetEngine::setStoreMgr(Ref<OBObject> manager) { set(Store, std::move(manager)); }
Ref<OBObject> DXAssetEngine::proofingMgr() { return get(Proofing); }
void DXAssetEngine::setProofingMgr(Ref<OBObject> manager) { set(Proofing, std::move(manager)); }
Ref<OBObject> DXAssetEngine::libraryMgr() { return get(Library); }
void DXAssetEngine::setLibraryMgr(Ref<OBObject> manager) { set(Library, std::move(manager)); }

std::string DXAssetEngine::cachePathForAssetType_withAssetID(const std::string& assetType,
                                                             const std::string& assetID) {
    static const char* method = "+[DXAssetEngine cachePathForAssetType:withAssetID:]";
    // Both strings become path components, so they are checked before a path is built; ".." would
    // climb out of the folder.
    if (!OB_CHECK(isPlainName(assetID), method, "Invalid parameter not satisfying: %s", "[assetID length]")) return {};
    if (!OB_CHECK(isAssetType(assetType), method, "Invalid parameter not satisfying: %s", "[assetType length]"))
        return {};
    OBFileManager* files = OBFileManager::defaultManager();
    // Type "DX" with identifier "123456" ends in /AssetInfo/DX/12/123456.
    const std::string path =
        files->pathForDirectory(OBCachesDirectory) + "/AssetInfo/" + assetType + "/" + shardOf(assetID) + "/" + assetID;
    Ref<OBError> error;
    // Runs on each call, whether or not the folder was made before.
    if (!files->createDirectoryAtPath(path, true, nullptr, &error))
        OBException::raise(OBInternalInconsistencyException, "Could not create cache [path: %s] %s", path.c_str(),
                           error ? error->localizedDescription().c_str() : "");
    return path;
}

std::string DXAssetEngine::cachePathForAssetID(const std::string& assetID) {
    return cachePathForAssetType_withAssetID("DX", assetID);
}

void DXAssetEngine::obRegister(OBRegistry& r) {
    // storeMgr is the one slot registered as a class message here; the others are reached through
    // C++.
    r.def<DXAssetEngine, OBObject>("DXAssetEngine").factory(nullptr).classMethod("storeMgr", &DXAssetEngine::storeMgr);
}
