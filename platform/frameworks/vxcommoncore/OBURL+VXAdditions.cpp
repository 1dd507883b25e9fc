/*
 * Reads, writes and removes string attributes of files through the shared file manager. Each
 * operation first gets a path from the URL and gives up without touching the file system if there
 * is none, then picks the stored name from the syncable flag. A value is therefore found again
 * only with the flag it was written with.
 */
#include "platform/frameworks/vxcommoncore/OBURL+VXAdditions.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"

namespace {

// The file's path, or none for anything that names no file or an empty attribute name.
std::optional<std::string> filePath(const OBURL* url, std::string_view name) {
    // The null test must come first, as the others use the URL. An empty name is refused here
    // because the syncable form would turn it into the bare prefix, which no longer looks empty.
    if (!url || !url->isFileURL() || name.empty()) return std::nullopt;
    std::string path = url->path();
    if (path.empty()) return std::nullopt;
    return path;
}

// The two forms differ, so one name can hold a syncable and a plain value side by side.
std::string storedName(std::string_view name, bool syncable) {
    return syncable ? VXSkyvaultSyncableAttributeName(name) : std::string(name);
}

}  // namespace

std::string VXSkyvaultSyncableAttributeName(std::string_view name) {
    return std::string(VXSkyvaultSyncableAttributePrefix) + std::string(name);
}

std::optional<std::string> extendedAttributeNamed_skyvaultSyncable(const OBURL* url, std::string_view name, bool syncable) {
    auto path = filePath(url, name);
    if (!path) return std::nullopt;
    std::optional<OBData> value = OBFileManager::defaultManager()->extendedAttribute(*path, storedName(name, syncable));
    if (!value) return std::nullopt;
    return value->toString();
}

bool setExtendedAttributeNamed_value_skyvaultSyncable(const OBURL* url, std::string_view name, std::string_view value,
                                                      bool syncable) {
    auto path = filePath(url, name);
    // The path is dereferenced only if it is there, since && stops at an empty one and the answer
    // is false.
    return path && OBFileManager::defaultManager()->setExtendedAttribute(*path, storedName(name, syncable),
                                                                          OBData::fromString(value));
}

bool removeExtendedAttributeNamed_skyvaultSyncable(const OBURL* url, std::string_view name, bool syncable) {
    auto path = filePath(url, name);
    return path && OBFileManager::defaultManager()->removeExtendedAttribute(*path, storedName(name, syncable));
}
