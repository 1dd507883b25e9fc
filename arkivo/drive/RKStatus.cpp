/*
 * Turns the status of a backup into a property list and back, and reads or writes that list
 * through a drive. Parsing raises RKException on bad input, and the loader from a drive turns this
 * into an error object and a null result. A list without a version, or with version 0, counts as
 * the old format and has none of its other fields read. Writing always produces version 3.0 and
 * needs both an identifier and a date.
 */
#include "arkivo/drive/RKStatus.h"

#include "arkivo/drive/RKDrive.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKStringWithDate.h"

#include <array>

OB_REGISTERS(RKStatus);

namespace {

// A state's number is its position in the table, so "old" is 1 and "moving" is 1. Reordering or
// inserting names would change what the numbers mean in both directions.
constexpr std::array<std::string_view, 3> kBackupStates = {"empty", "old", "new"};
constexpr std::array<std::string_view, 4> kSnapshotStates = {"uploading", "moving", "removing", "finished"};

// The match is exact, including case. An unknown name raises the malformed code and does not
// return, so callers need no check.
template <size_t N>
int32_t stateWithName(const std::array<std::string_view, N>& names, std::string_view name, const char* format) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return int32_t(i);
    RKException::raiseWithCode_format(RKErrorCodeMalformed, format, std::string(name));
}

// Unlike an unknown name, a number outside the table is reported and gives no value instead of
// raising. 3 is outside for a backup state, but is "finished" for a snapshot state.
template <size_t N>
std::optional<std::string> nameWithState(const std::array<std::string_view, N>& names, int32_t state,
                                         const char* method, const char* format) {
    if (state >= 0 && size_t(state) < N) return std::string(names[size_t(state)]);
    OB_REPORT(method, format, state);
    return std::nullopt;
}

// The value under the key when it is of the kind; raises code 11 with the message otherwise.
const OBValue& required(const OBValue& plist, std::string_view key, bool (OBValue::*isKind)() const noexcept,
                        const char* message) {
    const OBValue& value = plist[key];
    if (!(value.*isKind)()) RKException::raiseWithCode_format(RKErrorCodeMalformed, message);
    return value;
}

}  // namespace

int32_t RKStatus::backupStateWithString(std::string_view name) {
    return stateWithName(kBackupStates, name, "Invalid backup state name: %@");
}

std::optional<std::string> RKStatus::stringWithBackupState(int32_t state) {
    return nameWithState(kBackupStates, state, "+[RKStatus stringWithBackupState:]", "Invalid backup state: %d");
}

int32_t RKStatus::snapshotStateWithString(std::string_view name) {
    return stateWithName(kSnapshotStates, name, "Invalid snapshot state name: %@");
}

std::optional<std::string> RKStatus::stringWithSnapshotState(int32_t state) {
    return nameWithState(kSnapshotStates, state, "+[RKStatus stringWithSnapshotState:]", "Invalid snapshot state: %d");
}

Ref<RKStatus> RKStatus::status() { return adopt(new RKStatus); }

Ref<RKStatus> RKStatus::statusWithPropertyList(const OBValue& plist) {
    Ref<RKStatus> status = adopt(new RKStatus);
    status->initWithPropertyList(plist);
    return status;
}

// Fills the object from a list and raises at the first thing that is wrong; fields set before that
// keep their new values. statusWithPropertyList() calls it on a new object, which is never handed
// out if this raises.
void RKStatus::initWithPropertyList(const OBValue& plist) {
    if (!plist.isDictionary()) RKException::raiseWithCode_format(RKErrorCodeMalformed, "Status.plist not a dictionary");
    bool backupSuccess = plist.dictionary().contains("Backup Success");
    const OBValue* version = plist.dictionary().find("Version");
    _version = 0;
    if (version) {
        // The version is text such as "3.0", not a number; a numeric value is refused.
        if (!version->isString()) RKException::raiseWithCode_format(RKErrorCodeMalformed, "Version value not a string");
        _version = version->doubleValue();
        // Accepts 0 and the range from 2.4 up to but not including 4.0: "2.4" and "3.3" pass,
        // "1.0", "2.0" and "4.0" raise. Written as a negated range, the test refuses a NaN as
        // well, since its comparisons are false.
        if (_version != 0 && !(_version >= 2.4 && _version < 4.0))
            RKException::raiseWithCode_format(RKErrorCodeUnsupportedVersion, "Unsupported status version: %0.1f", _version);
    }
    // Set when the list has both the "Version" and the "Backup Success" key, whatever their
    // values.
    _versionAmbiguous = version && backupSuccess;
    // After the check above, 0 is the one version left below 2.0. Such a status gets the state
    // "old" and no identifier or date, so propertyList() cannot write it as it stands.
    if (_version < 2.0) {
        _backupState = BackupStateOld;
        return;
    }
    // From here each key must be there with the right kind. The fields are checked in this order,
    // so a list with several faults is reported by the first.
    _uuid = required(plist, "UUID", &OBValue::isString, "UUID value not a string").string();
    _date = required(plist, "Date", &OBValue::isDate, "Date value not a date").date();
    _backupState = backupStateWithString(
        required(plist, "BackupState", &OBValue::isString, "BackupState not a string").string());
    _snapshotState = snapshotStateWithString(
        required(plist, "SnapshotState", &OBValue::isString, "SnapshotState not a string").string());
    _fullBackup = required(plist, "IsFullBackup", &OBValue::isNumber, "IsFullBackup value not a number").boolValue();
}

Ref<RKStatus> RKStatus::statusWithDrive_path_error(RKDrive* drive, const std::string& path, Ref<OBError>* outError) {
    OBValue plist = drive->propertyListAtPath_options_error(path, {}, outError);
    // A failed read has its error from the drive already; the catch below deals with a list that
    // was read but is not valid.
    if (plist.isNull()) return nullptr;
    try {
        return statusWithPropertyList(plist);
    } catch (const RKException& e) {
        obSetError(outError, e.error());
        return nullptr;
    }
}

OBValue RKStatus::propertyList() const {
    // An older version is reported but does not stop the saving: a status read as 2.4 is written
    // as "3.0", while _version stays 2.4.
    if (_version != 3.0) OB_REPORT("-[RKStatus propertyList]", "Saving old status format?");
    if (!_uuid || !_date) {
        OB_REPORT("-[RKStatus propertyList]", "Status without an identifier or a date");
        // The null value is the sign of failure that writeToDrive_path_error() tests before it
        // uploads anything.
        return OBValue();
    }
    OBDictionary plist;
    // Written as the text "3.0", because reading refuses a version that is not a string.
    plist.set("Version", OBValue(obStringWithFormat("%0.1f", 3.0)));
    plist.set("UUID", OBValue(*_uuid));
    plist.set("Date", OBValue(*_date));
    plist.set("BackupState", OBValue(backupStateName()));
    plist.set("SnapshotState", OBValue(snapshotStateName()));
    plist.set("IsFullBackup", OBValue(_fullBackup));
    return OBValue(std::move(plist));
}

bool RKStatus::writeToDrive_path_error(RKDrive* drive, const std::string& path, Ref<OBError>* outError) const {
    OBValue plist = propertyList();
    if (plist.isNull())
        return obSetError(outError, RKError::errorWithCode_format(RKErrorCodeInvalidArgument,
                                                                  "Status without an identifier or a date"));
    return drive->uploadPropertyList_toPath_options_error(plist, path, {}, outError);
}

// Shows the version as held, which can differ from the 3.0 that saving writes. A missing date
// appears as "(null)", so an old status can be described too.
std::string RKStatus::description() const {
    return obStringWithFormat("<%@: version=%0.1f, date=%@, backupState=%@, snapshotState=%@, fullBackup=%d>",
                              std::string("RKStatus"), _version,
                              _date ? RKStringWithDate(*_date) : std::string("(null)"), backupStateName(),
                              snapshotStateName(), int(_fullBackup));
}

void RKStatus::obRegister(OBRegistry& r) {
    r.def<RKStatus, OBObject>("RKStatus")
        .factory({})
        .property("version", &RKStatus::version)
        .property("backupState", &RKStatus::backupState)
        .property("snapshotState", &RKStatus::snapshotState)
        .property("isFullBackup", &RKStatus::isFullBackup)
        .property("isVersionAmbiguous", &RKStatus::isVersionAmbiguous);
}
