/*
 * Keeps the entries of a books plist whose files exist on disk and retries on a timer for the
 * rest. The will-join hook opens a new generation with an empty list, the entry filter adds
 * missing paths to it, and the did-join hook starts the timer if any were added. Each timer
 * carries the generation of its fetch, so a newer fetch ends the older chain of polls.
 */
#include "FLLibraryDataSourcePlistManagedBooks.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"

#include <filesystem>

OB_REGISTERS(FLLibraryDataSourcePlistManagedBooks);

namespace {

// Bounds a single delay in seconds, not the total: doubling from 1 makes 512 the last delay used,
// since 1024 exceeds 600, so polling gives up after about 1023 seconds of waiting.
constexpr int64_t kLongestPoll = 600;

bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

}  // namespace

bool FLLibraryDataSourcePlistManagedBooks::impl_wantsPlistEntry(const OBValue& entry) {
    const OBValue& fullPath = entry["FullPath"];
    // An entry refused here, for lack of an absolute path, isn't recorded as missing, so no poll
    // waits for it.
    if (!fullPath.isString() || fullPath.string().empty() || fullPath.string()[0] != '/') return false;
    // Device management writes device paths, as every absolute path of a books plist is.
    std::string path = VXLibraryPlist::hostPathOfAbsoluteEntryPath_directory(fullPath.string(), directory());
    if (fileExists(path)) return true;
    _pathsOfMissingAssets.push_back(path);
    return false;
}

void FLLibraryDataSourcePlistManagedBooks::impl_willJoin() {
    ++_fetchGeneration;
    _pathsOfMissingAssets.clear();
}

void FLLibraryDataSourcePlistManagedBooks::impl_didJoin() {
    if (_pathsOfMissingAssets.empty()) return;
    _pollSeconds = 1;
    pollAfterDelayWithGeneration(_fetchGeneration);
}

void FLLibraryDataSourcePlistManagedBooks::pollAfterDelayWithGeneration(int64_t generation) {
    // The weak reference lets the source go away during a delay that can last minutes; the block
    // then finds nothing to lock and ends.
    Weak<FLLibraryDataSourcePlistManagedBooks> weakSelf(this);
    obDispatchAfterSeconds(double(_pollSeconds.load()), assetsQueue(), [weakSelf, generation] {
        Ref<FLLibraryDataSourcePlistManagedBooks> self = weakSelf.lock();
        if (!self || generation != self->_fetchGeneration) return;
        for (const auto& path : self->_pathsOfMissingAssets)
            if (!fileExists(path)) {
                // One missing file is enough to wait again, so the reload below is reached only
                // when the whole list exists in a single pass.
                self->_pollSeconds = self->_pollSeconds * 2;
                if (self->_pollSeconds <= kLongestPoll) self->pollAfterDelayWithGeneration(generation);
                return;
            }
        self->managedBooksDidChange();
    });
}

void FLLibraryDataSourcePlistManagedBooks::managedBooksDidChange() {
    if (Ref<FLLibrary> library = this->library()) library->reloadDataSource_completion(this, nullptr);
}

void FLLibraryDataSourcePlistManagedBooks::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourcePlistManagedBooks, FLLibraryDataSourcePlist>("FLLibraryDataSourcePlistManagedBooks")
        .adopts("FLRespondsToManagedBooksChange")
        .exposed("managedBooksDidChange", &FLLibraryDataSourcePlistManagedBooks::managedBooksDidChange)
        .dispatched("wantsPlistEntry:", &FLLibraryDataSourcePlistManagedBooks::impl_wantsPlistEntry)
        .dispatched("q_willJoinPlistContentsOnFetch", &FLLibraryDataSourcePlistManagedBooks::impl_willJoin)
        .dispatched("q_didJoinPlistContentsOnFetch", &FLLibraryDataSourcePlistManagedBooks::impl_didJoin);
}
