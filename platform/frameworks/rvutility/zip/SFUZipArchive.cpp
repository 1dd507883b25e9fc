/*
 * Opens a zip, indexes its entries by name and leaves the checking, reading and unpacking to
 * PSCheckedZip, turning the failures it reports into OBError objects. Opening has a fixed order:
 * list the entries, strip a common root if asked, then build the index, so lookups use the names
 * as exposed. Reading and unpacking share one zip handle and hold the lock while they use it. The
 * limits are passed along with each check, so new limits count from the next call.
 */
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"
#include "platform/system/zip/PSZipLibrary.h"

OB_REGISTERS(SFUZipArchive);

namespace {

Ref<OBError> zipError(int64_t code, std::string description, const std::string& path) {
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey), std::move(description));
    if (!path.empty()) info.set(std::string(OBFilePathErrorKey), path);
    return OBError::make(std::string(SFUZipArchiveErrorDomain), code, std::move(info));
}

}  // namespace

bool SFUZipArchive::isZipArchiveAtPath(const std::string& path) {
    std::string reason;
    zip_t* z = PSCheckedZip::open(path, reason);
    if (!z) return false;
    PSZipLibrary::shared().discard(z);
    return true;
}

Ref<SFUZipArchive> SFUZipArchive::makeWithPath_collapseCommonRootDirectory(const std::string& path, bool collapse,
                                                                          Ref<OBError>* outError) {
    std::string reason;
    zip_t* z = PSCheckedZip::open(path, reason);
    if (!z) {
        obSetError(outError, zipError(SFUZipArchiveErrorCannotOpen, "Cannot open the zip file: " + reason, path));
        return nullptr;
    }
    Ref<SFUZipArchive> archive = adopt(new SFUZipArchive());
    archive->_path = path;
    // The archive owns the handle from here on, so the early return for a repeated name still
    // releases it through the destructor.
    archive->_zip = z;

    archive->_entries = PSCheckedZip::entries(z);

    if (collapse && !archive->_entries.empty()) {
        // "book/a" has its slash at 4, so the root is the first 5 characters, "book/". Without a
        // slash, find gives npos and npos + 1 wraps to 0, so the root is empty and nothing is
        // collapsed.
        std::string root = archive->_entries.front().name.substr(0, archive->_entries.front().name.find('/') + 1);
        // The size test also rules out a first name that begins with "/", whose root would be just
        // "/".
        bool common = root.size() > 1 && root.back() == '/';
        for (const auto& e : archive->_entries) common = common && e.name.compare(0, root.size(), root) == 0;
        if (common) {
            std::vector<SFUZipEntryInfo> kept;
            for (auto& e : archive->_entries) {
                e.name.erase(0, root.size());
                // The root folder's own entry, "book/", is empty once stripped and is dropped.
                if (!e.name.empty()) kept.push_back(std::move(e));
            }
            archive->_entries = std::move(kept);
        }
    }
    // Two entries of one name would let each reader pick its own: no reader opens such an archive.
    for (size_t i = 0; i < archive->_entries.size(); ++i)
        if (!archive->_byName.emplace(archive->_entries[i].name, i).second) {
            obSetError(outError, zipError(SFUZipArchiveErrorCorrupt,
                                          "The archive holds two entries named \"" + archive->_entries[i].name + "\"", path));
            return nullptr;
        }
    return archive;
}

SFUZipArchive::~SFUZipArchive() {
    if (_zip) PSZipLibrary::shared().discard(_zip);
}

Ref<SFUZipEntry> SFUZipArchive::entryWithName(std::string_view name) {
    // Removes one slash only, so "//a" is looked up as "/a".
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    auto it = _byName.find(std::string(name));
    if (it == _byName.end()) return nullptr;
    // The entry gets a reference to this archive and a copy of the info, so the zip stays open for
    // as long as the entry lives.
    return SFUZipEntry::make(Ref<SFUZipArchive>(this), _entries[it->second]);
}

std::vector<std::string> SFUZipArchive::allEntryNames() const {
    std::vector<std::string> names;
    names.reserve(_entries.size());
    for (const auto& e : _entries) names.push_back(e.name);
    return names;
}

bool SFUZipArchive::succeeded(const PSCheckedZip::Failure& failure, Ref<OBError>* outError) const {
    // The fault number becomes the error code unchanged, so PSCheckedZip's faults must keep the
    // same numbers as SFUZipArchiveError. Without a failure outError is left alone.
    return !failure || obSetError(outError, zipError(failure.fault, failure.reason, _path));
}

bool SFUZipArchive::checkEntry(const SFUZipEntryInfo& info, Ref<OBError>* outError) const {
    return succeeded(PSCheckedZip::checkEntry(info, _limits), outError);
}

bool SFUZipArchive::checkEntries_error(Ref<OBError>* outError) const {
    return succeeded(PSCheckedZip::checkArchive(_entries, _limits), outError);
}

bool SFUZipArchive::readEntry(const SFUZipEntryInfo& info, const std::function<bool(const uint8_t*, size_t)>& sink,
                              Ref<OBError>* outError) {
    // The sink runs with this lock held and std::mutex is not recursive, so a sink must not read
    // from the same archive.
    std::lock_guard<std::mutex> hold(_lock);
    return succeeded(PSCheckedZip::readEntry(_zip, info, _limits, sink), outError);
}

bool SFUZipArchive::extractToPath_error(const std::string& destination, Ref<OBError>* outError) {
    std::lock_guard<std::mutex> hold(_lock);
    PSCheckedZip::Failure failure = PSCheckedZip::extractToPath(_zip, _entries, _limits, destination);
    // A fault of the destination names the destination, any other the archive.
    if (failure.fault == PSCheckedZipFaultDestination)
        return obSetError(outError, zipError(failure.fault, failure.reason, destination));
    return succeeded(failure, outError);
}

void SFUZipArchive::obRegister(OBRegistry& r) {
    r.def<SFUZipArchive, OBObject>("SFUZipArchive")
        .factory(nullptr)
        .classMethod("isZipArchiveAtPath:", &SFUZipArchive::isZipArchiveAtPath)
        .exposed("allEntryNames", &SFUZipArchive::allEntryNames);
}
