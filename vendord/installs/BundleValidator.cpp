/*
 * Decides whether a downloaded package, either an unpacked folder or an archive, holds the
 * application with the expected bundle identifier. A folder is checked in place; an archive must
 * first show the right leading bytes, then has only its Info.plist files extracted into a scratch
 * directory of its own, which goes through the same check and is removed afterwards. The source
 * URL must be set before validate is called, and the expected identifier too if it is to succeed.
 * The return value is the verdict: several failures are only logged and leave the error null.
 */
#include "vendord/installs/BundleValidator.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSArchiveCopier.h"
#include "vendord/downloads/database/DownloadsDirectory.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

OB_REGISTERS(BundleValidator);

namespace {
constexpr std::string_view kClassName = "BundleValidator";
constexpr std::array<unsigned char, 4> kZipSignature{0x50, 0x4B, 0x03, 0x04};
// Matches Payload/A.app/Info.plist and also the property list of an application nested deeper, but
// not A.app/en.lproj/Info.plist or B.appex/Info.plist.
constexpr std::string_view kInfoPlistSuffix = ".app/Info.plist";

// Only Info.plist files come out of an archive, so the bounds are those of a few property lists:
// a bomb disguised as one stops the copy long before it fills the disk.
PSArchiveCopierLimits validatorLimits() {
    PSArchiveCopierLimits limits;
    // Shifting by 20 turns the numbers into MiB: 4 for a single entry and 16 for the whole copy.
    limits.maxEntrySize = uint64_t(4) << 20;
    limits.maxTotalSize = uint64_t(16) << 20;
    return limits;
}

// Gives log lines something to print for an absent value; an empty string stays empty and so can
// be told apart from it.
std::string text(const std::optional<std::string>& value) { return value ? *value : std::string("(null)"); }

bool endsWith(std::string_view s, std::string_view suffix) {
    // The length is compared first because the subtraction is unsigned: for a 4-character name and
    // the 15-character plist suffix it would wrap to a huge offset and substr would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Closes the descriptor on whichever return is taken, and leaves a failed open alone. It must not
// be copied, since both copies would close the same descriptor.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

std::string BundleValidator::scratchRootPath() {
    // Worked out on the first call and kept for the life of the process, so a later change of the
    // downloads directory is not picked up.
    static const std::string root = DownloadsRootDirectoryPath() + "/scratch";
    return root;
}

bool BundleValidator::validate(Ref<OBError>* error) {
    // Returns before the error is reset, so on this path the caller's error keeps the value it
    // came in with.
    if (!_sourceURL) {
        VSDebugLog(0, "%@: Validation failure. sourceURL required for bundleIdentifier: %@", kClassName, text(_bundleIdentifier));
        return false;
    }
    const std::string& path = *_sourceURL;
    if (error) *error = nullptr;
    bool isFolder = false;
    bool exists = OBFileManager::defaultManager()->fileExistsAtPath(path, &isFolder);
    // Asked before the existence check so that a half-extracted package is reported as incomplete.
    // A missing path gets through here, because isIncomplete answers false for it, and is reported
    // just below.
    if (isIncomplete(path)) {
        VSDebugLog(0, "%@: Download was incomplete for bundlerIdenfier: %@ path: %@", kClassName, text(_bundleIdentifier), path);
        return false;
    }
    if (!exists) {
        VSDebugLog(0, "%@: Invalid path for bundlerIdenfier: %@ path: %@", kClassName, text(_bundleIdentifier), path);
        return false;
    }
    if (!isFolder) return validateArchive(path, error);
    if (_verifyBundleIdentfiier_bundleVersion_packagePath(_bundleIdentifier, _bundleVersion, path)) return true;
    // For a folder this one error covers a missing application, an unreadable Info.plist and a
    // wrong identifier alike; the log tells them apart.
    if (error) *error = VSError(143);
    return false;
}

bool BundleValidator::isIncomplete(const std::string& path) const {
    std::string name = "user." + std::string(BundleValidatorIncompleteExtractionAttribute);
    char byte = 0;
    // Only the presence of the attribute counts, not its value. A one-byte buffer is enough: an
    // empty or one-byte value gives 0 or 1, and a longer one fails with ERANGE, which also proves
    // that it exists. The l variant looks at a symbolic link itself rather than at its target.
    if (::lgetxattr(path.c_str(), name.c_str(), &byte, 1) >= 0 || errno == ERANGE) return true;
    // ENODATA and ENOENT are the ordinary answers for no attribute and no file. Other errors are
    // logged, yet the package is still treated as complete.
    if (errno != ENODATA && errno != ENOENT)
        VSDebugLog(0, "Got unknown error from getxattr when checking for %s on %s : %s", name.c_str(), path.c_str(),
                   std::strerror(errno));
    return false;
}

bool BundleValidator::hasZipSignature(const std::string& path) const {
    // O_NOFOLLOW makes the open fail if the last path component is a symbolic link, and O_NONBLOCK
    // keeps it from hanging on a FIFO that has no writer.
    Fd file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        VSDebugLog(0, "Failed to open %s : %s", path.c_str(), std::strerror(errno));
        return false;
    }
    std::array<unsigned char, 4> bytes{};
    ssize_t got = ::read(file.fd, bytes.data(), bytes.size());
    // A file shorter than four bytes is rejected here, an empty one with got == 0. errno means
    // something only when got is negative, hence the choice of text in the log.
    if (got != ssize_t(bytes.size())) {
        VSDebugLog(0, "Failed to read %lu bytes (got %ld) from start of %s : %s", bytes.size(), long(got), path.c_str(),
                   got < 0 ? std::strerror(errno) : "end of file");
        return false;
    }
    if (bytes != kZipSignature) {
        VSDebugLog(0, "File starts with 0x%02hhx%02hhx%02hhx%02hhx; expected 0x%02hhx%02hhx%02hhx%02hhx", bytes[0], bytes[1],
                   bytes[2], bytes[3], kZipSignature[0], kZipSignature[1], kZipSignature[2], kZipSignature[3]);
        return false;
    }
    return true;
}

bool BundleValidator::validateArchive(const std::string& path, Ref<OBError>* error) const {
    if (!hasZipSignature(path)) {
        VSDebugLog(0, "%@: Invalid archive for bundlerIdenfier: %@ path: %@", kClassName, text(_bundleIdentifier), path);
        return false;
    }
    std::optional<std::string> scratch = _createScratchDirectory();
    if (!scratch) {
        VSDebugLog(0, "%@: Invalid scratch directory for bundlerIdenfier: %@ path: %@", kClassName, text(_bundleIdentifier), path);
        VSDebugLog(0, "%@: Failed to extract Info.plist for bundleIdentifier: %@", kClassName, text(_bundleIdentifier));
        return false;
    }
    // Kept apart from the caller's pointer, which may be null. It can stay null even on failure,
    // when no copier could be made.
    Ref<OBError> extractError;
    if (!_extractInfoPlistFromArchive_error(*scratch, &extractError)) {
        VSDebugLog(0, "%@: Failed to extract Info.plist for bundleIdentifier: %@", kClassName, text(_bundleIdentifier));
        _removeScratchDirectory(*scratch);
        if (error) *error = extractError;
        return false;
    }
    // The extracted files keep their paths, so scratch/Payload/A.app/Info.plist lies just as it
    // would in an unpacked package and one check serves both. The scratch directory must outlive
    // this call and is removed whatever the result.
    bool verified = _verifyBundleIdentfiier_bundleVersion_packagePath(_bundleIdentifier, _bundleVersion, *scratch);
    _removeScratchDirectory(*scratch);
    if (!verified && error) *error = VSError(143);
    return verified;
}

std::optional<std::string> BundleValidator::_createScratchDirectory() const {
    // A new UUID for each call keeps validations that run at the same time out of each other's
    // files, and lets the caller remove the whole directory.
    std::string path = scratchRootPath() + "/" + OBUUID::UUID()->UUIDString();
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(path, true, nullptr, nullptr)) return std::nullopt;
    VSDebugLog(2, "%@: Scratch directory for %@ result: %d", kClassName, path, 1);
    return path;
}

OBDictionary BundleValidator::_newArchiveCopierOptions() const {
    OBDictionary options;
    // Any other file type leaves the dictionary empty, so the copier is told no format.
    if (_bundleFileType == BundleFileTypeZip) options.set(std::string(PSArchiveCopierExtractPKZip), true);
    if (_bundleFileType == BundleFileTypeCPIO) options.set(std::string(PSArchiveCopierExtractCPIO), true);
    return options;
}

bool BundleValidator::_extractInfoPlistFromArchive_error(const std::string& scratch, Ref<OBError>* error) const {
    Ref<PSArchiveCopier> copier = PSArchiveCopier::make();
    if (!copier) return false;
    PSArchiveCopier::Callbacks callbacks;
    callbacks.entryFilter = [](const char* name) {
        return int(endsWith(name, kInfoPlistSuffix) ? PSArchiveCopierCopyEntry : PSArchiveCopierSkipEntry);
    };
    callbacks.fatalError = [](const char* message) { VSDebugLog(1, "%@: Fatal error: %s", kClassName, message); };
    callbacks.fatalFileError = [](const char* path, int code) { VSDebugLog(1, "%@: Fatal file error: %d: %s", kClassName, code, path); };
    callbacks.fileConflictError = [](const char* path) {
        VSDebugLog(1, "%@: File conflict error: %s", kClassName, path);
        // If two entries unpack to the same path, the later one wins and the copy goes on.
        return int(PSArchiveCopierReplaceItem);
    };
    callbacks.fileError = [](const char* path, int code) {
        VSDebugLog(1, "%@: File error: %d: %s", kClassName, code, path);
        // One file that cannot be written fails the whole copy, so a partly extracted package
        // never reaches the identifier check.
        return int(PSArchiveCopierFailCopy);
    };
    // Callbacks and limits have to be in place before the copy starts, since the filter and the
    // size bounds act while it runs.
    copier->setCallbacks(std::move(callbacks));
    copier->setLimits(validatorLimits());
    VSDebugLog(1, "%@: Extracting %s to %s", kClassName, _sourceURL->c_str(), scratch.c_str());
    int result = copier->copyFromPath_toPath_options(*_sourceURL, scratch, _newArchiveCopierOptions());
    if (result == 0) return true;
    VSDebugLog(0, "%@: Archive copier failed with result: %d", kClassName, result);
    if (error) *error = VIError(VIErrorWriteFailed);
    return false;
}

void BundleValidator::_removeScratchDirectory(const std::string& path) { OBFileManager::defaultManager()->removeItemAtPath(path); }

bool BundleValidator::_verifyBundleIdentfiier_bundleVersion_packagePath(const std::optional<std::string>& identifier,
                                                                        const std::optional<std::string>& version,
                                                                        const std::string& packagePath) const {
    std::string payload = packagePath + "/Payload";
    std::optional<std::string> appName;
    // Takes the first .app entry in the order the directory listing gives; further ones are not
    // looked at. Without such an entry the check fails.
    for (const std::string& entry : OBFileManager::defaultManager()->contentsOfDirectoryAtPath(payload))
        if (endsWith(entry, ".app")) {
            appName = entry;
            break;
        }
    VSDebugLog(2, "%@: appName: %@", kClassName, text(appName));
    VSDebugLog(2, "%@: App payloadDirectory: %@", kClassName, payload);
    if (!appName) {
        VSDebugLog(0, "%@: Unable to locate application meta data to verify bundleIdentifier: %@", kClassName, text(identifier));
        return false;
    }
    std::string infoPath = payload + "/" + *appName + "/Info.plist";
    VSDebugLog(2, "%@: Info.plist path: %@", kClassName, infoPath);
    OBValue info = OBPropertyListSerialization::propertyListWithContentsOfFile(infoPath, 0, nullptr, nullptr);
    if (!info.isDictionary()) {
        VSDebugLog(0, "%@: Unable to load application meta data to verify bundleIdentifier: %@", kClassName, text(identifier));
        return false;
    }
    const OBValue& packageVersion = info.dictionary()["OBBundleVersion"];
    // A version that differs or is missing only leaves a warning. Expecting 2.0 and finding 1.9
    // still passes if the identifiers agree.
    if (!version || !packageVersion.isString() || packageVersion.string() != *version)
        VSDebugLog(1, "%@: Warning: bundleVersion: %@ does not match expected bundleVersion: %@", kClassName, text(version), packageVersion);
    const OBValue& packageIdentifier = info.dictionary()["OBBundleIdentifier"];
    // The identifier decides. An expected identifier that was never set fails too, and the type is
    // tested before string() is called because a property list may hold any kind of value under
    // this key.
    if (!identifier || !packageIdentifier.isString() || packageIdentifier.string() != *identifier) {
        VSDebugLog(0, "%@: Failed bundleIdentifier: %@ does not match expected bundleIdentifier: %@", kClassName, text(identifier),
                   packageIdentifier);
        return false;
    }
    return true;
}

// Lets the registry create a validator by its class name. Such an instance still needs its source
// URL and expected identifier before it can validate anything.
void BundleValidator::obRegister(OBRegistry& r) {
    r.def<BundleValidator, OBObject>("BundleValidator").factory([] { return Ref<OBObject>(BundleValidator::make()); });
}
