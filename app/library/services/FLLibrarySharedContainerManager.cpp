/*
 * Finds the folder of a book in the container that several users share. A caller gets a manager
 * from sharedInstance or make, which both give null without a multi-user default library, and
 * hands it a plist entry. The lookup runs on the manager's own queue, compares the entry's
 * identifiers with those in the shared plist, and builds a file URL beside that plist from the
 * first usable match.
 */
#include "FLLibrarySharedContainerManager.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/shelvery/SYLibrary.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"

#include <filesystem>
#include <mutex>

OB_REGISTERS(FLLibrarySharedContainerManager);

namespace {

// True for a name that stays inside the folder it is appended to: "Seven.epub" passes, while
// "../outside" fails on its slash and ".." would be the parent folder.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

FLLibrarySharedContainerManager* FLLibrarySharedContainerManager::sharedInstance() {
    // While the device has one user there is none, and the question is asked again each time (a device
    // model set in a test, or a tool's). One made for another device root is not this root's: its
    // container is elsewhere. Earlier ones stay alive, as callers may still hold them.
    static std::mutex lock;
    static FLLibrarySharedContainerManager* shared = nullptr;
    static std::string sharedRoot;
    Ref<SYLibrary> library = SYLibrary::defaultLibrary();
    if (!library || !library->isMultiUser()) return nullptr;
    const std::string root = OBDeviceRoot::hostPath("/");
    std::lock_guard hold(lock);
    // The lock covers the pointer and the root together, so no thread sees one without the other.
    // make() repeats the multi-user test and may give null by now; the pointer is then null and
    // the next call tries again.
    if (!shared || sharedRoot != root) {
        shared = make().leak();
        sharedRoot = root;
    }
    return shared;
}

Ref<FLLibrarySharedContainerManager> FLLibrarySharedContainerManager::make() {
    Ref<SYLibrary> library = SYLibrary::defaultLibrary();
    if (!library || !library->isMultiUser()) return nullptr;
    return adopt(new FLLibrarySharedContainerManager());
}

FLLibrarySharedContainerManager::FLLibrarySharedContainerManager()
    : _plistQueue(obDispatchQueueCreate("FLLibrarySharedContainerManager.urlQueue")),
      _plist(VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindShared)) {}

FLLibrarySharedContainerManager::~FLLibrarySharedContainerManager() = default;

// One shared identifier is enough for a match. An entry with none of the three can match nothing
// and returns before the queue is used.
Ref<OBURL> FLLibrarySharedContainerManager::sharedURLForEntry(const OBValue& entry) {
    const std::string assetID = VXLibraryPlist::assetIDFromPlistEntry(entry);
    const std::string temporaryID = VXLibraryPlist::temporaryItemIdentifierFromPlistEntry(entry);
    const std::string permlink = VXLibraryPlist::permlinkFromPlistEntry(entry);
    if (assetID.empty() && temporaryID.empty() && permlink.empty()) return nullptr;
    Ref<OBURL> answer;
    // The call waits for the block, so the locals captured by reference are still alive and the
    // answer is set before it is returned.
    obDispatchSync(_plistQueue.get(), [&] {
        if (!_plist) return;
        const std::string folder = std::filesystem::path(_plist->path()).parent_path().string();
        for (const OBValue& shared : VXLibraryPlist::booksArrayFromContents(_plist->contents())) {
            // Each identifier must be non-empty before it is compared; otherwise two entries that
            // both lack, say, a permlink would count as the same book.
            const bool matches = (!assetID.empty() && VXLibraryPlist::assetIDFromPlistEntry(shared) == assetID) ||
                                 (!temporaryID.empty() && VXLibraryPlist::temporaryItemIdentifierFromPlistEntry(shared) == temporaryID) ||
                                 (!permlink.empty() && VXLibraryPlist::permlinkFromPlistEntry(shared) == permlink);
            const std::string name = VXLibraryPlist::folderNameFromPlistEntry(shared);
            // Only a folder of the container itself: the entry is another user's word.
            if (matches && isPlainName(name)) {
                // A match without a usable name does not end the search, so a later entry for the
                // same book can still answer. Nothing here checks that the folder exists on disk.
                answer = OBURL::fileURLWithPath(folder + "/" + name);
                return;
            }
        }
    });
    return answer;
}

void FLLibrarySharedContainerManager::obRegister(OBRegistry& r) {
    r.def<FLLibrarySharedContainerManager, OBObject>("FLLibrarySharedContainerManager")
        .factory(nullptr)
        .classMethod("sharedInstance", &FLLibrarySharedContainerManager::sharedInstance)
        .exposed("sharedURLForEntry:", &FLLibrarySharedContainerManager::sharedURLForEntry);
}
