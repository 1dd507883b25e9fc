/*
 * Wraps a drive and makes one chosen position of a script fail, after carrying out the part of the
 * call that precedes that position. The factory checks the position against the script; from then
 * on each file operation compares the script's current index with the chosen one and either
 * forwards the call or cuts it short. The script is shared state that this class only reads, so
 * something else, such as a progress drive used as the delegate, has to move it on between
 * operations. Tests step through a script by building a new drive from the next position of the
 * last one.
 */
#include "arkivo/engine/RKErrorInjectorDrive.h"

#include "arkivo/engine/RKDriveOperation.h"
#include "arkivo/engine/RKDriveScript.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <algorithm>

namespace {
constexpr const char* kFile = "RKErrorInjectorDrive";
}  // namespace

OB_REGISTERS(RKErrorInjectorDrive);

RKErrorInjectorDrive::RKErrorInjectorDrive(RKDriveScript* script, RKDrive* delegate, uint64_t index, uint64_t subindex)
    : _script(script), _delegate(delegate), _index(index), _subindex(subindex) {}

// A null script or delegate gives null without a report, while a position outside the script is
// reported. The drive is built before the range checks because count() and subcount() are members
// that read its script and index.
Ref<RKErrorInjectorDrive> RKErrorInjectorDrive::driveWithScript_delegate_index_subindex(RKDriveScript* script,
                                                                                        RKDrive* delegate, uint64_t index,
                                                                                        uint64_t subindex) {
    constexpr const char* method = "-[RKErrorInjectorDrive initWithScript:delegate:index:subindex:]";
    if (!script || !delegate) return nullptr;
    Ref<RKErrorInjectorDrive> drive = adopt(new RKErrorInjectorDrive(script, delegate, index, subindex));
    if (!OB_CHECK(index < drive->count(), method, "Index out of range")) return nullptr;
    if (!OB_CHECK(subindex < drive->subcount(), method, "Subindex out of range")) return nullptr;
    return drive;
}

// Tells how many places an operation can fail at. Types 2 and 3 have two per item, before the item
// and halfway through it, so 3 items give 6. Types 4 and 5 have one per item, so 5 items give 5. A
// count of zero still gives 1, which keeps a position for the operation in the walk. An unknown
// type gives 0, and the factory then refuses any sub-index for it.
uint64_t RKErrorInjectorDrive::subcountForOperation(const RKDriveOperation* operation) {
    int64_t count = operation->count();
    switch (operation->type()) {
        case 0: case 1: case 6: return 1;
        case 2: case 3: return count > 0 ? uint64_t(count) * 2 : 1;
        case 4: case 5: return count < 2 ? 1 : uint64_t(count);
        default:
            OB_REPORT("+[RKErrorInjectorDrive subcountForOperation:]", "Unexpected operation type: %d", operation->type());
            return 0;
    }
}

// Sorting makes the choice of entries repeatable whatever order the dictionary iterates in. For
// keys c, a, b and index 2 the result is a, b. The index must be below the number of keys, so 3 is
// refused here and yields an empty list; an empty dictionary accepts index 0.
std::vector<std::string> RKErrorInjectorDrive::keysFromDictionary_toIndex(const OBDictionary& paths, uint64_t index) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : paths) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    if (!OB_CHECK(index < keys.size() || (keys.empty() && index == 0), "+[RKErrorInjectorDrive keysFromDictionary:toIndex:]",
                  "Index out of range"))
        return {};
    keys.resize(std::min<size_t>(keys.size(), size_t(index)));
    return keys;
}

OBDictionary RKErrorInjectorDrive::subdictionary_withKeys(const OBDictionary& paths, const std::vector<std::string>& keys) {
    OBDictionary part;
    for (const std::string& key : keys) part.set(key, paths[key]);
    return part;
}

OBDictionary RKErrorInjectorDrive::subdictionary_toIndex(const OBDictionary& paths, uint64_t index) {
    return subdictionary_withKeys(paths, keysFromDictionary_toIndex(paths, index));
}

uint64_t RKErrorInjectorDrive::count() const { return _script->operationCount(); }

// The index is checked before the script is asked for the operation, so an index past the end
// gives 0 instead of a lookup out of range.
uint64_t RKErrorInjectorDrive::subcount() const {
    Ref<RKDriveOperation> operation = _index < count() ? _script->operationAtIndex(_index) : nullptr;
    return operation ? subcountForOperation(operation.get()) : 0;
}

// Both halves must be at their end. In a script whose operations have 1 and 6 sub-steps, (0, 0)
// ends its operation but not the script, and only (1, 5) is done.
bool RKErrorInjectorDrive::done() const { return _index + 1 == count() && _subindex + 1 == subcount(); }
// Read this together with nextSubindex() from the same drive, as the two carry over like digits:
// with sub-step counts 1 and 6, (0, 0) leads to (1, 0) and then (1, 1). On a done drive the index
// becomes count(), which the factory refuses, so done() has to be tested first.
uint64_t RKErrorInjectorDrive::nextIndex() const { return _subindex + 1 == subcount() ? _index + 1 : _index; }
uint64_t RKErrorInjectorDrive::nextSubindex() const { return _subindex + 1 == subcount() ? 0 : _subindex + 1; }

// The script's index is read afresh on every call, so the same drive forwards calls until the
// script reaches its operation. The sub-index plays no part here; it only sets how much of that
// operation is carried out.
bool RKErrorInjectorDrive::isInjecting() const { return _script->index() == _index; }

// The result is false either way. If the partial call worked, the caller needs an error and gets
// the simulated one; if it failed by itself, the error it left is kept so that a real failure
// isn't hidden behind the simulated one.
bool RKErrorInjectorDrive::simulatedFailure(bool partial, Ref<OBError>* error) {
    if (partial) obSetError(error, RKError::errorWithCode(RKErrorCodeIO, "Simulated I/O error"));
    return false;
}

bool RKErrorInjectorDrive::createDirectoryAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                               Ref<OBError>* error) {
    // Creating a directory has no partial state, so the delegate isn't called at all. Passing true
    // stands for "nothing went wrong yet" and brings out the simulated error.
    if (isInjecting()) return simulatedFailure(true, error);
    return _delegate->createDirectoryAtPath_options_error(path, options, error);
}

std::optional<OBDictionary> RKErrorInjectorDrive::contentsOfDirectoryAtPath_options_error(const std::string& path,
                                                                                          const OBDictionary& options,
                                                                                          Ref<OBError>* error) {
    if (isInjecting()) {
        // Called for the error it sets; its false result has no use in a method that returns an
        // optional.
        simulatedFailure(true, error);
        return std::nullopt;
    }
    return _delegate->contentsOfDirectoryAtPath_options_error(path, options, error);
}

bool RKErrorInjectorDrive::copyItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                                               const OBDictionary& options, Ref<OBError>* error) {
    if (isInjecting()) return simulatedFailure(true, error);
    return _delegate->copyItemAtPath_toPath_options_error(source, destination, options, error);
}

bool RKErrorInjectorDrive::uploadFilesAtPaths_options_results_error(const OBDictionary& paths,
                                                                    const OBDictionary& options, OBDictionary* results,
                                                                    Ref<OBError>* error) {
    if (!isInjecting()) return _delegate->uploadFilesAtPaths_options_results_error(paths, options, results, error);
    // The sub-index was checked against the count declared in the script, but the paths come from
    // the actual call and may be fewer. This check also keeps keys[whole] below within bounds: a
    // sub-index under 2 * size halves to less than size. Empty paths fail it too.
    if (!OB_CHECK(_subindex < 2 * paths.size(), "-[RKErrorInjectorDrive uploadFilesAtPaths:options:results:error:]",
                  "Subindex out of range"))
        return simulatedFailure(true, error);
    std::vector<std::string> keys;
    for (const auto& [key, value] : paths) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    // Even sub-steps stop between files, odd ones in the middle of a file. With files A, B and C,
    // sub-step 3 gives 1 whole file, so A is uploaded and B goes up under its unfinished name;
    // sub-step 4 gives A and B whole and leaves out C.
    size_t whole = size_t(_subindex / 2);
    OBDictionary part = subdictionary_withKeys(paths, std::vector<std::string>(keys.begin(), keys.begin() + long(whole)));
    // An odd sub-step leaves the next file under the name of an upload under way.
    if (_subindex % 2 == 1)
        part.set(keys[whole], OBValue(paths[keys[whole]].string() + "." + std::string(kRKUploadFileExtension)));
    return simulatedFailure(_delegate->uploadFilesAtPaths_options_results_error(part, options, results, error), error);
}

// Sub-step n passes the first n entries in key order to the call, so sub-step 0 passes an empty
// dictionary. The bound is strict, which leaves at least one entry undone and means that empty
// paths are refused.
bool RKErrorInjectorDrive::firstEntriesThenFailure(const OBDictionary& paths, const char* method,
                                                   const std::function<bool(const OBDictionary&)>& call,
                                                   Ref<OBError>* error) const {
    if (!OB_CHECK(_subindex < paths.size(), method, "Subindex out of range")) return simulatedFailure(true, error);
    return simulatedFailure(call(subdictionary_toIndex(paths, _subindex)), error);
}

bool RKErrorInjectorDrive::downloadFilesAtPaths_options_results_error(const OBDictionary& paths,
                                                                      const OBDictionary& options, OBDictionary* results,
                                                                      Ref<OBError>* error) {
    if (!isInjecting()) return _delegate->downloadFilesAtPaths_options_results_error(paths, options, results, error);
    // The lambda may capture by reference because the helper runs it before returning and doesn't
    // keep it.
    return firstEntriesThenFailure(paths, "-[RKErrorInjectorDrive downloadFilesAtPaths:options:results:error:]",
                                   [&](const OBDictionary& part) {
                                       return _delegate->downloadFilesAtPaths_options_results_error(part, options,
                                                                                                    results, error);
                                   },
                                   error);
}

bool RKErrorInjectorDrive::moveItemsAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                                  OBDictionary* results, Ref<OBError>* error) {
    if (!isInjecting()) return _delegate->moveItemsAtPaths_options_results_error(paths, options, results, error);
    return firstEntriesThenFailure(paths, "-[RKErrorInjectorDrive moveItemsAtPaths:options:results:error:]",
                                   [&](const OBDictionary& part) {
                                       return _delegate->moveItemsAtPaths_options_results_error(part, options, results,
                                                                                                error);
                                   },
                                   error);
}

bool RKErrorInjectorDrive::removeItemsAtPaths_options_results_error(const OBArray& paths, const OBDictionary& options,
                                                                    OBDictionary* results, Ref<OBError>* error) {
    // Logged before the decision, so the script's index and this drive's position can be compared
    // for forwarded and failing calls alike.
    RK_LOG_INFO(kFile, "-[RKErrorInjectorDrive removeItemsAtPaths:options:results:error:]",
                "-[RKErrorInjectorDrive remoteItemsAtPath:%@ ...]: %lu %lu %lu", OBValue(paths),
                (unsigned long)_script->index(), (unsigned long)_index, (unsigned long)_subindex);
    if (!isInjecting()) return _delegate->removeItemsAtPaths_options_results_error(paths, options, results, error);
    // An operation with no items still has sub-step 0, but there is nothing to leave undone, so it
    // succeeds without reaching the delegate.
    if (paths.empty()) return true;
    if (!OB_CHECK(_subindex < paths.size(), "-[RKErrorInjectorDrive removeItemsAtPaths:options:results:error:]",
                  "Subindex out of range"))
        return simulatedFailure(true, error);
    // The paths are an array, so the caller's order decides and nothing is sorted: sub-step 2 of
    // four paths removes the first two given.
    OBArray part(paths.begin(), paths.begin() + long(_subindex));
    return simulatedFailure(_delegate->removeItemsAtPaths_options_results_error(part, options, results, error), error);
}

bool RKErrorInjectorDrive::freeSpace_error(uint64_t* freeBytes, Ref<OBError>* error) {
    // Forwarded even while the script stands at the chosen position, so this query gets no
    // simulated failure.
    return _delegate->freeSpace_error(freeBytes, error);
}

void RKErrorInjectorDrive::obRegister(OBRegistry& r) {
    r.def<RKErrorInjectorDrive, RKDrive>("RKErrorInjectorDrive")
        .factory(nullptr)
        .classMethod("subcountForOperation:", &RKErrorInjectorDrive::subcountForOperation)
        .exposed("index", &RKErrorInjectorDrive::index)
        .exposed("subindex", &RKErrorInjectorDrive::subindex)
        .exposed("count", &RKErrorInjectorDrive::count)
        .exposed("subcount", &RKErrorInjectorDrive::subcount)
        .exposed("done", &RKErrorInjectorDrive::done)
        .exposed("nextIndex", &RKErrorInjectorDrive::nextIndex)
        .exposed("nextSubindex", &RKErrorInjectorDrive::nextSubindex);
}
