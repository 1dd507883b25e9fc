/*
 * Checks media file paths, finds the library's identifier for a media folder, deletes files and
 * chooses a default for new items. Deletion relies on VM3MediaFileDevicePath, which accepts only
 * paths below the media folder that pass through no link. Paths on the host and on the device
 * differ by the device root, and the check returns the device form.
 */
#include "VM3Functions.h"

#include "VM3DatabaseConnection.h"
#include "VM3DatabaseResult.h"
#include "VM3MediaLibrary.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/media/OBMediaLibraryStore.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMediaFolder = "/var/mobile/Media";

OBLog& assetsLog() {
    static OBLog* log = OBLog::logWithSubsystem_category("com.orivane.vm3", "assets").leak();
    return *log;
}

bool isPlainRelative(const fs::path& path) {
    if (path.empty() || path.is_absolute()) return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b" is accepted.
    for (const auto& part : path)
        if (part == ".." || part == ".") return false;
    return true;
}

}  // namespace

std::string VM3MediaFileDevicePath(const std::string& hostPath, bool mayBeMissing) {
    const fs::path host(hostPath);
    if (!host.is_absolute() || !isPlainRelative(host.relative_path())) return {};
    const std::string root = OBDeviceRoot::path();
    const std::string device = OBDeviceRoot::devicePath(hostPath);
    // Something must follow the folder and its slash: "/var/mobile/Media/" has 18 characters and
    // is refused. The slash in the prefix also keeps out a sibling such as "/var/mobile/Media2/x".
    if (device.size() <= kMediaFolder.size() + 1 || !device.starts_with(std::string(kMediaFolder) + "/")) return {};
    if (!isPlainRelative(fs::path(device).relative_path())) return {};
    // No link anywhere below the root: a link inside Media could point at any file.
    fs::path walked(root);
    struct stat st {};
    for (const auto& part : fs::path(device).relative_path()) {
        walked /= part;
        // A missing parent folder counts as missing too, since nothing below it can exist. Errors
        // other than ENOENT refuse the path even when it may be missing.
        if (::lstat(walked.c_str(), &st) != 0) return mayBeMissing && errno == ENOENT ? device : std::string();
        if (S_ISLNK(st.st_mode)) return {};
    }
    // st now describes the last part, so a folder is refused.
    return S_ISREG(st.st_mode) ? device : std::string();
}

int64_t VM3BaseLocationIDFromMediaRelativePathInLibrary(const std::string& relativePath, VM3MediaLibrary* library) {
    if (!library || !isPlainRelative(fs::path(relativePath))) return 0;
    const std::string folder = std::string(kMediaFolder) + "/" + relativePath;
    Ref<VM3DatabaseResult> found = VM3DatabaseConnection::makeWriter(library->store())
                                       ->executeQuery_withParameters("SELECT id FROM base_location WHERE path = ?", {OBValue(folder)});
    // A folder already known is answered without opening a transaction.
    if (found && found->rowCount() == 1) return found->rows()[0][0].longLongValue();
    int64_t id = 0;
    library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
        id = library->store()->baseLocationID(folder);
        // An identifier of 0 means failure, both to the transaction and to the caller.
        return id != 0;
    });
    return id;
}

// Goes on after a failure, so one bad path does not keep the others from being deleted; the result
// is true only if none failed. A file already gone counts as deleted. The unlink takes the path as
// given, not the device form.
bool VM3DeleteAssetsAtPaths(const std::set<std::string>& paths) {
    bool all = true;
    for (const auto& path : paths) {
        if (VM3MediaFileDevicePath(path, true).empty()) {
            assetsLog().error("not deleting %@: not a file of the Media folders", path);
            all = false;
        } else if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            assetsLog().error("cannot delete %@: %@", path, std::string(std::strerror(errno)));
            all = false;
        }
    }
    return all;
}

bool VM3ImportDefaultRememberBookmarkTime(int64_t mediaType) {
    // Spoken and watched media resume where they stopped; music and music videos start over.
    constexpr int64_t remembering = OBImportedMediaTypeAudiobook | OBImportedMediaTypePodcast | OBImportedMediaTypeAudioCourse |
                                    OBImportedMediaTypeVideoPodcast | OBImportedMediaTypeTelevisionEpisode |
                                    OBImportedMediaTypeMovie | OBImportedMediaTypeVideoCourse;
    // The type is a bit mask, so one remembering bit is enough, and a type of 0 gives false.
    return (mediaType & remembering) != 0;
}
