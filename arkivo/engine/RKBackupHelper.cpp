/*
 * Reads a backup's status, properties and manifest through the settings context's drive, and
 * rewrites drive errors as backup errors. Reads of the backup and of its snapshot share one set of
 * private readers and differ in the Place they pass. To get a manifest, the properties are read
 * first: they tell whether it is a database or the legacy file, and they are handed on to
 * whichever is loaded. A read that fails returns null and reports its error through outError.
 */
#include "arkivo/engine/RKBackupHelper.h"

#include "arkivo/drive/RKDatabase+RKDrive.h"
#include "arkivo/drive/RKDrive.h"
#include "arkivo/drive/RKDriveProperties.h"
#include "arkivo/drive/RKManifestDB+RKDrive.h"
#include "arkivo/drive/RKStatus.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/files/RKDatabase.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKManifest.h"
#include "arkivo/files/RKManifestDB.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <initializer_list>
#include <utility>

OB_REGISTERS(RKBackupHelper);

namespace {

constexpr const char* kFile = "RKBackupHelper";

// One row of a mapping: each code in from becomes to. The list only refers to the codes written at
// the call, so a row must not be kept after that call.
struct CodeMap {
    std::initializer_list<int64_t> from;
    int64_t to;
};

// The new code for a drive error: by the first row that holds its code, else the fallback after a log.
int64_t mapDriveCode(const OBError* error, std::initializer_list<CodeMap> rows, int64_t fallback, const char* method) {
    // Codes have a meaning only inside their domain. A POSIX ENOENT is the number 2 and could
    // match a row by chance, so a foreign or null error goes straight to the fallback.
    if (!error || error->domain() != RKErrorDomain) {
        RK_LOG_DEFAULT(kFile, method, "Drive returned error not in domain \"%@\": \"%@\"", std::string(RKErrorDomain),
                       error ? error->domain() : std::string("(null)"));
        return fallback;
    }
    for (const CodeMap& row : rows)
        for (int64_t code : row.from)
            if (code == error->code()) return row.to;
    // Only codes in no row get here, so a row whose result equals the fallback still matters: it
    // keeps an expected code out of this log.
    RK_LOG_DEFAULT(kFile, method, "Drive returned unexpected error code: %{Rekeep:RKError.code}ld", (long)error->code());
    return fallback;
}

// Makes the new error with the drive's error inside it as the cause; the const_cast lets a const
// pointer go into the Ref that the factory takes. The description is an argument for "%@" and not
// the format, so a percent sign in it does no harm.
Ref<OBError> mapped(int64_t code, const OBError* error, const std::string& description) {
    return RKError::errorWithCode_error_format(code, Ref<OBError>(const_cast<OBError*>(error)), "%@", description);
}

// Puts the place into the first "%s" and leaves a text without one unchanged: "Reading %s
// properties" with "snapshot" gives "Reading snapshot properties".
std::string words(const char* format, const char* place) {
    std::string text = format;
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, place);
    return text;
}

// Shifts the first letter to upper case by its ASCII distance: 'b' is 98, and 98 - 97 + 65 = 66 is
// 'B'. The first character must be a to z, as in both place names.
std::string capitalised(const char* place) {
    std::string text = place;
    if (!text.empty()) text[0] = char(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

RKBackupHelper::RKBackupHelper(RKDriveSettingsContext* settingsContext, RKDomainManager* domainManager)
    : _settingsContext(settingsContext), _domainManager(domainManager) {}

Ref<RKBackupHelper> RKBackupHelper::make(RKDriveSettingsContext* settingsContext, RKDomainManager* domainManager) {
    return adopt(new RKBackupHelper(settingsContext, domainManager));
}

// A record that is absent, malformed or cut short means a damaged backup to a reader, so these
// codes become RKErrorCodeCorrupt. An unsupported version keeps its code and can be told from
// damage; the rest count as a failed drive read.
Ref<OBError> RKBackupHelper::driveReadError_description(const OBError* error, const std::string& description) {
    int64_t code = mapDriveCode(error,
                                {{{RKErrorCodeMultipleItems, RKErrorCodeIO}, RKErrorCodeDriveRead},
                                 {{RKErrorCodeNotFound, RKErrorCodeMalformed, RKErrorCodeTruncated}, RKErrorCodeCorrupt},
                                 {{RKErrorCodeUnsupportedVersion}, RKErrorCodeUnsupportedVersion}},
                                RKErrorCodeDriveRead, "+[RKBackupHelper driveReadError:description:]");
    return mapped(code, error, description);
}

// For a write, an item that already exists or is missing becomes RKErrorCodeCorrupt. Malformed
// content has no row here, unlike in the read mapping, so it is logged and becomes
// RKErrorCodeDriveWrite.
Ref<OBError> RKBackupHelper::driveWriteError_description(const OBError* error, const std::string& description) {
    int64_t code = mapDriveCode(error,
                                {{{RKErrorCodeMultipleItems, RKErrorCodeIO}, RKErrorCodeDriveWrite},
                                 {{RKErrorCodeExists, RKErrorCodeNotFound}, RKErrorCodeCorrupt}},
                                RKErrorCodeDriveWrite, "+[RKBackupHelper driveWriteError:description:]");
    return mapped(code, error, description);
}

// An I/O code becomes a device write error here, not a drive error. General and serialization
// codes end as RKErrorCodeGeneral silently, codes without a branch of their own after a log. The
// new error takes over the text alone, without the old error as its cause.
Ref<OBError> RKBackupHelper::errorForException(const RKException& exception) {
    const OBError* error = exception.error().get();
    int64_t from = error ? error->code() : 0;
    int64_t code = RKErrorCodeGeneral;
    if (from == RKErrorCodeMalformed || from == RKErrorCodeTruncated) code = RKErrorCodeCorrupt;
    else if (from == RKErrorCodeIO) code = RKErrorCodeDeviceWrite;
    else if (from != RKErrorCodeGeneral && from != RKErrorCodeSerialization)
        RK_LOG_DEFAULT(kFile, "+[RKBackupHelper errorForException:]",
                       "Unexpected error code from exception: %{Rekeep:RKError.code}ld", (long)from);
    return RKError::errorWithCode(code, error ? error->localizedDescription() : std::string());
}

// Built on each call, so the paths are asked of the context anew. A path may be unset, which is
// why the readers use value_or when they hand it to the drive.
RKBackupHelper::Place RKBackupHelper::backup() const {
    return {"backup", _settingsContext->driveBackupPropertiesPath(), _settingsContext->driveBackupDatabasePath(),
            _settingsContext->driveBackupManifestDatabasePath()};
}

RKBackupHelper::Place RKBackupHelper::snapshot() const {
    return {"snapshot", _settingsContext->driveSnapshotPropertiesPath(), _settingsContext->driveSnapshotDatabasePath(),
            _settingsContext->driveSnapshotManifestDatabasePath()};
}

// A fault of the status itself is passed on unmapped, so callers can still see RKErrorCodeNotFound
// for a missing file. An ambiguous version is settled by the backup's properties: if they have no
// "Version" key it becomes 1.0, otherwise the status keeps its own.
Ref<RKStatus> RKBackupHelper::readStatusWithError(Ref<OBError>* outError) {
    static constexpr const char* kMethod = "-[RKBackupHelper readStatusWithError:]";
    RK_LOG_INFO(kFile, kMethod, "Reading status");
    RKDrive* drive = _settingsContext->drive().get();
    Ref<RKStatus> status =
        RKStatus::statusWithDrive_path_error(drive, _settingsContext->driveBackupStatusPath().value_or(""), outError);
    if (!status) return nullptr;
    if (!status->isVersionAmbiguous()) {
        RK_LOG_DEFAULT(kFile, kMethod, "Backup status: %@", status->description());
        return status;
    }
    RK_LOG_DEFAULT(kFile, kMethod, "Status version is ambiguous");
    // Kept apart from outError, because a missing properties file is no failure here and must
    // leave the caller's error alone.
    Ref<OBError> error;
    OBValue properties =
        drive->propertyListAtPath_options_error(_settingsContext->driveBackupPropertiesPath().value_or(""), {}, &error);
    if (!properties.isNull()) {
        const OBValue& version = properties["Version"];
        RK_LOG_DEFAULT(kFile, kMethod, "Properties version is %@", version.isNull() ? std::string("(null)") : version.stringValue());
        if (version.isNull()) {
            RK_LOG_DEFAULT(kFile, kMethod, "Overwriting status version to 1.0");
            // Changes only the object in memory; nothing is written back to the drive.
            status->setVersion(1.0);
        }
        return status;
    }
    // Tested on the drive's own error, because the mapping below would turn RKErrorCodeNotFound
    // into RKErrorCodeCorrupt.
    if (RKError::isError_withCode(error.get(), RKErrorCodeNotFound)) {
        RK_LOG_DEFAULT(kFile, kMethod, "No manifest properties found");
        return status;
    }
    obSetError(outError, driveReadError_description(error.get(), "Error reading backup properties"));
    return nullptr;
}

Ref<RKDriveProperties> RKBackupHelper::readProperties(const Place& place, Ref<OBError>* outError) {
    // This name is logged for the snapshot too; the place's name in the message tells the two
    // apart.
    static constexpr const char* kMethod = "-[RKBackupHelper readBackupPropertiesWithError:]";
    RK_LOG_INFO(kFile, kMethod, "%@", words("Reading %s properties", place.name));
    Ref<OBError> error;
    Ref<RKDriveProperties> properties = RKDriveProperties::propertiesWithDrive_path_error(
        _settingsContext->drive().get(), place.propertiesPath.value_or(""), &error);
    if (!properties) {
        obSetError(outError, driveReadError_description(error.get(), words("Error reading %s properties", place.name)));
        return nullptr;
    }
    RK_LOG_DEFAULT(kFile, kMethod, "%@ properties: %@", capitalised(place.name), properties->description());
    return properties;
}

Ref<RKDatabase> RKBackupHelper::readDatabase(const Place& place, Ref<OBError>* outError) {
    static constexpr const char* kMethod = "-[RKBackupHelper readBackupDatabaseWithError:]";
    RK_LOG_INFO(kFile, kMethod, "%@", words("Reading %s database", place.name));
    Ref<OBError> error;
    Ref<RKDatabase> database = databaseWithDrive_path_domainManager_error(
        _settingsContext->drive().get(), place.databasePath.value_or(""), _domainManager.get(), &error);
    if (!database) {
        obSetError(outError, driveReadError_description(error.get(), words("Error reading %s database", place.name)));
        return nullptr;
    }
    RK_LOG_DEFAULT(kFile, kMethod, "%@ database: %@", capitalised(place.name), database->description());
    return database;
}

// Fetches the database from the drive, then opens it. A failed fetch is mapped like other drive
// errors, while a failed open is passed on as it is. On success the database is handed over open,
// and closing it is left to the caller.
Ref<RKManifestDB> RKBackupHelper::openManifestDatabase(const Place& place, RKDriveProperties* properties, bool log,
                                                       Ref<OBError>* outError) {
    static constexpr const char* kMethod = "-[RKBackupHelper readBackupManifestDatabaseWithError:]";
    Ref<OBError> error;
    Ref<RKManifestDB> manifest = manifestDBWithDrive_sourcePath_properties_domainManager_error(
        _settingsContext->drive().get(), place.manifestDatabasePath.value_or(""), properties, _domainManager.get(),
        &error);
    if (!manifest) {
        obSetError(outError,
                   driveReadError_description(error.get(), words("Error reading %s manifest database", place.name)));
        return nullptr;
    }
    if (log) RK_LOG_DEFAULT(kFile, kMethod, "%@ manifest database: %@", capitalised(place.name), manifest->description());
    if (!manifest->openWithError(outError)) return nullptr;
    return manifest;
}

// Does not look at hasManifestDB(), so it is for callers that already know the manifest is a
// database; readManifest makes that choice.
Ref<RKManifestDB> RKBackupHelper::readManifestDatabase(const Place& place, Ref<OBError>* outError) {
    RK_LOG_INFO(kFile, "-[RKBackupHelper readBackupManifestDatabaseWithError:]", "%@",
                words("Reading %s manifest database", place.name));
    Ref<RKDriveProperties> properties = readProperties(place, outError);
    if (!properties) return nullptr;
    return openManifestDatabase(place, properties.get(), true, outError);
}

// The result's type depends on the properties: an RKManifestDB if they report a manifest database,
// else an RKManifest made from them and the legacy database. Callers find out which by a cast. If
// the chosen file cannot be read, the other is not tried.
Ref<OBObject> RKBackupHelper::readManifest(const Place& place, Ref<OBError>* outError) {
    Ref<RKDriveProperties> properties = readProperties(place, outError);
    if (!properties) return nullptr;
    if (!properties->hasManifestDB()) {
        Ref<RKDatabase> database = readDatabase(place, outError);
        if (!database) return nullptr;
        return RKManifest::manifestWithProperties_database_databaseIndex(properties.get(), database.get(), nullptr);
    }
    RK_LOG_INFO(kFile, "-[RKBackupHelper readBackupManifestWithError:]", "%@",
                words("Fetching new format %s manifest", place.name));
    return openManifestDatabase(place, properties.get(), false, outError);
}

Ref<RKDriveProperties> RKBackupHelper::readBackupPropertiesWithError(Ref<OBError>* e) { return readProperties(backup(), e); }
Ref<RKDatabase> RKBackupHelper::readBackupDatabaseWithError(Ref<OBError>* e) { return readDatabase(backup(), e); }
Ref<RKManifestDB> RKBackupHelper::readBackupManifestDatabaseWithError(Ref<OBError>* e) {
    return readManifestDatabase(backup(), e);
}
// Skips readProperties, so the snapshot's own properties file need not be there. The properties
// passed in must be those that belong to the snapshot's database.
Ref<RKManifestDB> RKBackupHelper::readSnapshotManifestDatabaseWithProperties_error(RKDriveProperties* properties,
                                                                                  Ref<OBError>* e) {
    Place place = snapshot();
    RK_LOG_INFO(kFile, "-[RKBackupHelper readBackupManifestDatabaseWithError:]", "%@",
                words("Reading %s manifest database", place.name));
    return openManifestDatabase(place, properties, true, e);
}
Ref<OBObject> RKBackupHelper::readBackupManifestWithError(Ref<OBError>* e) { return readManifest(backup(), e); }
Ref<RKDriveProperties> RKBackupHelper::readSnapshotPropertiesWithError(Ref<OBError>* e) {
    return readProperties(snapshot(), e);
}
Ref<RKDatabase> RKBackupHelper::readSnapshotDatabaseWithError(Ref<OBError>* e) { return readDatabase(snapshot(), e); }
Ref<RKManifestDB> RKBackupHelper::readSnapshotManifestDatabaseWithError(Ref<OBError>* e) {
    return readManifestDatabase(snapshot(), e);
}
Ref<OBObject> RKBackupHelper::readSnapshotManifestWithError(Ref<OBError>* e) { return readManifest(snapshot(), e); }

void RKBackupHelper::obRegister(OBRegistry& r) { r.def<RKBackupHelper, OBObject>("RKBackupHelper"); }
