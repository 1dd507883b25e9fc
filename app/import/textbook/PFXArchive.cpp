/*
 * Opens a package path as a folder or a zip and answers lookups by entry name. makeWithPath
 * settles the kind once: a filled folder root means a folder, a zip object means a zip, and
 * neither means an invalid archive that finds nothing. Folder reads, copies and existence checks
 * resolve their names through folderEntryPath, while zip lookups use names without leading
 * slashes. A refusal by a size or zip limit leaves its text in _limitExceeded, which const lookups
 * can set too.
 */
#include "app/import/textbook/PFXArchive.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/zip/SFUFileDataRepresentation.h"
#include "platform/frameworks/rvutility/zip/SFUMemoryDataRepresentation.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

OB_REGISTERS(PFXArchive);

namespace fs = std::filesystem;

namespace {

// Strips every leading slash, so "/OPS/content.opf" and "OPS/content.opf" name the same entry.
std::string withoutLeadingSlash(std::string_view name) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    return std::string(name);
}

// The character after the root must be a slash: with root "/a/Book", "/a/Book/x" is inside but
// "/a/Book2" is not, although it shares the prefix.
bool isInside(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

}  // namespace

// Never returns null. A path that is missing, or that is neither a folder nor an allowed zip,
// gives an archive whose isValid is false.
Ref<PFXArchive> PFXArchive::makeWithPath(const std::string& path, bool allowArchive) {
    Ref<PFXArchive> archive = adopt(new PFXArchive());
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return archive;
    if (fs::is_directory(status)) {
        archive->_folderRoot = path;
        // Kept beside the path as given, because resolved entry paths can only be compared with a
        // resolved root. If resolving fails this is empty, and folderEntryPath then finds nothing.
        archive->_canonicalRoot = fs::canonical(path, error).string();
        archive->_rootPath = path;
        return archive;
    }
    if (!allowArchive || !SFUZipArchive::isZipArchiveAtPath(path)) return archive;
    // Set before the zip is opened, so rootPath and isEPUB still answer for a zip that is refused
    // below.
    archive->_rootPath = path;
    Ref<OBError> zipError;
    Ref<SFUZipArchive> zip = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, false, &zipError);
    // A zip is read in place, so it must pass the limits whole before any entry is read.
    if (zip && !zip->checkEntries_error(&zipError)) {
        archive->_limitExceeded = zipError ? zipError->localizedDescription() : "the zip archive's limits";
        // Dropping the zip makes the archive invalid, while _limitExceeded keeps the reason for
        // the caller.
        zip = nullptr;
    }
    archive->_zipArchive = std::move(zip);
    return archive;
}

bool PFXArchive::isEPUB() const { return obLowercaseString(obPathExtension(_rootPath)) == "epub"; }

std::string PFXArchive::rootFolder() const {
    if (!isDirectory()) {
        RVU_ASSERT_FAILURE("-[PFXArchive rootFolder]", "only call when directory");
        return {};
    }
    return _folderRoot;
}

// Asks the book library for the user's copy of this folder. The class and both selectors are
// looked up by name at run time, and if any step is absent the result is empty. Only a non-empty
// answer is cached, so an empty one is asked for again on the next call.
std::string PFXArchive::perUserRootFolder() {
    if (!isDirectory()) {
        RVU_ASSERT_FAILURE("-[PFXArchive perUserRootFolder]", "only call when directory");
        return {};
    }
    if (_perUserRoot.empty()) {
        static const OBSel defaultSel = obSel("defaultBookLibrary"), perUserSel = obSel("perUserBookURLForBookURL:");
        OBClass* library = obClassNamed("SYLibrary");
        OBValue shared = library && obRespondsToSelector(library, defaultSel) ? obSendBoxed(library, defaultSel) : OBValue();
        Ref<OBObject> books = shared.object();
        if (books && obRespondsToSelector(books.get(), perUserSel)) {
            Ref<OBURL> url = obSendBoxed(books.get(), perUserSel, {OBValue(OBURL::fileURLWithPath_isDirectory(_folderRoot, true))})
                                 .objectAs<OBURL>();
            if (url) _perUserRoot = url->path();
        }
    }
    return _perUserRoot;
}

// Checks a name twice: first the joined path after standardizing, then the real path after links
// are resolved. "OPS/../../other/file.xml" climbs out and fails the first check; a link inside OPS
// that points to another folder passes it and fails the second.
std::optional<std::string> PFXArchive::folderEntryPath(std::string_view name) const {
    if (_canonicalRoot.empty()) return std::nullopt;
    const std::string joined = obStringByStandardizingPath(_folderRoot + "/" + withoutLeadingSlash(name));
    // The root itself counts as inside, so "/" gets past this point; callers that need a file must
    // still test for one.
    if (!isInside(joined, obStringByStandardizingPath(_folderRoot))) return std::nullopt;
    // Links are followed to where they lead: that must still be inside the package folder. A name
    // that finds nothing (most cached-version lookups) costs one stat, not a walk of its links.
    std::error_code error;
    if (!fs::exists(joined, error)) return std::nullopt;
    const fs::path real = fs::canonical(joined, error);
    // Compared with the canonical root, since the package folder may itself be reached through a
    // link and its given path would then not match.
    if (error || !isInside(real.string(), _canonicalRoot)) return std::nullopt;
    return real.string();
}

Ref<SFUDataRepresentation> PFXArchive::entryWithName(std::string_view name) const {
    if (isDirectory()) {
        std::optional<std::string> path = folderEntryPath(name);
        std::error_code error;
        // Folders and other non-files are turned away here, so "OPS" finds no entry even though it
        // exists.
        if (!path || !fs::is_regular_file(*path, error)) return nullptr;
        const uint64_t size = fs::file_size(*path, error);
        if (error) return nullptr;
        // An entry of exactly the maximum size is still accepted.
        if (size > kMaximumFolderEntryBytes) {
            _limitExceeded = "an entry of at most 1 GiB (" + withoutLeadingSlash(name) + ")";
            return nullptr;
        }
        return SFUFileDataRepresentation::makeWithPath(*path);
    }
    if (!_zipArchive) return nullptr;
    Ref<SFUZipEntry> entry = _zipArchive->entryWithName(withoutLeadingSlash(name));
    std::optional<OBData> data = entry ? entry->data() : std::nullopt;
    if (!data) return nullptr;
    return SFUMemoryDataRepresentation::makeWithDataNoCopy(std::move(*data));
}

// Answers for folder packages only; dataWithName is the form that also reads a zip.
std::optional<OBData> PFXArchive::createDataWithName(std::string_view name) const {
    if (!isDirectory()) return std::nullopt;
    std::string path(name);
    if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
    Ref<SFUDataRepresentation> entry = entryWithName(path);
    if (!entry) return std::nullopt;
    OBData data;
    if (!entry->readIntoData(&data)) return std::nullopt;
    return data;
}

bool PFXArchive::hasEntry(std::string_view name) const {
    if (_zipArchive) {
        const std::string key = withoutLeadingSlash(name);
        // A zip may list "OPS/content.opf" without an entry for "OPS/" itself, so a name ending in
        // a slash also counts when some entry lies below it.
        if (_zipArchive->entryWithName(key)) return true;
        for (const std::string& entry : _zipArchive->allEntryNames())
            if (key.ends_with('/') && entry.starts_with(key)) return true;
        return false;
    }
    std::error_code error;
    // A folder name that names no folder (the usual content document) is answered by one stat.
    if (name.ends_with('/') && !fs::is_directory(_folderRoot + "/" + withoutLeadingSlash(name), error)) return false;
    // The stat above follows links without asking where they lead, so the name must still pass
    // folderEntryPath.
    std::optional<std::string> path = folderEntryPath(name);
    return path && fs::exists(*path, error) && (!name.ends_with('/') || fs::is_directory(*path, error));
}

std::optional<OBData> PFXArchive::dataWithName(std::string_view name) const {
    Ref<SFUDataRepresentation> entry = entryWithName(name);
    OBData data;
    if (!entry || !entry->readIntoData(&data)) return std::nullopt;
    return data;
}

// Copies from the resolved path and replaces an existing file at the destination. A zip package
// always gives false.
bool PFXArchive::copyEntry_toFile(std::string_view name, const std::string& path) const {
    if (!isDirectory()) return false;
    std::optional<std::string> source = folderEntryPath(name);
    std::error_code error;
    if (!source || !fs::is_regular_file(*source, error)) return false;
    return fs::copy_file(*source, path, fs::copy_options::overwrite_existing, error) && !error;
}

std::optional<std::vector<std::string>> PFXArchive::entries() const {
    if (_zipArchive) return _zipArchive->allEntryNames();
    if (!isDirectory()) return std::nullopt;
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(_folderRoot, error)) names.push_back(item.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// The prefix is compared as plain text, not as a path: "OPS" matches both "OPS" and "OPSnotes".
// For a folder package only top-level names are tested.
std::vector<std::string> PFXArchive::entriesWithinFolder(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& name : entries().value_or(std::vector<std::string>()))
        if (name.starts_with(prefix)) out.push_back(name);
    return out;
}

void PFXArchive::obRegister(OBRegistry& r) {
    r.def<PFXArchive, OBObject>("PFXArchive")
        .ivar("mFolderRoot", &PFXArchive::_folderRoot)
        .ivar("mRootPath", &PFXArchive::_rootPath)
        .exposed("isDirectory", &PFXArchive::isDirectory)
        .exposed("isEPUB", &PFXArchive::isEPUB)
        .exposed("isValid", &PFXArchive::isValid)
        .exposed("rootPath", &PFXArchive::rootPath)
        .classMethod("initWithPath:allowArchive:", +[](std::string path, bool allow) { return makeWithPath(path, allow); })
        .factory(nullptr);
}
