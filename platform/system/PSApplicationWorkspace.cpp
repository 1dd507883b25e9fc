/*
 * Installs, downgrades and removes application bundles, and tells observers about it. An install
 * stages the bundle, checks its Info.plist, moves it into a fresh container and registers a
 * record; only then does the earlier container go. Public operations change the record first and
 * then append an event to a journal, and deliver() turns each event it hears into an observer
 * message, so observers are not called directly by the operation. Paths in records are device
 * paths and pass through OBDeviceRoot::hostPath before the file system is touched. The lock guards
 * the observer list and its observation.
 */
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSSetterling.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationWorkspaceObserver.h"
#include "platform/system/zip/PSCheckedZip.h"
#include "platform/system/PSEventJournal.h"
#include "platform/system/PSInstallProgress.h"


#include <filesystem>
#include <fstream>
#include <map>

OB_REGISTERS(PSApplicationWorkspace);

namespace fs = std::filesystem;

namespace {

constexpr std::string_view BundleContainers = "/var/containers/Bundle/Application";
constexpr std::string_view DataContainers = "/var/mobile/Containers/Data/Application";
// Staging lies beside the bundle containers under the same parent, because a finished bundle is
// moved out of it with a rename, which does not work across file systems.
constexpr std::string_view Staging = "/var/containers/Bundle/Staging";
// A placeholder folder holds a few small files: more is no placeholder.
constexpr size_t MaximumPlaceholderFiles = 16;
// The shift gives 8 MiB, or 8388608 bytes, for each file, so with 16 files a placeholder copies at
// most 128 MiB.
constexpr uintmax_t MaximumPlaceholderFileSize = uintmax_t(8) << 20;

std::string openedURLsPath() { return OBDeviceRoot::hostPath("/var/mobile/Library/Logs/OpenedURLs.log"); }

PSEventJournal journal() {
    return PSEventJournal("/var/db/vyn/workspace/Events.plist", std::string(PSApplicationWorkspaceEventsNotification));
}

// Fills the error with a description and a stable name, then passes on what obSetError returns, so
// a caller can write "return failed(...)" as its own failing result.
bool failed(Ref<OBError>* outError, int64_t code, std::string_view name, const std::string& description) {
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey), description);
    info.set(std::string(PSApplicationWorkspaceErrorNameKey), std::string(name));
    return obSetError(outError, OBError::make(std::string(PSApplicationWorkspaceErrorDomain), code, std::move(info)));
}

std::string newUUID() { return OBUUID::UUID()->UUIDString(); }

// Clean-up must not change the outcome of the operation it follows, so errors are dropped. The
// empty path that makeFolder answers on failure is ignored.
void removeQuietly(const std::string& hostPath) {
    std::error_code ignored;
    if (!hostPath.empty()) fs::remove_all(hostPath, ignored);
}

// A folder of the device made new, answered as a host path.
std::string makeFolder(std::string_view parentDevicePath, const std::string& name) {
    std::string host = OBDeviceRoot::hostPath(std::string(parentDevicePath) + "/" + name);
    std::error_code error;
    fs::create_directories(host, error);
    // An empty string stands for failure, so callers must test it before they build a path from
    // it.
    return error ? std::string() : host;
}

// A bundle being installed: the unpacked ".app" folder and what its Info.plist says.
struct Bundle {
    std::string stagingFolder;  // host path, removed when the install ends
    std::string appFolder;      // host path of the ".app" inside the staging folder
    // Empty until readInfo has parsed the plist, so the identifier read from it after an earlier
    // failure is of no use.
    OBDictionary info;
};

// Checks the entries as a whole before extracting any, so an archive refused by checkArchive
// leaves nothing unpacked. It does not tidy up after itself: the caller removes the staging folder
// whatever the result.
bool unpackPackage(const std::string& path, Bundle& bundle, Ref<OBError>* outError) {
    std::string reason;
    zip* archive = PSCheckedZip::open(path, reason);
    if (!archive) return failed(outError, PSApplicationWorkspaceErrorBadPackage, "PackageExtractionFailed", reason);
    std::vector<PSZipEntryFacts> entries = PSCheckedZip::entries(archive);
    PSCheckedZip::Failure failure = PSCheckedZip::checkArchive(entries, PSZipLimits());
    // The folder is noted in the bundle before extraction begins, so that a half-finished
    // extraction can still be found and removed by the caller.
    bundle.stagingFolder = OBDeviceRoot::hostPath(std::string(Staging) + "/" + newUUID());
    if (!failure) failure = PSCheckedZip::extractToPath(archive, entries, PSZipLimits(), bundle.stagingFolder);
    // Closed before the failure is looked at, so both outcomes release the archive.
    PSCheckedZip::close(archive);
    if (failure) {
        // A corrupt archive or a trouble with the destination counts as a bad package; every other
        // fault says that the package itself breaks a rule and gets the other code and name.
        bool unsafe = failure.fault != PSCheckedZipFaultCorrupt && failure.fault != PSCheckedZipFaultDestination;
        return failed(outError, unsafe ? PSApplicationWorkspaceErrorUnsafePackage : PSApplicationWorkspaceErrorBadPackage,
                      unsafe ? "UnsafePackageEntry" : "PackageExtractionFailed", failure.reason);
    }
    std::error_code error;
    std::vector<fs::path> apps;
    // A missing Payload folder sets the error and yields no entries, so it ends in the same
    // refusal as an empty one. is_directory() follows links, hence the separate test that keeps a
    // linked ".app" out.
    for (const auto& entry : fs::directory_iterator(bundle.stagingFolder + "/Payload", error))
        if (entry.path().extension() == ".app" && entry.is_directory() && !entry.is_symlink()) apps.push_back(entry.path());
    // Exactly one bundle is accepted: with none there is nothing to install, and with two there is
    // no rule for choosing.
    if (apps.size() != 1)
        return failed(outError, PSApplicationWorkspaceErrorBadBundle, "MissingBundle",
                      "The package holds no single \"Payload/<Name>.app\" bundle");
    bundle.appFolder = apps.front();
    return true;
}

// A placeholder bundle is a plain folder of a few plain files: it is copied, never linked to.
bool copyPlaceholder(const std::string& path, Bundle& bundle, Ref<OBError>* outError) {
    std::error_code error;
    // symlink_status looks at the path itself, so a link to a folder is refused even though its
    // target is a folder.
    if (!fs::is_directory(fs::symlink_status(path, error)))
        return failed(outError, PSApplicationWorkspaceErrorBadPackage, "PackageExtractionFailed",
                      "The placeholder is not a folder");
    bundle.stagingFolder = OBDeviceRoot::hostPath(std::string(Staging) + "/" + newUUID());
    bundle.appFolder = bundle.stagingFolder + "/" + fs::path(path).filename().string();
    fs::create_directories(bundle.appFolder, error);
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(path, error)) {
        // The status is again that of the entry itself, so links and subfolders are refused rather
        // than followed. The count rises only for plain files, and the 17th one is refused.
        auto status = entry.symlink_status();
        if (!fs::is_regular_file(status) || ++count > MaximumPlaceholderFiles ||
            entry.file_size() > MaximumPlaceholderFileSize)
            return failed(outError, PSApplicationWorkspaceErrorUnsafePackage, "UnsafePackageEntry",
                          "The placeholder holds \"" + entry.path().filename().string() + "\", which is no small plain file");
        fs::copy_file(entry.path(), bundle.appFolder + "/" + entry.path().filename().string(), error);
        if (error) return failed(outError, PSApplicationWorkspaceErrorWriteFailed, "WriteFailed", error.message());
    }
    // If the source folder could not be opened, the loop ran over nothing and left the error set.
    // Failed copies have already returned from inside the loop, so this reports the opening alone.
    return !error || failed(outError, PSApplicationWorkspaceErrorBadPackage, "PackageExtractionFailed", error.message());
}

// Validates the staged bundle before anything is moved or recorded. The identifier is checked
// first because a placeholder stops there, while a real application must also name an executable
// and both versions.
bool readInfo(Bundle& bundle, bool placeholder, const OBDictionary& options, Ref<OBError>* outError) {
    std::error_code error;
    std::string infoPath = bundle.appFolder + "/Info.plist";
    // An Info.plist that is a link is treated like a missing one: the null value fails the
    // dictionary test below.
    OBValue info = fs::is_regular_file(fs::symlink_status(infoPath, error))
                       ? OBPropertyListSerialization::propertyListWithContentsOfFile(infoPath, 0, nullptr, nullptr)
                       : OBValue();
    if (!info.isDictionary())
        return failed(outError, PSApplicationWorkspaceErrorBadBundle, "MissingInfoPlist", "The bundle has no Info.plist");
    bundle.info = info.dictionary();
    std::string identifier = bundle.info["OBBundleIdentifier"].string();
    if (!PSApplicationRecord::isPlainIdentifier(identifier))
        return failed(outError, PSApplicationWorkspaceErrorBadBundle, "InvalidBundleIdentifier",
                      "The bundle identifier is missing or not a plain name");
    // Without this option any plain identifier is accepted; with it, the bundle must be the very
    // application the caller meant.
    const OBValue& wanted = options[PSInstallOptionBundleIdentifier];
    if (wanted.isString() && wanted.string() != identifier)
        return failed(outError, PSApplicationWorkspaceErrorMismatch, "BundleIdentifierMismatch",
                      "The bundle is not the application asked for");
    if (placeholder) return true;
    // The name is appended to the bundle folder to form a path, so it has to pass the same
    // plain-name check as the identifier, and the file must be a regular one, not a link.
    std::string executable = bundle.info["OBBundleExecutable"].string();
    if (!PSApplicationRecord::isPlainIdentifier(executable) ||
        !fs::is_regular_file(fs::symlink_status(bundle.appFolder + "/" + executable, error)))
        return failed(outError, PSApplicationWorkspaceErrorBadBundle, "MissingBundleExecutable",
                      "The bundle's executable is missing or not a plain name");
    // Unpacking keeps no modes from the archive: only the executable the Info.plist names may run.
    fs::permissions(bundle.appFolder + "/" + executable, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, error);
    // recordFor copies versions only when they are strings, so this check is what gives each real
    // application both versions in its record.
    if (!bundle.info["OBBundleVersion"].isString() || !bundle.info["OBBundleShortVersionString"].isString())
        return failed(outError, PSApplicationWorkspaceErrorBadBundle, "MissingBundleVersion",
                      "The bundle's versions are missing");
    return true;
}

// The bundle container's files of the options that carry bytes.
bool writeArtwork(const std::string& containerHost, const OBDictionary& options) {
    // Pairs an install option with the file name its bytes get in the container. An option that
    // holds no data is skipped, and the first failed write ends the work, upon which
    // moveIntoContainer drops the whole container.
    static const std::pair<std::string_view, const char*> files[] = {{PSInstallOptionArtworkData, "Artwork"},
                                                                     {PSInstallOptionKiosklyArtworkData, "KiosklyArtwork"},
                                                                     {PSInstallOptionGeoJSONData, "TransitMap.geojson"}};
    for (const auto& [key, name] : files) {
        if (!options[key].isData()) continue;
        if (!OBFileManager::defaultManager()->createFileAtPath(containerHost + "/" + name, options[key].data())) return false;
    }
    return true;
}

// Takes the metadata as a dictionary or as serialized property list bytes, and writes either as a
// binary property list. No metadata at all counts as success and writes nothing; anything that
// does not come down to a dictionary is a failure.
bool writeMetadata(const std::string& containerHost, const OBValue& metadata) {
    if (metadata.isNull()) return true;
    OBValue plist = metadata;
    if (metadata.isData()) plist = OBPropertyListSerialization::propertyListWithData_options_format_error(
                               metadata.data(), 0, nullptr, nullptr);
    if (!plist.isDictionary()) return false;
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(
        plist, containerHost + "/" + std::string(PSApplicationMetadataFileName), OBPropertyListBinaryFormat_v1_0,
        nullptr);
}

// The record of a bundle moved into its container; what an earlier record had that an install keeps
// (the data container, the identifier for the vendor, the type of a system application) stays.
OBDictionary recordFor(const Bundle& bundle, const OBDictionary& earlier, const std::string& containerDevice,
                       const std::string& appDevice, bool placeholder, const OBDictionary& options) {
    // Starting from the earlier record is what carries over the values an install keeps; each
    // value that must not survive has to be set or erased explicitly below.
    OBDictionary record = earlier;
    record.set("BundleIdentifier", bundle.info["OBBundleIdentifier"]);
    record.set("BundlePath", appDevice);
    if (!record["ApplicationType"].isString()) record.set("ApplicationType", std::string(PSApplicationTypeUser));
    // A placeholder's Info.plist may lack any of these.
    auto copy = [&](std::string_view key, std::string_view infoKey) {
        // Erasing matters as much as copying: if the earlier record says version 3.1 and the new
        // placeholder names none, the record must not go on claiming 3.1.
        if (bundle.info[infoKey].isString()) record.set(std::string(key), bundle.info[infoKey]);
        else record.erase(key);
    };
    copy("Version", "OBBundleVersion");
    copy("ShortVersionString", "OBBundleShortVersionString");
    copy(PSApplicationRecordExecutableKey, "OBBundleExecutable");
    record.set(std::string(PSApplicationRecordInfoKey), bundle.info);
    record.set(std::string(PSApplicationRecordBundleContainerKey), containerDevice);
    record.set(std::string(PSApplicationRecordPlaceholderKey), placeholder);
    // Set on every install, so the offloaded type left by a downgrade gives way to the ordinary
    // one unless the options carry a number.
    record.set(std::string(PSApplicationRecordInstallTypeKey),
               options[PSInstallOptionInstallType].isNumber() ? options[PSInstallOptionInstallType].longLongValue()
                                                              : int64_t(PSApplicationInstallTypeOrdinary));
    // Made once and then kept through updates, since the earlier record brings it along.
    if (!record[PSApplicationRecordIdentifierForVendorKey].isString())
        record.set(std::string(PSApplicationRecordIdentifierForVendorKey), newUUID());
    if (options[PSInstallOptionStoreValues].isDictionary())
        record.set(std::string(PSApplicationRecordStoreValuesKey), options[PSInstallOptionStoreValues]);
    record.set("SuppressNotification", options[PSInstallOptionSuppressNotification].boolValue());
    // A placeholder updated again keeps the progress shown on it; the real application ends it.
    if (!placeholder || !earlier[PSApplicationRecordPlaceholderKey].boolValue()) record.erase(PSApplicationRecordInstallProgressKey);
    // Installing over a system application marked as removed also takes the mark away.
    record.erase(PSApplicationRecordRemovedSystemAppKey);
    return record;
}

// Puts the staged bundle into a new container and makes it the registered one. Registration comes
// last, so until then the record still points at the earlier container, which the caller deletes
// only after this succeeds.
bool moveIntoContainer(Bundle& bundle, const OBDictionary& earlier, bool placeholder, const OBDictionary& options,
                       Ref<OBError>* outError) {
    // A fresh name for each install lets the old and new bundles exist side by side during an
    // update.
    std::string containerName = newUUID();
    std::string containerHost = makeFolder(BundleContainers, containerName);
    std::string containerDevice = std::string(BundleContainers) + "/" + containerName;
    std::string appName = fs::path(bundle.appFolder).filename().string();
    std::error_code error;
    // The rename empties the staging folder of its bundle; from here on a failure has to remove
    // the new container, and the caller removes what remains of staging.
    if (!containerHost.empty()) fs::rename(bundle.appFolder, containerHost + "/" + appName, error);
    if (containerHost.empty() || error || !writeMetadata(containerHost, options[PSInstallOptionMetadata]) ||
        !writeArtwork(containerHost, options)) {
        removeQuietly(containerHost);
        return failed(outError, PSApplicationWorkspaceErrorWriteFailed, "WriteFailed",
                      "The bundle could not be put into its container");
    }
    OBDictionary record = recordFor(bundle, earlier, containerDevice, containerDevice + "/" + appName, placeholder, options);
    // An update finds the data container in the earlier record and leaves it alone, so the
    // application's data is kept. Only a record without one gets a container here.
    if (!record[PSApplicationRecordDataContainerKey].isString()) {
        std::string dataName = newUUID();
        // The data kept for the application while it was not installed becomes its container.
        if (!PSSetterling::takeSafeHarborForIdentifier_toPath(record["BundleIdentifier"].stringValue(),
                                                          std::string(DataContainers) + "/" + dataName))
            makeFolder(DataContainers, dataName);
        record.set(std::string(PSApplicationRecordDataContainerKey), std::string(DataContainers) + "/" + dataName);
    }
    // Without a registered record nothing would refer to the new bundle container, so it is
    // removed again on failure.
    if (!PSApplicationRecord::registerRecord(record)) {
        removeQuietly(containerHost);
        return failed(outError, PSApplicationWorkspaceErrorWriteFailed, "WriteFailed", "The record could not be written");
    }
    return true;
}

// The value comes straight from a record and may be absent. It is tested before it becomes a host
// path because the removal is recursive.
void removeContainer(const OBValue& devicePath) {
    if (devicePath.isString() && !devicePath.string().empty()) removeQuietly(OBDeviceRoot::hostPath(devicePath.string()));
}

// An event may be delivered after its record is gone, as with an uninstall. The proxy is then
// built from the bare identifier, so observers still learn which application is meant.
OBArray proxiesFor(const std::string& bundleIdentifier) {
    auto record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    return {OBValue(PSApplicationProxy::makeWithRecord(record ? record->dictionary()
                                                              : OBDictionary{{"BundleIdentifier", bundleIdentifier}}))};
}

// The proxies of the installs paused at the moment.
OBArray pausedInstalls() {
    OBArray paused;
    // Progress is stored by phase, with the phase number as a string key; a pause is read from
    // phase 0, the one noteTap works on.
    for (const auto& record : PSApplicationRecord::allRecords())
        if (record->dictionary()[PSApplicationRecordInstallProgressKey]["0"]["Paused"].boolValue())
            paused.emplace_back(PSApplicationProxy::makeWithRecord(record->dictionary()));
    return paused;
}

using Message = void (PSApplicationWorkspaceObserver::*)(const OBArray&);

// Maps an event kind to its selector name, used to ask whether an observer implements it, and to
// the C++ member to call. deliver() and obRegister() both read this table, so an entry added here
// is both delivered and declared.
const std::map<std::string, std::pair<const char*, Message>, std::less<>>& messages() {
    using O = PSApplicationWorkspaceObserver;
    static const std::map<std::string, std::pair<const char*, Message>, std::less<>> table{
        {std::string(PSApplicationWorkspaceEventStarted), {"applicationInstallsDidStart:", &O::applicationInstallsDidStart}},
        {std::string(PSApplicationWorkspaceEventChanged), {"applicationInstallsDidChange:", &O::applicationInstallsDidChange}},
        {std::string(PSApplicationWorkspaceEventIconUpdated),
         {"applicationInstallsDidUpdateIcon:", &O::applicationInstallsDidUpdateIcon}},
        {std::string(PSApplicationWorkspaceEventInstalled), {"applicationsDidInstall:", &O::applicationsDidInstall}},
        {std::string(PSApplicationWorkspaceEventUninstalled), {"applicationsDidUninstall:", &O::applicationsDidUninstall}},
        {std::string(PSApplicationWorkspaceEventPaused), {"applicationInstallsDidPause:", &O::applicationInstallsDidPause}},
        {std::string(PSApplicationWorkspaceEventResumed), {"applicationInstallsDidResume:", &O::applicationInstallsDidResume}},
        {std::string(PSApplicationWorkspaceEventCancelled), {"applicationInstallsDidCancel:", &O::applicationInstallsDidCancel}},
        {std::string(PSApplicationWorkspaceEventPrioritized),
         {"applicationInstallsDidPrioritize:", &O::applicationInstallsDidPrioritize}},
    };
    return table;
}

}  // namespace

PSApplicationWorkspace* PSApplicationWorkspace::defaultWorkspace() {
    static PSApplicationWorkspace* const shared = new PSApplicationWorkspace();  // its first reference is never let go
    return shared;
}

// Runs the install steps in order, each only if the one before succeeded. The result is false with
// the error set by the failing step, and no event is noted then.
bool PSApplicationWorkspace::installApplication_withOptions_error(const std::string& path, const OBDictionary& options,
                                                                  Ref<OBError>* outError) {
    bool placeholder = options[PSInstallOptionPackageType].string() == PSInstallPackageTypePlaceholder;
    Bundle bundle;
    bool ok = (placeholder ? copyPlaceholder(path, bundle, outError) : unpackPackage(path, bundle, outError)) &&
              readInfo(bundle, placeholder, options, outError);
    std::string identifier = bundle.info["OBBundleIdentifier"].string();
    auto earlier = ok ? PSApplicationRecord::recordForBundleIdentifier(identifier) : nullptr;
    // Copied before moveIntoContainer registers the new record, because the old container's path
    // and the old placeholder flag are still needed afterwards.
    OBDictionary earlierRecord = earlier ? earlier->dictionary() : OBDictionary();
    ok = ok && moveIntoContainer(bundle, earlierRecord, placeholder, options, outError);
    // Runs on success and failure alike; after a success only the leftovers around the moved
    // bundle are in there.
    removeQuietly(bundle.stagingFolder);
    if (!ok) return false;
    // The earlier bundle may go only now that the registered record points at the new container. A
    // first install has no such path and removes nothing.
    removeContainer(earlierRecord[PSApplicationRecordBundleContainerKey]);
    // A placeholder needs a phase 0 progress for pausing, cancelling and the like to work. One
    // that is updated may already have its own, which is kept.
    if (placeholder && !PSInstallProgress::progressForApplication_withPhase(identifier, 0))
        PSInstallProgress::makeForApplication_withPhase(identifier, 0);
    // The first match wins. A real application is always reported as installed; a placeholder with
    // the icon option as an icon update, otherwise as changed if a placeholder was there before,
    // and as started if not.
    std::string_view event = !placeholder ? PSApplicationWorkspaceEventInstalled
                             : options[PSInstallOptionUpdatePlaceholderIcon].boolValue() ? PSApplicationWorkspaceEventIconUpdated
                             : earlierRecord[PSApplicationRecordPlaceholderKey].boolValue() ? PSApplicationWorkspaceEventChanged
                                                                                            : PSApplicationWorkspaceEventStarted;
    noteEvent(event, identifier);
    return true;
}

bool PSApplicationWorkspace::uninstallApplication_withOptions(const std::string& bundleIdentifier,
                                                              const OBDictionary& options) {
    auto record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    if (!record) return false;
    // With this option the caller means only a placeholder, so a fully installed application of
    // the same identifier is left as it is.
    if (options[PSUninstallOptionParallelPlaceholder].boolValue() && !record->isPlaceholder()) return false;
    // The record goes first, so that no registered application points at folders being deleted.
    // The record object fetched above still supplies both container paths.
    PSApplicationRecord::unregisterRecord(bundleIdentifier);
    removeContainer(record->dictionary()[PSApplicationRecordBundleContainerKey]);
    removeContainer(record->dictionary()[PSApplicationRecordDataContainerKey]);
    noteEvent(PSApplicationWorkspaceEventUninstalled, bundleIdentifier);
    return true;
}

// Strips an installed application down to a placeholder in place. The bundle path, the identifier
// for the vendor and the data container stay in the record, so a later install finds the data
// again.
bool PSApplicationWorkspace::downgradeApplicationToPlaceholder_withOptions_error(const std::string& bundleIdentifier,
                                                                                 const OBDictionary& options,
                                                                                 Ref<OBError>* outError) {
    auto record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    if (!record || record->isPlaceholder())
        return failed(outError, PSApplicationWorkspaceErrorNoSuchApplication, "ApplicationNotInstalled",
                      "No installed application of that identifier");
    // The code goes; the bundle keeps only its Info.plist, so the placeholder has a backing bundle.
    std::string app = OBDeviceRoot::hostPath(record->bundlePath());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(app, error))
        if (entry.path().filename() != "Info.plist") fs::remove_all(entry.path(), error);
    std::string container = OBDeviceRoot::hostPath(record->dictionary()[PSApplicationRecordBundleContainerKey].string());
    // Metadata is optional here: when none is given the file already in the container stays as it
    // was.
    if (!writeMetadata(container, options[PSDowngradeOptionMetadata]))
        return failed(outError, PSApplicationWorkspaceErrorWriteFailed, "WriteFailed", "The metadata could not be written");
    // Both values change in one update, so a reader does not see a placeholder that still has its
    // former install type.
    PSApplicationRecord::updateRecord(bundleIdentifier, [](OBDictionary& r) {
        r.set(std::string(PSApplicationRecordPlaceholderKey), true);
        r.set(std::string(PSApplicationRecordInstallTypeKey), int64_t(PSApplicationInstallTypeOffloaded));
        return true;
    });
    noteEvent(PSApplicationWorkspaceEventChanged, bundleIdentifier);
    return true;
}

// Removal of a system application is only a mark in its record: the bundle, the data and the
// record stay, which is what lets restoreSystemApplication undo it. Observers nevertheless hear an
// uninstall.
bool PSApplicationWorkspace::removeSystemApplication(const std::string& bundleIdentifier) {
    auto record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    if (!record || record->applicationType() != PSApplicationTypeSystem) return false;
    PSApplicationRecord::updateRecord(bundleIdentifier, [](OBDictionary& r) {
        r.set(std::string(PSApplicationRecordRemovedSystemAppKey), true);
        return true;
    });
    noteEvent(PSApplicationWorkspaceEventUninstalled, bundleIdentifier);
    return true;
}

bool PSApplicationWorkspace::restoreSystemApplication(const std::string& bundleIdentifier) {
    auto proxy = PSApplicationProxy::applicationProxyForIdentifier(bundleIdentifier);
    if (!proxy || !proxy->isRemovedSystemApp()) return false;
    // Erasing the mark is all a restore needs, and observers hear an install to match the
    // uninstall they heard before.
    PSApplicationRecord::updateRecord(bundleIdentifier,
                                      [](OBDictionary& r) { return r.erase(PSApplicationRecordRemovedSystemAppKey); });
    noteEvent(PSApplicationWorkspaceEventInstalled, bundleIdentifier);
    return true;
}

// Hands out a proxy for each record until the block answers false. Only the installed type
// filters; any other type lets every record through. The proxy is held just for the length of the
// call, so a block that wants to keep it must take its own reference.
void PSApplicationWorkspace::enumerateBundlesOfType_block(int64_t type,
                                                          const std::function<bool(PSApplicationProxy*)>& block) {
    for (const auto& record : PSApplicationRecord::allRecords()) {
        auto proxy = PSApplicationProxy::makeWithRecord(record->dictionary());
        if (type == PSApplicationBundleTypeInstalled && !proxy->isInstalled()) continue;
        if (!block(proxy.get())) return;
    }
}

std::vector<Ref<PSApplicationProxy>> PSApplicationWorkspace::allApplications() {
    std::vector<Ref<PSApplicationProxy>> all;
    enumerateBundlesOfType_block(PSApplicationBundleTypeAll, [&](PSApplicationProxy* p) {
        // Builds a counted reference from the bare pointer, which keeps the proxy alive after the
        // enumeration lets go of it.
        all.emplace_back(p);
        return true;
    });
    return all;
}

Ref<PSInstallProgress> PSApplicationWorkspace::installProgressForApplication_withPhase(PSApplicationProxy* proxy,
                                                                                       int64_t phase) {
    return proxy ? PSInstallProgress::progressForApplication_withPhase(proxy->applicationIdentifier(), phase) : nullptr;
}

// Settles one phase in the application's record. A finished phase loses its entry, while a failed
// one keeps it and marks the record as failed. Observers hear a change only if the record was
// updated.
bool PSApplicationWorkspace::installPhaseFinishedForProgress(PSInstallProgress* progress) {
    if (!progress) return false;
    int64_t state = progress->installState();
    std::string phase = std::to_string(progress->installPhase());
    bool done = PSApplicationRecord::updateRecord(progress->bundleIdentifier(), [&](OBDictionary& r) {
        if (state == PSInstallStateFailed) r.set("InstallFailed", true);
        OBDictionary phases = r[PSApplicationRecordInstallProgressKey].dictionary();
        if (state == PSInstallStateFinished) phases.erase(phase);
        // The key disappears with its last phase. Given phases "0" and "1", finishing 0 leaves "1"
        // in place, and finishing 1 then removes the whole key.
        if (phases.empty()) r.erase(PSApplicationRecordInstallProgressKey);
        else r.set(std::string(PSApplicationRecordInstallProgressKey), std::move(phases));
        return true;
    });
    if (done) noteEvent(PSApplicationWorkspaceEventChanged, progress->bundleIdentifier());
    return done;
}

// Common path of the four install controls below. It needs a phase 0 progress and answers false
// without one, so tapping an application that is not being installed does nothing.
bool PSApplicationWorkspace::noteTap(const std::string& bundleIdentifier, std::string_view kind, const OBValue& paused) {
    auto progress = PSInstallProgress::progressForApplication_withPhase(bundleIdentifier, 0);
    if (!progress) return false;
    // Cancelling is left entirely to the progress, whose answer is returned; no event is noted
    // here.
    if (kind == PSApplicationWorkspaceEventCancelled) return progress->cancel();
    // Null means the control does not touch the pause, as with prioritizing; true and false set
    // it.
    if (!paused.isNull()) progress->setPaused(paused.boolValue());
    noteEvent(kind, bundleIdentifier);
    return true;
}

bool PSApplicationWorkspace::pauseInstallForApplication(const std::string& bundleIdentifier) {
    return noteTap(bundleIdentifier, PSApplicationWorkspaceEventPaused, true);
}

bool PSApplicationWorkspace::resumeInstallForApplication(const std::string& bundleIdentifier) {
    return noteTap(bundleIdentifier, PSApplicationWorkspaceEventResumed, false);
}

bool PSApplicationWorkspace::cancelInstallForApplication(const std::string& bundleIdentifier) {
    return noteTap(bundleIdentifier, PSApplicationWorkspaceEventCancelled, OBValue());
}

bool PSApplicationWorkspace::prioritizeInstallForApplication(const std::string& bundleIdentifier) {
    return noteTap(bundleIdentifier, PSApplicationWorkspaceEventPrioritized, OBValue());
}

bool PSApplicationWorkspace::openSensitiveURL_withOptions_error(const OBURL* url, const OBDictionary&,
                                                                Ref<OBError>* error) {
    // The log holds one address per line, so an address with a line break would read back as more
    // than one entry.
    if (!url || url->absoluteString().find('\n') != std::string::npos)
        return obSetError(error, OBError::make(std::string(OBCocoaErrorDomain), OBFileReadUnknownError, "not an address"));
    // Function-wide rather than per object, so appends from different threads of this process do
    // not mix within a line.
    static std::mutex guard;
    std::lock_guard lock(guard);
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.workspace", "open");
    log->info("Opening %@", url->absoluteString());
    std::error_code ignored;
    fs::create_directories(fs::path(openedURLsPath()).parent_path(), ignored);
    std::ofstream out(openedURLsPath(), std::ios::app);
    // A line is the time, a tab and the address, the form openedURLs() takes apart.
    out << OBClock::shared().now() << '\t' << url->absoluteString() << '\n';
    return bool(out);
}

std::vector<std::string> PSApplicationWorkspace::openedURLs() {
    std::vector<std::string> urls;
    std::ifstream in(openedURLsPath());
    // Cuts at the first tab only, so a tab inside an address survives. Lines without one are
    // skipped, and a missing log gives an empty list.
    for (std::string line; std::getline(in, line);)
        if (auto tab = line.find('\t'); tab != std::string::npos) urls.push_back(line.substr(tab + 1));
    return urls;
}

bool PSApplicationWorkspace::setBadgeValue_forBundleIdentifier(const OBValue& value, const std::string& bundleIdentifier) {
    // A badge is a string or a number, and null clears it; other kinds are refused before the
    // record is touched.
    if (!value.isNull() && !value.isString() && !value.isNumber()) return false;
    return PSApplicationRecord::updateRecord(bundleIdentifier, [&](OBDictionary& r) {
        if (value.isNull()) return r.erase(PSApplicationRecordBadgeKey);
        r.set(std::string(PSApplicationRecordBadgeKey), value);
        return true;
    });
}

OBValue PSApplicationWorkspace::badgeValueForBundleIdentifier(const std::string& bundleIdentifier) {
    auto record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    return record ? record->dictionary()[PSApplicationRecordBadgeKey] : OBValue();
}

void PSApplicationWorkspace::addObserver(OBObject* observer) {
    // deliver() calls observers through this C++ interface, so an object without it could not
    // receive anything and is not added.
    if (!dynamic_cast<PSApplicationWorkspaceObserver*>(observer)) return;
    std::lock_guard<std::mutex> hold(_lock);
    // Only a weak reference is kept, so observing does not extend an observer's life. An observer
    // added twice is called twice, and one removeObserver call drops both entries.
    _observers.emplace_back(observer);
    // The first observer starts the single observation; later ones only join the list, and it goes
    // on even when the list is empty again.
    if (_observation) return;
    _observerQueue = obDispatchQueueCreate("com.orivane.Appregistry.workspaceObservers");
    // The block holds a bare this, so the workspace must outlive the observation, as the shared
    // one from defaultWorkspace() does.
    _observation = journal().observe(_observerQueue.get(), [this](const OBDictionary& event) { deliver(event); });
}

void PSApplicationWorkspace::removeObserver(OBObject* observer) {
    std::lock_guard<std::mutex> hold(_lock);
    // Entries whose observer has already gone are swept out in the same pass.
    std::erase_if(_observers, [&](const Weak<OBObject>& o) { return !o.lock() || o.lock().get() == observer; });
}

// Stores only the kind and the identifier. The proxy is built when the event is delivered, so it
// shows the record as it is then, not as it was when the event was noted.
void PSApplicationWorkspace::noteEvent(std::string_view kind, const std::string& bundleIdentifier) {
    journal().append(OBDictionary{{"Kind", std::string(kind)}, {"BundleIdentifier", bundleIdentifier}});
}

void PSApplicationWorkspace::deliver(const OBDictionary& event) {
    auto found = messages().find(event["Kind"].string());
    // A kind missing from the table is passed over without a message.
    if (found == messages().end()) return;
    // Strong references are gathered under the lock and used after it is released: observers stay
    // alive through the calls, and one may add or remove observers from inside a message without a
    // deadlock.
    std::vector<Ref<OBObject>> observers;
    {
        std::lock_guard<std::mutex> hold(_lock);
        for (const auto& o : _observers)
            if (auto strong = o.lock()) observers.push_back(strong);
    }
    OBArray proxies = proxiesFor(event["BundleIdentifier"].string());
    OBSel selector = obSel(found->second.first);
    // Prioritizing sends up to two messages: the one from the table, and a second that also
    // carries the installs paused at that moment. The paused list needs a pass over all records,
    // so it is built for this kind only.
    bool prioritized = found->first == PSApplicationWorkspaceEventPrioritized;
    OBArray paused = prioritized ? pausedInstalls() : OBArray();
    static const OBSel both = obSel("applicationInstallsArePrioritized:arePaused:");
    for (const auto& o : observers) {
        auto* view = dynamic_cast<PSApplicationWorkspaceObserver*>(o.get());
        // The messages are optional, so each observer is asked first. All observers get the same
        // proxies, built once for the event.
        if (obRespondsToSelector(o.get(), selector)) (view->*found->second.second)(proxies);
        if (prioritized && obRespondsToSelector(o.get(), both)) view->applicationInstallsArePrioritized_arePaused(proxies, paused);
    }
}

void PSApplicationWorkspace::obRegister(OBRegistry& r) {
    r.def<PSApplicationWorkspace, OBObject>("PSApplicationWorkspace")
        .factory(nullptr)
        .classMethod("defaultWorkspace", &PSApplicationWorkspace::defaultWorkspace)
        .exposed("installApplication:withOptions:error:", &PSApplicationWorkspace::installApplication_withOptions_error)
        .exposed("uninstallApplication:withOptions:", &PSApplicationWorkspace::uninstallApplication_withOptions)
        .exposed("restoreSystemApplication:", &PSApplicationWorkspace::restoreSystemApplication)
        .exposed("openSensitiveURL:withOptions:error:", &PSApplicationWorkspace::openSensitiveURL_withOptions_error)
        .exposed("installPhaseFinishedForProgress:", &PSApplicationWorkspace::installPhaseFinishedForProgress);
    auto protocol = r.protocol("PSApplicationWorkspaceObserver");
    // Declared from the same table that deliver() uses, so the protocol and the messages sent
    // cannot drift apart.
    for (const auto& [kind, message] : messages()) protocol.optional<void(const OBArray&)>(message.first);
    // Takes two lists and therefore does not fit the table's one-argument member type, which is
    // why it is declared here and called in deliver() by itself.
    protocol.optional<void(const OBArray&, const OBArray&)>("applicationInstallsArePrioritized:arePaused:");
}
