/*
 * Hands downloaded bytes to a streaming extractor that unpacks them below a folder, and turns the
 * extractor's completion callbacks into calls that block until it has answered. One lock guards
 * the extractor, the resumption offset and the consumed flag, and it stays held while a call
 * waits. Progress comes from the extractor's thread during such a wait, so it goes through an
 * atomic and must not take the lock. Going back or starting over suspends the old extractor, then
 * makes a new one, which reads its offset from what the folder holds. Disk usage is measured
 * separately, by walking the folder.
 */
#include "vendord/downloads/pipeline/FlowpackDownloadDataConsumer.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/flowpack/FPExtractor.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(FlowpackDownloadDataConsumer);

namespace {

constexpr std::string_view kClassName = "FlowpackDownloadDataConsumer";

}  // namespace

// The lock is taken although nobody else has the object yet, because makeExtractor works on the
// guarded fields and expects its caller to hold it.
Ref<FlowpackDownloadDataConsumer> FlowpackDownloadDataConsumer::initWithPath_options(std::string path, OBDictionary options) {
    Ref<FlowpackDownloadDataConsumer> consumer = adopt(new FlowpackDownloadDataConsumer(std::move(path), std::move(options)));
    std::lock_guard guard(consumer->_lock);
    return consumer->makeExtractor() ? consumer : nullptr;
}

FlowpackDownloadDataConsumer::FlowpackDownloadDataConsumer(std::string path, OBDictionary options)
    : _options(std::move(options)), _path(std::move(path)) {}

FlowpackDownloadDataConsumer::~FlowpackDownloadDataConsumer() {
    // The extractor was given a plain pointer to this object, so it is detached in case it lives
    // on after it.
    if (_extractor) _extractor->setDelegate(nullptr);
}

bool FlowpackDownloadDataConsumer::makeExtractor() {
    // The old extractor is detached first, so that its late progress can't be taken for the new
    // one's.
    if (_extractor) _extractor->setDelegate(nullptr);
    // Zeroed first, so the offset of the previous extractor can't remain if the new one can't be
    // made.
    _resumptionOffset = 0;
    _extractor = FPExtractor::makeWithPath_options_resumptionOffset(_path, _options, &_resumptionOffset);
    if (_extractor) _extractor->setDelegate(this);
    return bool(_extractor);
}

// The extractor answers on its own thread; the caller waits here for it.
Ref<OBError> FlowpackDownloadDataConsumer::wait(const std::function<void(std::function<void(Ref<OBError>)>)>& step) {
    struct Answer {
        std::mutex lock;
        std::condition_variable done;
        bool answered = false;
        Ref<OBError> error;
    };
    // Shared with the callback, which may still be releasing the lock when the waiting caller has
    // woken and returned; an answer on the caller's stack would be gone by then.
    auto answer = std::make_shared<Answer>();
    step([answer](Ref<OBError> error) {
        std::lock_guard guard(answer->lock);
        answer->error = std::move(error);
        answer->answered = true;
        answer->done.notify_all();
    });
    // Locked only after the step has been started, so a step that answers at once on this same
    // thread does not deadlock. The flag then covers an answer given before the wait begins, and
    // spurious wake-ups.
    std::unique_lock guard(answer->lock);
    answer->done.wait(guard, [&] { return answer->answered; });
    return answer->error;
}

bool FlowpackDownloadDataConsumer::consumeData(const OBData& data, Ref<OBError>* error) {
    std::lock_guard guard(_lock);
    // There is no extractor when a reset or truncate could not make a new one.
    if (!_extractor) {
        if (error) *error = OBError::make(std::string(FPExtractorErrorDomain), FPExtractorErrorSuspended, "The stream was suspended.");
        return false;
    }
    // The data can be captured by reference because this call does not return before the extractor
    // has answered.
    Ref<OBError> failed = wait([&](auto done) { _extractor->supplyBytes_withCompletionBlock(data, std::move(done)); });
    if (failed) {
        if (error) *error = failed;
        return false;
    }
    _hasConsumedData = true;
    return true;
}

bool FlowpackDownloadDataConsumer::finish(Ref<OBError>* error) {
    std::lock_guard guard(_lock);
    if (!_extractor) return true;
    Ref<OBError> failed = wait([&](auto done) { _extractor->finishStreamWithCompletionBlock(std::move(done)); });
    // An archive that had already ended before this transfer is whole.
    if (failed && failed->domain() == FPExtractorErrorDomain && failed->code() == FPExtractorErrorAlreadyEnded) failed = nullptr;
    if (failed && error) *error = failed;
    return !failed;
}

// The caller holds the lock, which is not recursive; that is why reset and truncate call this and
// not suspend. The extractor's answer is dropped.
void FlowpackDownloadDataConsumer::suspendExtractor() {
    if (_extractor) wait([&](auto done) { _extractor->suspendStreamWithCompletionBlock(std::move(done)); });
}

void FlowpackDownloadDataConsumer::suspend() {
    std::lock_guard guard(_lock);
    suspendExtractor();
}

void FlowpackDownloadDataConsumer::reset() {
    std::lock_guard guard(_lock);
    suspendExtractor();
    makeExtractor();
    _hasConsumedData = _resumptionOffset != 0;
}

void FlowpackDownloadDataConsumer::truncate() {
    std::lock_guard guard(_lock);
    // The extractor must have stopped before the folder is removed, and the new one is made after
    // that, so it finds no record to resume from.
    suspendExtractor();
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
    makeExtractor();
    // Taken from the new extractor's offset instead of assumed, since the removal's errors are
    // ignored and a record may have remained.
    _hasConsumedData = _resumptionOffset != 0;
}

bool FlowpackDownloadDataConsumer::hasConsumedData() {
    std::lock_guard guard(_lock);
    return _hasConsumedData;
}

uint64_t FlowpackDownloadDataConsumer::resumptionOffset() {
    std::lock_guard guard(_lock);
    return _resumptionOffset;
}

// Needs no lock, so progress can be read while consumeData is blocked on the extractor.
double FlowpackDownloadDataConsumer::percentComplete() { return _percentComplete.load(); }

void FlowpackDownloadDataConsumer::setExtractionProgress(double progress) { _percentComplete.store(progress); }

uint64_t FlowpackDownloadDataConsumer::diskUsage() {
    std::lock_guard guard(_lock);
    // The offset dates from when the extractor was made, so a transfer that began at 0 reports 0
    // without a walk.
    return _resumptionOffset == 0 ? 0 : diskUsageForPath(_path);
}

uint64_t FlowpackDownloadDataConsumer::diskUsageForPath(const std::string& path) {
    if (path.empty()) {
        VSDebugLog(1, "%@: Can't calculate usage if no path given", kClassName);
        return 0;
    }
    uint64_t total = 0;
    std::deque<std::string> folders{path};
    // Kept across all folders, since the names of one hard-linked file may lie in different ones.
    // The device is part of the key because inode numbers are unique only within a device.
    std::set<std::pair<dev_t, ino_t>> linked;
    while (!folders.empty()) {
        std::string folder = std::move(folders.front());
        folders.pop_front();
        // A link is refused here as well, be it the path itself or a folder replaced by a link
        // since it was listed.
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            VSDebugLog(1, "%@: Failed to open directory %@: %s", kClassName, folder, std::strerror(errno));
            // Once fdopendir succeeds the stream owns the descriptor and closedir closes it; it is
            // closed by hand only when fdopendir failed.
            if (fd >= 0) ::close(fd);
            continue;
        }
        while (dirent* entry = ::readdir(dir)) {
            std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st{};
            // A symbolic link is examined itself, so a link to a folder is not queued and can't
            // lead the walk in a circle.
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                VSDebugLog(1, "%@: Got error %s while processing %@/%s", kClassName, std::strerror(errno), folder, entry->d_name);
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                folders.push_back(folder + "/" + entry->d_name);
                continue;
            }
            // Blocks are counted in units of 512 bytes whatever the file system's own block size:
            // 100000 bytes in 4096-byte blocks take 25 of them, so 200 units or 102400 bytes.
            // Folders were passed over above, so their own blocks are not added.
            uint64_t allocated = uint64_t(st.st_blocks) * 512;
            if (st.st_nlink <= 1 || linked.insert({st.st_dev, st.st_ino}).second) total += allocated;
            else VSDebugLog(3, "%@: Skipping hardlinked file at %@/%s", kClassName, folder, entry->d_name);
        }
        ::closedir(dir);
    }
    return total;
}

void FlowpackDownloadDataConsumer::obRegister(OBRegistry& r) {
    r.def<FlowpackDownloadDataConsumer, DownloadDataConsumer>("FlowpackDownloadDataConsumer")
        .factory(nullptr)
        .adopts("FPExtractorDelegate")
        .exposed("setExtractionProgress:", &FlowpackDownloadDataConsumer::setExtractionProgress);
}
