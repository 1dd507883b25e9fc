/*
 * Answers questions about paths and rebuilds a file or folder tree elsewhere out of hard links, so
 * the copy shares its contents with the source. None of the three public functions uses the
 * manager it is given. System errors arrive as error codes and fail turns them into the caller's
 * error object. Linking does not undo what it has already made when a later step fails.
 */
#include "OBFileManager+VXAdditions.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Returns false in every case, so callers can return its result directly. Without a system error
// the code is EINVAL and the text stands alone; a null outError drops the details.
bool fail(Ref<OBError>* outError, const std::string& what, const std::error_code& ec) {
    if (outError)
        *outError = OBError::make("OBPOSIXErrorDomain", ec ? ec.value() : EINVAL, what + (ec ? ": " + ec.message() : ""));
    return false;
}

// Compares whole path parts, so a name like "a..b" passes. An absolute path counts too, because
// joining it to the destination would replace the destination.
bool climbsOut(const fs::path& relative) {
    for (const auto& part : relative)
        if (part == "..") return true;
    return relative.is_absolute();
}

// A hard link cannot replace an existing entry or cross file systems; both come back as errors.
bool linkOne(const fs::path& from, const fs::path& to, Ref<OBError>* outError) {
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    return !ec || fail(outError, "Cannot link " + from.string(), ec);
}

}  // namespace

bool isDirectoryPath(OBFileManager*, const std::string& path) {
    bool directory = false;
    return OBFileManager::make()->fileExistsAtPath(path, &directory) && directory;
}

// Nothing is created here, so the answer holds only for the moment of the check.
std::string nonCollidingNameForFileName_inDestPath(OBFileManager*, const std::string& fileName, const std::string& folder) {
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos) return {};
    auto taken = [&](const std::string& name) {
        std::error_code ec;
        // The link itself is looked up, so a link whose target is gone still occupies its name.
        return fs::exists(fs::symlink_status(fs::path(folder) / name, ec));
    };
    if (!taken(fileName)) return fileName;
    const fs::path name(fileName);
    // The split is at the last dot: "a.tar.gz" becomes "a.tar 1.gz".
    const std::string base = name.stem().string(), ext = name.extension().string();
    for (int n = 1;; ++n) {
        std::string candidate = base + " " + std::to_string(n) + ext;
        if (!taken(candidate)) return candidate;
    }
}

bool vx_safeLinkItemAtURL_toURL_error(OBFileManager*, OBURL* source, OBURL* destination, Ref<OBError>* outError) {
    if (!source || !destination || !source->isFileURL() || !destination->isFileURL())
        return fail(outError, "Not file URLs", {});
    const fs::path from(source->path()), to(destination->path());
    std::error_code ec;
    // Links are not followed, so a source that is itself a link is refused below as neither file
    // nor folder.
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec) return fail(outError, "Cannot look up " + from.string(), ec);
    if (fs::is_regular_file(status)) {
        fs::create_directories(to.parent_path(), ec);
        return ec ? fail(outError, "Cannot make " + to.parent_path().string(), ec) : linkOne(from, to, outError);
    }
    if (!fs::is_directory(status)) return fail(outError, "Not a file or folder: " + from.string(), {});
    fs::create_directories(to, ec);
    if (ec) return fail(outError, "Cannot make " + to.string(), ec);
    fs::recursive_directory_iterator walk(from, ec);
    if (ec) return fail(outError, "Cannot read " + from.string(), ec);
    for (; walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        if (ec) return fail(outError, "Cannot read " + from.string(), ec);
        // Worked out from the path text alone: "/a/b/c" under "/a" gives "b/c".
        const fs::path relative = walk->path().lexically_relative(from);
        if (relative.empty() || climbsOut(relative)) return fail(outError, "Refused " + walk->path().string(), {});
        const fs::file_status entry = walk->symlink_status(ec);
        if (ec) return fail(outError, "Cannot look up " + walk->path().string(), ec);
        // The walk reaches a folder before its contents, so the target folder exists by the time
        // its files are linked. Empty folders are made here as well.
        if (fs::is_directory(entry)) {
            fs::create_directories(to / relative, ec);
            if (ec) return fail(outError, "Cannot make " + (to / relative).string(), ec);
        } else if (fs::is_regular_file(entry) && !linkOne(walk->path(), to / relative, outError)) {
            return false;
        }
    }
    return true;
}
