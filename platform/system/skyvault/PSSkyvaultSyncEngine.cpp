/*
 * Carries files between a device's documents folder and a cloud folder, a small step at a time. A
 * tick checks the identity and, if there is a token, passes over the containers: first the entries
 * of the documents folder, then cloud items this device does not show yet. What happens next to an
 * item follows from its saved record and from which files exist on disk, so a transfer can stretch
 * over many ticks. The public calls change files and records at once but leave the copying of
 * transfer bytes to later ticks. They share one recursive mutex with the tick, and a record change
 * lasts only if save() follows.
 */
#include "PSSkyvaultSyncEngine.h"

#include "PSSkyvaultFiles.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

OB_REGISTERS(PSSkyvaultSyncEngine);

namespace {

constexpr std::string_view kThumbnailAttribute = "com.orivane.skyvault.thumbnail";

const Ref<OBLog>& engineLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.skyvault", "sync");
    return log;
}

OBFileManager* files() { return OBFileManager::defaultManager(); }

// Returns false in every case, so a caller can refuse in one statement with `return fail(...)`. A
// null error pointer is allowed and just drops the reason.
bool fail(Ref<OBError>* error, int64_t code, std::string_view why) {
    if (error) *error = OBError::make(std::string(OBCocoaErrorDomain), code, why);
    return false;
}

// Takes a file or a whole folder. A missing path is no error to remove_all, and other failures are
// dropped too, so callers must not take the path's absence for granted.
void removeQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// lstat looks at the link itself, so a symbolic link to a directory gives false here where stat
// would give true.
bool isDirectoryNotLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string placeholderName(std::string_view name) {
    return std::string(name) + "." + std::string(PSSkyvaultPlaceholderExtension);
}

}  // namespace

// One container of the device with its sync records, for the length of one operation.
struct PSSkyvaultSyncEngine::Container {
    // Borrowed, not retained: a Container must not outlive the engine call that opened it.
    PSSkyvaultDevice* device;
    std::string id, docs, cloud;
    // Maps item names to their records. Edits stay in memory until save(), so a Container dropped
    // without it loses them.
    OBDictionary state;

    // Opening has side effects: it makes the documents and cloud folders if they are absent. That
    // is why the timer checks for the device root before it ticks, and why a plain query for a
    // record does not come through here.
    static std::optional<Container> open(PSSkyvaultDevice* device, std::string_view identifier) {
        auto cloud = device->cloudContainerPath(identifier);
        if (!cloud || !PSSkyvaultDevice::isSafeItemName(identifier)) return std::nullopt;
        Container c{device, std::string(identifier), device->documentsPath(identifier), *cloud, {}};
        PSSkyvaultFiles::makeFolders(c.docs);
        PSSkyvaultFiles::makeFolders(c.cloud);
        c.state = PSSkyvaultFiles::readDictionary(device->statePath(identifier));
        return c;
    }
    std::string local(std::string_view name) const { return docs + "/" + std::string(name); }
    std::string placeholder(std::string_view name) const { return docs + "/" + placeholderName(name); }
    std::string cloudItem(std::string_view name) const { return cloud + "/" + std::string(name); }
    std::string thumbnail(std::string_view name) const { return device->thumbnailPath(id, name); }
    OBDictionary record(std::string_view name) const { return state[name].dictionary(); }
    void setRecord(std::string_view name, OBDictionary r) { state.set(std::string(name), OBValue(std::move(r))); }
    bool save() const { return PSSkyvaultFiles::writeDictionary(device->statePath(id), state); }

    // An item counts as present in the cloud when its name passes the name check, its folder is a
    // real directory and its Info.plist can be read. Nothing is returned in the other cases, which
    // callers treat as "not in the cloud".
    std::optional<PSSkyvaultItemInfo> cloudInfo(std::string_view name) const {
        if (!PSSkyvaultDevice::isSafeItemName(name) || !isDirectoryNotLink(cloudItem(name))) return std::nullopt;
        auto info = PSSkyvaultFiles::readItemInfo(cloudItem(name) + "/Info.plist");
        // Later paths are built from info->name, as in writePlaceholder, so a description that
        // names something other than its own folder must not get through.
        if (info && info->name != name) return std::nullopt;
        return info;
    }

    // What the cloud keeps of a local file besides its bytes.
    PSSkyvaultItemInfo localInfo(std::string_view name, int64_t size) const {
        return PSSkyvaultFiles::describeFile(local(name), name, size, thumbnail(name));
    }

    // The placeholder carries the item's attributes as real ones too, so that readers of
    // attributes find them on the placeholder's path.
    void writePlaceholder(const PSSkyvaultItemInfo& info) {
        const std::string path = placeholder(info.name);
        // If the placeholder cannot be written the record stays as it was, so no record claims a
        // placeholder that was never made.
        if (!PSSkyvaultFiles::writeItemInfo(path, info)) return;
        for (const auto& [key, value] : info.extendedAttributes) files()->setExtendedAttribute(path, key, value.data());
        // Synced is the phase of a placeholder as well as of an uploaded local file. Which of the
        // two files exists in the documents folder tells them apart, not the record.
        setRecord(info.name, {{std::string(PSSkyvaultPhaseKey), PSSkyvaultPhaseSynced},
                              {std::string(PSSkyvaultSizeKey), info.size}});
    }

    // Drops this device's traces of the item, including the local file itself, but leaves the
    // cloud copy alone. The caller still has to save().
    void forget(std::string_view name) {
        removeQuietly(local(name));
        removeQuietly(placeholder(name));
        removeQuietly(thumbnail(name));
        state.erase(name);
    }
};

PSSkyvaultSyncEngine* PSSkyvaultSyncEngine::sharedEngine() {
    // One engine per device root: tests and tools switch roots, and each engine lives on.
    static std::mutex guard;
    static auto* engines = new std::map<std::string, PSSkyvaultSyncEngine*>;
    std::lock_guard lock(guard);
    Ref<PSSkyvaultDevice> device = PSSkyvaultDevice::defaultDevice();
    // The newline keeps the two paths apart in the key: root "/d" with cloud "/e/f" and root
    // "/d/e" with cloud "/f" would otherwise both give "/d/e/f".
    const std::string key = device->root() + "\n" + device->cloud();
    auto& engine = (*engines)[key];
    if (!engine) {
        auto made = make(std::move(device));
        // The map holds a bare pointer, so this extra retain keeps the engine alive after `made`
        // goes out of scope. No release matches it.
        made->obRetain();
        engine = made.get();
    }
    return engine;
}

Ref<PSSkyvaultSyncEngine> PSSkyvaultSyncEngine::make(Ref<PSSkyvaultDevice> device) {
    return adopt(new PSSkyvaultSyncEngine(std::move(device)));
}

// The queue is serial, so timed steps of one engine run one after another. Calls from other
// threads are kept apart from them by _mutex instead.
PSSkyvaultSyncEngine::PSSkyvaultSyncEngine(Ref<PSSkyvaultDevice> device)
    : _device(std::move(device)),
      _queue(obDispatchQueueCreate("com.orivane.skyvault.sync", OBDispatchQueueSerial)) {}

PSSkyvaultSyncEngine::~PSSkyvaultSyncEngine() = default;

// A missing, non-numeric, zero or negative pace gives 1 second, and a large one is cut to an hour.
// It is read anew for each scheduled step, so a change takes effect after the step already
// waiting.
double PSSkyvaultSyncEngine::pace() const {
    const OBValue pace = _device->accountSettings()[PSSkyvaultPaceKey];
    return pace.isNumber() && pace.doubleValue() > 0 ? std::min(pace.doubleValue(), 3600.0) : 1.0;
}

void PSSkyvaultSyncEngine::start() {
    std::lock_guard guard(_mutex);
    if (_running) return;
    _running = true;
    // A step scheduled before an earlier stop() may still be waiting. The new generation makes it
    // return without effect, so stop() followed by start() does not leave two chains of ticks
    // running.
    ++_generation;
    scheduleTick();
}

bool PSSkyvaultSyncEngine::isRunning() const {
    std::lock_guard guard(_mutex);
    return _running;
}

// Does not cancel the waiting step, which will find the flag down and return. Because of the lock,
// a stop() from another thread waits for a tick in progress to end.
void PSSkyvaultSyncEngine::stop() {
    std::lock_guard guard(_mutex);
    _running = false;
    ++_generation;
}

// Call with _mutex held, since _generation is read here. The block keeps a weak reference, so a
// waiting step does not prolong the engine's life. Each step schedules its successor after its
// work, so the pace is the gap between steps and slow ticks do not pile up.
void PSSkyvaultSyncEngine::scheduleTick() {
    Weak<PSSkyvaultSyncEngine> weak(this);
    const uint64_t generation = _generation;
    obDispatchAfterSeconds(pace(), _queue.get(), [weak, generation] {
        Ref<PSSkyvaultSyncEngine> self = weak.lock();
        if (!self) return;
        std::lock_guard guard(self->_mutex);
        if (!self->_running || self->_generation != generation) return;
        // The engines live for the process: one whose device root has gone (a finished test's, a
        // tool's other root) stops instead of stepping for ever.
        if (::access(self->_device->root().c_str(), F_OK) != 0) {
            engineLog()->info("The device root %@ is gone: the sync engine stops", self->_device->root());
            self->_running = false;
            return;
        }
        // tick() locks _mutex again on this thread, which works because the mutex is recursive.
        self->tick();
        self->scheduleTick();
    });
}

void PSSkyvaultSyncEngine::tick() {
    std::lock_guard guard(_mutex);
    // Comes before the availability test, because signing out is itself a change to report and
    // leaves no token to pass that test.
    checkIdentity();
    if (!isContainerAvailable()) return;
    for (const auto& identifier : _device->containerIdentifiers()) syncContainer(identifier);
}

bool PSSkyvaultSyncEngine::isContainerAvailable() const { return _device->identityToken().has_value(); }

void PSSkyvaultSyncEngine::checkIdentity() {
    auto token = _device->identityToken();
    // Compare before the two fields are overwritten. The first check has nothing to compare with,
    // so it records the token and posts nothing. Two empty tokens are equal, while going from a
    // token to none counts as a change.
    const bool changed = _knowsToken && token != _token;
    _knowsToken = true;
    _token = token;
    if (!changed) return;
    // Posted later on the main queue rather than from here, so observers do not run inside this
    // call while it holds the engine's mutex.
    obDispatchAsync(obDispatchGetMainQueue(), [] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(PSUbiquityIdentityDidChangeNotification,
                                                                          nullptr);
    });
}

// Works whether or not the engine is running. The token is stored by the check, so the next tick
// does not post the same change again.
void PSSkyvaultSyncEngine::postAccountTokenChanged() {
    std::lock_guard guard(_mutex);
    checkIdentity();
}

namespace {

struct Step {
    int64_t done;
    int64_t size;
    bool finished() const { return done >= size; }
};

// One step of a transfer: a quarter of the item's bytes (at least one).
std::optional<Step> copyStep(const std::string& from, const std::string& to, int64_t done, int64_t size) {
    // Rounds up, so a transfer needs no more than four copying steps. 19 bytes give chunks of 5,
    // 5, 5 and 4; 5 bytes give 2, 2 and 1, one step fewer; a single byte is done in one.
    const int64_t chunk = std::max<int64_t>(1, (size + PSSkyvaultSyncEngine::kStepsPerTransfer - 1) /
                                                   PSSkyvaultSyncEngine::kStepsPerTransfer);
    // An empty item is finished at once, and no target file is made. The download side has to
    // create that file itself.
    if (size == 0) return Step{0, 0};
    const int64_t n = PSSkyvaultFiles::copyRange(from, to, done, std::min(chunk, size - done));
    // Copying nothing counts as failure, since a step without progress would otherwise be repeated
    // for ever.
    if (n <= 0) return std::nullopt;
    return Step{done + n, size};
}

OBDictionary progressRecord(std::string_view phase, int64_t done, int64_t size) {
    return {{std::string(PSSkyvaultPhaseKey), phase},
            {std::string(PSSkyvaultProgressKey), done},
            {std::string(PSSkyvaultSizeKey), size}};
}

// Keeps the file's modification time so that handleLocal can later tell whether the file was
// changed since the failure.
OBDictionary failedRecord(int64_t code, int64_t size, double modified) {
    return {{std::string(PSSkyvaultPhaseKey), PSSkyvaultPhaseFailed},
            {std::string(PSSkyvaultErrorCodeKey), code},
            {std::string(PSSkyvaultSizeKey), size},
            {"Modified", modified}};
}

double modificationTime(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
}

}  // namespace

// Works on one snapshot of the account settings and one Container. The lambdas below edit both, so
// a file handled later in the pass sees what an earlier one used up.
void PSSkyvaultSyncEngine::syncContainer(const std::string& identifier) {
    auto container = Container::open(_device.get(), identifier);
    if (!container) return;
    Container& c = *container;
    OBDictionary settings = _device->accountSettings();

    // Decides whether a new upload may start, but copies nothing: the first bytes go on the next
    // tick. A file exactly as large as the free bytes is accepted.
    auto beginUpload = [&](const std::string& name, int64_t size) {
        const OBValue& free = settings[PSSkyvaultFreeBytesKey];
        const int64_t freeBytes = free.isNumber() ? free.longLongValue() : PSSkyvaultDevice::kDefaultFreeBytes;
        if (settings[PSSkyvaultFailNextUploadKey].boolValue()) {
            // The flag is spent in the snapshot as well as in the account. Without the first
            // erase, the next new file of this same pass would fail too.
            settings.erase(PSSkyvaultFailNextUploadKey);
            _device->updateAccountSettings({{std::string(PSSkyvaultFailNextUploadKey), OBValue()}});
            c.setRecord(name, failedRecord(PSUbiquitousFileUbiquityServerNotAvailable, size, modificationTime(c.local(name))));
        } else if (size > freeBytes) {
            c.setRecord(name, failedRecord(PSUbiquitousFileNotUploadedDueToQuotaError, size, modificationTime(c.local(name))));
        } else {
            // Progress starts from 0, so bytes staged by an earlier attempt must go first. The
            // leading dot keeps the staging folder out of the cloud listing below, where half an
            // item would be taken for a bad one.
            removeQuietly(c.cloudItem("." + name + ".upload"));
            c.setRecord(name, progressRecord(PSSkyvaultPhaseUploading, 0, size));
        }
    };

    auto finishUpload = [&](const std::string& name, const std::string& staging, int64_t size) {
        // The item appears under its real name only here. If publishing fails the record keeps its
        // last progress, so the next tick repeats the final step.
        if (!PSSkyvaultFiles::publishStagedItem(staging, c.cloudItem(name), c.localInfo(name, size))) return;
        // A copy, not a reference, as the entry is overwritten just below. When the account holds
        // no number, uploads are measured against the default and nothing is written back.
        if (const OBValue free = settings[PSSkyvaultFreeBytesKey]; free.isNumber()) {
            const int64_t left = free.longLongValue() - size;
            settings.set(std::string(PSSkyvaultFreeBytesKey), left);
            _device->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), left}});
        }
        c.setRecord(name, progressRecord(PSSkyvaultPhaseSynced, size, size));
    };

    auto uploadStep = [&](const std::string& name, const OBDictionary& record) {
        // The total comes from the record, not from the file, so the steps of one transfer all
        // divide the same size.
        const int64_t size = record[PSSkyvaultSizeKey].longLongValue();
        const std::string staging = c.cloudItem("." + name + ".upload");
        PSSkyvaultFiles::makeFolders(staging);
        auto step = copyStep(c.local(name), staging + "/content", record[PSSkyvaultProgressKey].longLongValue(), size);
        if (!step) {
            c.setRecord(name, failedRecord(PSUbiquitousFileUbiquityServerNotAvailable, size, modificationTime(c.local(name))));
            return;
        }
        if (step->finished()) finishUpload(name, staging, size);
        else c.setRecord(name, progressRecord(PSSkyvaultPhaseUploading, step->done, size));
    };

    // A file without a record is new and starts to upload. One already uploading takes its next
    // step, and a synced or failed one follows the rules of its branch.
    auto handleLocal = [&](const std::string& name) {
        auto size = PSSkyvaultFiles::regularFileSize(c.local(name));
        if (!size) return;
        const OBDictionary record = c.record(name);
        const std::string phase = record[PSSkyvaultPhaseKey].string();
        if (phase == PSSkyvaultPhaseUploading) return uploadStep(name, record);
        if (phase == PSSkyvaultPhaseSynced) {
            if (!c.cloudInfo(name)) c.forget(name);  // deleted on another device
            return;
        }
        if (phase == PSSkyvaultPhaseFailed) {
            const bool quota = record[PSSkyvaultErrorCodeKey].longLongValue() == PSUbiquitousFileNotUploadedDueToQuotaError;
            const bool touched = record["Modified"].doubleValue() != modificationTime(c.local(name));
            // A server failure is not retried until the file itself changes. A quota failure goes
            // on to the next test, and a changed file gets a new attempt whatever the error was.
            if (!quota && !touched) return;
            if (quota && !touched) {
                const OBValue& free = settings[PSSkyvaultFreeBytesKey];
                // The same limit as in beginUpload: a 19-byte file waits while 10 bytes are free
                // and starts again at 19 or more. With no number set it falls through and is
                // judged against the default.
                if (free.isNumber() && free.longLongValue() < *size) return;
            }
        }
        beginUpload(name, *size);
    };

    auto downloadStep = [&](const std::string& name, const OBDictionary& record, const PSSkyvaultItemInfo& info) {
        // The dot hides the partial file from the scan of the documents folder, which would
        // otherwise upload it as a new file. It lies in the same folder as its target, so the
        // final rename puts the whole file in place at once.
        const std::string partial = c.docs + "/." + name + ".download";
        auto step = copyStep(c.cloudItem(name) + "/content", partial, record[PSSkyvaultProgressKey].longLongValue(),
                             info.size);
        if (!step) {
            removeQuietly(partial);
            // Back to a plain placeholder: the placeholder file is still there, and another
            // startDownloading can begin from zero.
            c.setRecord(name, {{std::string(PSSkyvaultPhaseKey), PSSkyvaultPhaseSynced}, {std::string(PSSkyvaultSizeKey), info.size}});
            return;
        }
        if (!step->finished()) return c.setRecord(name, progressRecord(PSSkyvaultPhaseDownloading, step->done, info.size));
        // copyStep wrote no file for an empty item, and the rename below needs one.
        if (info.size == 0) OBFileManager::defaultManager()->createFileAtPath(partial, OBData());
        // Attributes and thumbnail are put in place before the rename, so a reader that sees the
        // file under its real name finds them already there.
        for (const auto& [key, value] : info.extendedAttributes) files()->setExtendedAttribute(partial, key, value.data());
        if (info.thumbnail) {
            PSSkyvaultFiles::makeFolders(std::filesystem::path(c.thumbnail(name)).parent_path().string());
            files()->createFileAtPath(c.thumbnail(name), *info.thumbnail);
        }
        std::error_code ec;
        std::filesystem::rename(partial, c.local(name), ec);
        if (ec) return;
        // Removed after the rename, so the item does not vanish from the folder in between. While
        // both exist, the loop below goes by the local file.
        removeQuietly(c.placeholder(name));
        c.setRecord(name, progressRecord(PSSkyvaultPhaseSynced, info.size, info.size));
    };

    // A placeholder without a running download needs no work beyond the test that its cloud item
    // still exists.
    auto handlePlaceholder = [&](const std::string& name) {
        auto info = c.cloudInfo(name);
        if (!info) return c.forget(name);  // gone from the cloud
        const OBDictionary record = c.record(name);
        if (record[PSSkyvaultPhaseKey].string() == PSSkyvaultPhaseDownloading) downloadStep(name, record, *info);
    };

    const std::string suffix = "." + std::string(PSSkyvaultPlaceholderExtension);
    for (const auto& entry : files()->contentsOfDirectoryAtPath(c.docs)) {
        if (entry.empty() || entry.front() == '.') continue;
        // "Moby.epub.skyvault" is the placeholder of "Moby.epub". The size test makes sure that a
        // name is left once the suffix is cut off.
        const bool isPlaceholder = entry.size() > suffix.size() && entry.ends_with(suffix);
        const std::string name = isPlaceholder ? entry.substr(0, entry.size() - suffix.size()) : entry;
        if (!PSSkyvaultDevice::isSafeItemName(name)) continue;
        if (!isPlaceholder) handleLocal(name);
        else if (!PSSkyvaultFiles::regularFileSize(c.local(name))) handlePlaceholder(name);
    }
    // Runs after the local pass, so finished downloads and standing placeholders are passed over
    // here. A file deleted by hand from the documents folder, with its cloud copy intact, comes
    // back as a placeholder.
    for (const auto& name : files()->contentsOfDirectoryAtPath(c.cloud)) {
        if (!name.empty() && name.front() == '.') continue;
        if (PSSkyvaultFiles::regularFileSize(c.local(name)) || PSSkyvaultFiles::regularFileSize(c.placeholder(name))) continue;
        auto info = c.cloudInfo(name);
        if (!info) {
            engineLog()->error("Skipping cloud item %@ of %@: not a valid item", name, identifier);
            continue;
        }
        c.writePlaceholder(*info);
    }
    // The record changes of the whole pass reach the disk in this one write.
    c.save();
}

// Reads the saved state directly, so it shows what the last save() wrote and makes no folders.
OBDictionary PSSkyvaultSyncEngine::recordForItem(std::string_view identifier, std::string_view name) const {
    return PSSkyvaultFiles::readDictionary(_device->statePath(identifier))[name].dictionary();
}

bool PSSkyvaultSyncEngine::moveItemIn(const std::string& source, std::string_view identifier, std::string_view name,
                                      Ref<OBError>* error) {
    std::lock_guard guard(_mutex);
    if (!isContainerAvailable()) return fail(error, PSUbiquitousFileUnavailableError, "Skyvault is not available");
    if (!PSSkyvaultDevice::isSafeItemName(name)) return fail(error, OBFileWriteUnknownError, "not a valid item name");
    auto c = Container::open(_device.get(), identifier);
    if (!c) return fail(error, PSUbiquitousFileUnavailableError, "no such container");
    // A placeholder means the cloud already holds an item of this name that is not on this device,
    // and the upload of the new file would collide with it.
    if (PSSkyvaultFiles::regularFileSize(c->placeholder(name)))
        return fail(error, OBFileWriteFileExistsError, "an item of that name is in the cloud");
    if (!files()->moveItemAtPath(source, c->local(name), error)) return false;
    // An old record must not outlive the move. With a leftover Synced phase and no cloud copy, the
    // next pass would take the new file for one deleted elsewhere and remove it.
    c->state.erase(name);
    return c->save();
}

bool PSSkyvaultSyncEngine::moveItemOut(std::string_view identifier, std::string_view name,
                                       const std::string& destination, Ref<OBError>* error) {
    std::lock_guard guard(_mutex);
    auto c = Container::open(_device.get(), identifier);
    if (!c || !PSSkyvaultDevice::isSafeItemName(name)) return fail(error, PSUbiquitousFileUnavailableError, "no such item");
    if (!PSSkyvaultFiles::regularFileSize(c->local(name)))
        return fail(error, PSUbiquitousFileUnavailableError, "the item is not on this device");
    // The move comes first: if it fails, the cloud copy and the record are still untouched. A
    // placeholder does not get this far, so such an item has to be downloaded before it can be
    // moved out.
    if (!files()->moveItemAtPath(c->local(name), destination, error)) return false;
    removeQuietly(c->cloudItem(name));
    c->forget(name);
    return c->save();
}

// Only records the wish, and later ticks copy the bytes. Asking again is harmless: a local file or
// a running download gives true without resetting the progress.
bool PSSkyvaultSyncEngine::startDownloading(std::string_view identifier, std::string_view name, Ref<OBError>* error) {
    std::lock_guard guard(_mutex);
    auto c = Container::open(_device.get(), identifier);
    if (!c || !PSSkyvaultDevice::isSafeItemName(name)) return fail(error, PSUbiquitousFileUnavailableError, "no such item");
    if (PSSkyvaultFiles::regularFileSize(c->local(name))) return true;
    auto info = c->cloudInfo(name);
    if (!info) return fail(error, PSUbiquitousFileUnavailableError, "the item is not in the cloud");
    if (c->record(name)[PSSkyvaultPhaseKey].string() == PSSkyvaultPhaseDownloading) return true;
    // The new record starts at 0, so remains of an earlier partial file must not be added to.
    removeQuietly(c->docs + "/." + std::string(name) + ".download");
    c->setRecord(name, progressRecord(PSSkyvaultPhaseDownloading, 0, info->size));
    return c->save();
}

// The cloud must hold a valid copy and the phase must be Synced, because a file still uploading or
// failed may have its only full content on this device.
bool PSSkyvaultSyncEngine::evict(std::string_view identifier, std::string_view name, Ref<OBError>* error) {
    std::lock_guard guard(_mutex);
    auto c = Container::open(_device.get(), identifier);
    if (!c || !PSSkyvaultDevice::isSafeItemName(name)) return fail(error, PSUbiquitousFileUnavailableError, "no such item");
    auto info = c->cloudInfo(name);
    const bool uploaded = c->record(name)[PSSkyvaultPhaseKey].string() == PSSkyvaultPhaseSynced;
    if (!info || !uploaded || !PSSkyvaultFiles::regularFileSize(c->local(name)))
        return fail(error, PSUbiquitousFileUnavailableError, "only an uploaded item on this device can be evicted");
    removeQuietly(c->local(name));
    removeQuietly(c->thumbnail(name));
    // Uses the info read before the removal, and also resets the record to that of a placeholder.
    c->writePlaceholder(*info);
    return c->save();
}

// Accepts a local file, a placeholder or a half-uploaded item, whose staging folder goes too.
// Other devices notice on their next tick, when their placeholder or synced file no longer has a
// cloud item.
bool PSSkyvaultSyncEngine::removeFromCloud(std::string_view identifier, std::string_view name, Ref<OBError>* error) {
    std::lock_guard guard(_mutex);
    auto c = Container::open(_device.get(), identifier);
    if (!c || !PSSkyvaultDevice::isSafeItemName(name)) return fail(error, PSUbiquitousFileUnavailableError, "no such item");
    removeQuietly(c->cloudItem(name));
    removeQuietly(c->cloudItem("." + std::string(name) + ".upload"));
    c->forget(name);
    return c->save();
}

void PSSkyvaultSyncEngine::obRegister(OBRegistry& r) {
    r.def<PSSkyvaultSyncEngine, OBObject>("PSSkyvaultSyncEngine");
}
