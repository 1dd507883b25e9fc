/*
 * Restores one application's data from the harbour where the backup left it, and reports the
 * outcome to a delegate. A start call checks the identifier, enters the manager in a process-wide
 * table and returns, while a detached thread does the work. That thread finds the harbour and any
 * installed container, swaps the data in, leaves the table and then sends the delegate its
 * messages. Cancelling only sets a flag, either on this manager or, through the table, on each one
 * running for a bundle identifier. The table and the delegate have separate locks, and neither is
 * held while the delegate is called.
 */
#include "platform/frameworks/rekeep/RKManager.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSSetterling.h"

#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>

OB_REGISTERS(RKManager);

namespace fs = std::filesystem;

namespace {

constexpr const char* kFile = "RKManager.cpp";
constexpr const char* kRestore = "-[RKManager restoreApplicationWithBundleID:failed:error:]";
// A harbour's tree is measured this deep at most: a backup's data is no deeper.
constexpr int kMaximumDepth = 64;

// The device path of the application's data harbour, when the harbour is a real folder.
std::string harbourOf(const std::string& bundleID) {
    for (const OBValue& harbour : PSSetterling::SetterlingCopySafeHarbors({})) {
        // Identifier and class must both match, since harbours of other content classes can carry
        // the same identifier.
        if (harbour["Identifier"].stringValue() != bundleID || harbour["ContentClass"].longLongValue() != PSContainerClassApplicationData)
            continue;
        std::string path = harbour["Path"].stringValue();
        struct stat st {};
        // lstat does not follow a link in the last place, so a link to a folder fails the folder
        // test and the search goes on.
        if (!path.empty() && ::lstat(OBDeviceRoot::hostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return path;
    }
    return {};
}

// The bytes of the regular files in the folder, never following a link.
uint64_t bytesIn(const std::string& hostPath) {
    uint64_t bytes = 0;
    std::error_code error;
    // The iterator does not enter linked folders by default. An error while stepping ends the
    // walk, and the sum reached so far is returned.
    for (auto it = fs::recursive_directory_iterator(hostPath, error); !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Entries directly in the folder have depth 0, so files down to depth 64 are counted and a
        // folder at depth 64 is not entered.
        if (it.depth() >= kMaximumDepth) it.disable_recursion_pending();
        // is_regular_file looks through a link at its target, so the separate link test is needed
        // to leave linked files out.
        if (it->is_regular_file(error) && !it->is_symlink(error)) bytes += it->file_size(error);
    }
    return bytes;
}

// The restores running in this process, so a cancel by bundle identifier reaches them.
std::mutex gRunningLock;
// Several managers may restore the same identifier at once, hence a multimap. The references are
// weak, so an entry does not keep its manager alive.
std::multimap<std::string, Weak<RKManager>> gRunning;

}  // namespace

Ref<RKManager> RKManager::make() { return adopt(new RKManager()); }

// Codes outside this list and the transient one below answer false to both questions, so "not
// fatal" does not imply "transient".
bool RKManager::isFatalErrorCode(int64_t code) {
    switch (code) {
    case RKErrorCodeMalformed:
    case RKErrorCodeUnsupportedVersion:
    case RKErrorCodeBackupMissing:
    case RKErrorCodeCorrupt: return true;
    default: return false;
    }
}

bool RKManager::isTransientErrorCode(int64_t code) {
    switch (code) {
    case RKErrorCodeDatabaseLocked:
    case RKErrorCodeNoSpace:
    case RKErrorCodeDeviceLocked: return true;
    default: return false;
    }
}

void RKManager::setDelegate(OBObject* delegate) {
    std::lock_guard hold(_lock);
    // Held weakly: the caller has to keep the delegate alive, and messages to one that is gone are
    // dropped.
    _delegate = Weak<OBObject>(delegate);
}

// The answer depends on the harbour folder, not on its size: an empty folder gives true with a
// size of 0. An identifier that is not plain is never looked up and counts as having no data. The
// size pointer may be null, which also spares the walk through the tree.
bool RKManager::restoreDataExistsForApplicationWithBundleID_size(const std::string& bundleID, uint64_t* size) {
    std::string harbour = PSApplicationRecord::isPlainIdentifier(bundleID) ? harbourOf(bundleID) : std::string();
    if (size) *size = harbour.empty() ? 0 : bytesIn(OBDeviceRoot::hostPath(harbour));
    return !harbour.empty();
}

// True means only that the restore has started; its success or failure arrives through the
// delegate. False comes solely from an identifier that is not plain, and then no thread runs and
// no message is sent.
bool RKManager::restoreApplicationWithBundleID_failed_error(const std::string& bundleID, bool, Ref<OBError>* error) {
    if (!PSApplicationRecord::isPlainIdentifier(bundleID)) {
        if (error) *error = RKError::errorWithCode_format(RKErrorCodeInvalidArgument, "Invalid bundle identifier: %@", bundleID);
        return false;
    }
    // Cleared before the manager enters the table. Clearing it later could wipe out a cancel that
    // had already reached this run.
    _cancelled = false;
    {
        std::lock_guard hold(gRunningLock);
        // Entered before the thread starts, so a cancel made right after this method returns finds
        // the restore.
        gRunning.emplace(bundleID, Weak<RKManager>(this));
    }
    // The thread's strong reference keeps the manager alive until the restore ends, even if the
    // caller lets go of it.
    Ref<RKManager> self(this);
    OBThread::detachNewThreadWithBlock([self, bundleID] { self->_restore(bundleID); });
    return true;
}

bool RKManager::restoreApplicationWithBundleID_failed_withQOS_context_error(const std::string& bundleID, bool failed, int64_t, OBValue,
                                                                            Ref<OBError>* error) {
    return restoreApplicationWithBundleID_failed_error(bundleID, failed, error);
}

// Flags the matching managers and does not wait for them. The answer is true even when no restore
// of the identifier is running.
bool RKManager::cancelApplicationRestoreWithBundleID_error(const std::string& bundleID, Ref<OBError>*) {
    std::lock_guard hold(gRunningLock);
    auto [from, to] = gRunning.equal_range(bundleID);
    for (auto it = from; it != to; ++it)
        if (Ref<RKManager> running = it->second.lock()) running->_cancelled = true;
    return true;
}

void RKManager::cancel() { _cancelled = true; }

void RKManager::_tellDelegate(std::string_view selector, const std::vector<OBValue>& arguments) {
    Ref<OBObject> delegate;
    {
        std::lock_guard hold(_lock);
        // The strong reference taken here keeps the delegate alive during the call. The lock is
        // released before sending, so the delegate may call setDelegate from inside a message.
        delegate = _delegate.lock();
    }
    // A delegate may implement just some of the messages; a selector it does not answer to is
    // skipped.
    if (delegate && obRespondsToSelector(delegate.get(), obSel(selector))) obSendBoxed(delegate.get(), obSel(selector), arguments);
}

// Runs on the restore's own thread; the delegate hears exactly one end.
void RKManager::_restore(const std::string& bundleID) {
    // Stays null on success; each failing branch sets it, and the reporting at the end depends on
    // it alone.
    Ref<OBError> failure;
    std::string harbour = harbourOf(bundleID);
    auto record = PSApplicationRecord::recordForBundleIdentifier(bundleID);
    // Empty when the application has no record or its record names no data container.
    std::string container = record ? record->dictionary()[PSApplicationRecordDataContainerKey].stringValue() : std::string();
    // The flag is read here, before anything is moved, so a cancelled restore leaves harbour and
    // container as they were. Once past this point the run goes on to its end.
    if (_cancelled) {
        failure = RKError::errorWithCode_format(RKErrorCodeScanCancelled, "The restore of %@ was cancelled", bundleID);
    } else if (harbour.empty()) {
        // Taken by an install meanwhile, or never in the backup: the application is told, not reported restored.
        failure = RKError::errorWithCode_format(RKErrorCodeBackupMissing, "No data of %@ is left in the backup", bundleID);
    } else if (!container.empty()) {
        // Installed already: the backup's data takes the place of the container the install made.
        const std::string aside = container + ".replaced-" + OBUUID::make()->UUIDString();
        std::error_code error;
        fs::rename(OBDeviceRoot::hostPath(container), OBDeviceRoot::hostPath(aside), error);
        // A container that is missing on disk is no failure, as there is simply nothing to set
        // aside. The error then stays set, which the branch below relies on.
        if (error && error != std::errc::no_such_file_or_directory) {
            failure = RKError::posixErrorWithErrno(error.value(), "Could not set aside the data container of " + bundleID, container);
        } else if (!PSSetterling::takeSafeHarborForIdentifier_toPath(bundleID, container)) {
            // The old container goes back only if it was really moved. The rename reuses the error
            // variable, but the failure reported is the one about the data.
            if (!error) fs::rename(OBDeviceRoot::hostPath(aside), OBDeviceRoot::hostPath(container), error);
            failure = RKError::errorWithCode_format(RKErrorCodeIO, "Could not restore the data of %@", bundleID);
        } else {
            // The old data is deleted only after the harbour's data has taken its place, so until
            // then it can still be put back.
            fs::remove_all(OBDeviceRoot::hostPath(aside), error);
            PSSetterling::SetterlingProcessRestoredContainerWithIdentifierOfType(bundleID, PSContainerClassApplicationData, {}, nullptr);
        }
    }
    {
        // The run leaves the table before the delegate hears of its end, so a cancel from inside
        // that message does not find it there.
        std::lock_guard hold(gRunningLock);
        auto [from, to] = gRunning.equal_range(bundleID);
        for (auto it = from; it != to; ++it)
            if (it->second.lock().get() == this) {
                // Erasing makes the iterator invalid, so the loop must stop here. Entries of other
                // managers with the same identifier remain.
                gRunning.erase(it);
                break;
            }
    }
    if (failure) {
        RK_LOG_ERROR(kFile, kRestore, "Restore of %@ failed: %@", bundleID, RKError::descriptionForError(failure.get()));
        // The manager goes along as the first argument, as in the other messages. Returning here
        // keeps the finish messages from following a failure.
        return _tellDelegate("manager:didFailRestoreWithError:", {OBValue(Ref<OBObject>(this)), OBValue(failure)});
    }
    // With no container nothing was moved: the data stays in its harbour for a later install, and
    // the run still counts as finished.
    RK_LOG_INFO(kFile, kRestore, "Restored the data of %@%@", bundleID, container.empty() ? " for its install" : "");
    // Full progress, 1.0 with 0.0 remaining, is sent before the finish message, so a delegate that
    // shows progress ends at its full mark.
    _tellDelegate("manager:didUpdateProgress:estimatedTimeRemaining:", {OBValue(Ref<OBObject>(this)), OBValue(1.0), OBValue(0.0)});
    _tellDelegate("managerDidFinishRestore:", {OBValue(Ref<OBObject>(this))});
}

// Ties selector names to the methods above so that callers can reach them by name. Both
// initWithDelegate: and setDelegate: lead to setDelegate, since the factory has already made the
// object. A renamed selector here breaks callers without a compile error.
void RKManager::obRegister(OBRegistry& r) {
    r.def<RKManager, OBObject>("RKManager")
        .factory([] { return Ref<OBObject>(RKManager::make()); })
        .classMethod("RKIsFatalErrorCode:", &RKManager::isFatalErrorCode)
        .classMethod("RKIsTransientErrorCode:", &RKManager::isTransientErrorCode)
        .exposed("initWithDelegate:", &RKManager::setDelegate)
        .exposed("setDelegate:", &RKManager::setDelegate)
        .exposed("restoreDataExistsForApplicationWithBundleID:size:", &RKManager::restoreDataExistsForApplicationWithBundleID_size)
        .exposed("restoreApplicationWithBundleID:failed:error:", &RKManager::restoreApplicationWithBundleID_failed_error)
        .exposed("restoreApplicationWithBundleID:failed:withQOS:context:error:",
                 &RKManager::restoreApplicationWithBundleID_failed_withQOS_context_error)
        .exposed("cancelApplicationRestoreWithBundleID:error:", &RKManager::cancelApplicationRestoreWithBundleID_error)
        .exposed("cancel", &RKManager::cancel);
}
