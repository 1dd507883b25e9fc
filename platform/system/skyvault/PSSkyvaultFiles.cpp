/*
 * Reads and writes the property lists and item contents that devices and the cloud folder
 * exchange. Reading goes through one bounded reader, then the property-list parser, and for items
 * through a check of each field, so a caller gets a complete description or none. Writing makes
 * the parent folders first. Contents are copied in ranges into a staging folder, which
 * publishStagedItem then completes with a description and renames into place.
 */
#include "PSSkyvaultFiles.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

OB_REGISTERS(PSSkyvaultFiles);

namespace {

const Ref<OBLog>& skyvaultLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.skyvault", "files");
    return log;
}

// Closes its descriptor on every way out of a function. A failed open leaves a negative number,
// which callers test for and the destructor skips.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int d) : fd(d) {}
    ~Descriptor() { if (fd >= 0) ::close(fd); }
};

// Checks the type and size on the open descriptor, so they belong to the same file that is then
// read, and before any memory is set aside. O_NOFOLLOW refuses a link in the last path component.
// An empty file gives empty data, not none.
std::optional<OBData> readBounded(const std::string& path, size_t limit) {
    Descriptor d(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (d.fd < 0 || ::fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > limit)
        return std::nullopt;
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(d.fd, bytes.data() + got, bytes.size() - got);
        // End of file here means the file shrank after its size was taken; a part of it is never
        // returned.
        if (n <= 0) return std::nullopt;
        got += size_t(n);
    }
    return OBData(std::move(bytes));
}

}  // namespace

OBDictionary PSSkyvaultItemInfo::dictionary() const {
    OBDictionary d{{"Name", name}, {"Size", size}, {"ExtendedAttributes", extendedAttributes}};
    if (thumbnail) d.set("Thumbnail", *thumbnail);
    return d;
}

// Accepts or refuses the description as a whole: one attribute with an empty key, a key of 200
// bytes or more, or a value that is not data or is too long rejects the item. The size must be an
// integer from 0 to the maximum, and a missing thumbnail is fine.
std::optional<PSSkyvaultItemInfo> PSSkyvaultItemInfo::fromDictionary(const OBDictionary& d) {
    PSSkyvaultItemInfo info;
    info.name = d["Name"].string();
    info.size = d["Size"].longLongValue();
    const bool sizeOK = d["Size"].isInteger() && info.size >= 0 && info.size <= PSSkyvaultFiles::kMaximumItemSize;
    const OBDictionary& attributes = d["ExtendedAttributes"].dictionary();
    bool attributesOK = attributes.size() <= PSSkyvaultFiles::kMaximumAttributes;
    for (const auto& [key, value] : attributes)
        attributesOK = attributesOK && !key.empty() && key.size() < 200 && value.isData() &&
                       value.data().length() <= PSSkyvaultFiles::kMaximumAttributeBytes;
    const OBValue& thumb = d["Thumbnail"];
    const bool thumbOK = thumb.isNull() || (thumb.isData() && thumb.data().length() <= PSSkyvaultFiles::kMaximumThumbnailBytes);
    if (d.empty() || !sizeOK || !attributesOK || !thumbOK) {
        skyvaultLog()->error("Skipping a broken item description (%@)", info.name);
        return std::nullopt;
    }
    info.extendedAttributes = attributes;
    if (thumb.isData()) info.thumbnail = thumb.data();
    return info;
}

OBDictionary PSSkyvaultFiles::readDictionary(const std::string& path) {
    auto data = readBounded(path, kMaximumDescriptionBytes);
    if (!data) return {};
    OBValue v = OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);
    return v.dictionary();
}

bool PSSkyvaultFiles::makeFolders(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // Judged by the error code, because create_directories also returns false when the folder is
    // already there.
    return !ec;
}

bool PSSkyvaultFiles::writeDictionary(const std::string& path, const OBDictionary& d) {
    if (!makeFolders(std::filesystem::path(path).parent_path().string())) return false;
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(d), path,
                                                                             OBPropertyListBinaryFormat_v1_0, nullptr);
}

std::optional<PSSkyvaultItemInfo> PSSkyvaultFiles::readItemInfo(const std::string& path) {
    OBDictionary d = readDictionary(path);
    // A missing file reads as an empty dictionary; leaving here keeps it out of the error log that
    // fromDictionary writes.
    if (d.empty()) return std::nullopt;
    return PSSkyvaultItemInfo::fromDictionary(d);
}

bool PSSkyvaultFiles::writeItemInfo(const std::string& path, const PSSkyvaultItemInfo& info) {
    return writeDictionary(path, info.dictionary());
}

// Applies the count and length limits for attributes that fromDictionary checks, but leaves out
// what exceeds them and still describes the file. The size is taken from the caller, not measured.
PSSkyvaultItemInfo PSSkyvaultFiles::describeFile(const std::string& path, std::string_view name, int64_t size,
                                                 const std::string& thumbnailPath) {
    OBFileManager* fm = OBFileManager::defaultManager();
    PSSkyvaultItemInfo info{std::string(name), size, {}, std::nullopt};
    for (const auto& attribute : fm->extendedAttributeNames(path)) {
        if (info.extendedAttributes.size() >= kMaximumAttributes) break;
        // "user.rating" is stored as "rating", and the value is then asked for under the short
        // key.
        const std::string key = attribute.rfind("user.", 0) == 0 ? attribute.substr(5) : attribute;
        // An oversized value is passed over and does not use up one of the allowed places.
        if (auto value = fm->extendedAttribute(path, key); value && value->length() <= kMaximumAttributeBytes)
            info.extendedAttributes.set(key, *value);
    }
    if (auto thumb = readBounded(thumbnailPath, kMaximumThumbnailBytes)) info.thumbnail = *thumb;
    return info;
}

bool PSSkyvaultFiles::publishStagedItem(const std::string& staging, const std::string& item,
                                        const PSSkyvaultItemInfo& info) {
    // Opened without O_TRUNC, so staged bytes stay as they are; the file is created only when none
    // was staged.
    Descriptor content(::open((staging + "/content").c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (content.fd < 0) return false;  // an empty item has its content file too
    if (!writeItemInfo(staging + "/Info.plist", info)) return false;
    std::error_code ec;
    // The old item has to go first, since a folder cannot be renamed over one that is not empty.
    // The rename sets the error code afresh, so the result tells whether the new item arrived.
    // Staging and item must be on one file system for it to work.
    std::filesystem::remove_all(item, ec);
    std::filesystem::rename(staging, item, ec);
    return !ec;
}

std::optional<int64_t> PSSkyvaultFiles::regularFileSize(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a link to a regular file answers none, as a folder does.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return int64_t(st.st_size);
}

// Reads and writes at the same offset in both files, so an item can be copied in separate ranges.
// A result below the length means the source ended: asked for 100000 bytes of a 70000-byte file
// from 0, it copies 65536, then 4464, then reads 0 and returns 70000. After -1, earlier blocks may
// already be in the target.
int64_t PSSkyvaultFiles::copyRange(const std::string& from, const std::string& to, int64_t offset, int64_t length) {
    Descriptor in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // No O_TRUNC: ranges copied by earlier calls must survive this open.
    Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (in.fd < 0 || out.fd < 0) return -1;
    std::vector<char> buffer(1 << 16);
    int64_t done = 0;
    while (done < length) {
        const size_t want = size_t(std::min<int64_t>(length - done, int64_t(buffer.size())));
        const ssize_t n = ::pread(in.fd, buffer.data(), want, offset + done);
        if (n < 0) return -1;
        if (n == 0) break;
        // A short write counts as a failure, so the returned count covers only blocks written in
        // full.
        if (::pwrite(out.fd, buffer.data(), size_t(n), offset + done) != n) return -1;
        done += n;
    }
    return done;
}

void PSSkyvaultFiles::obRegister(OBRegistry& r) {
    r.def<PSSkyvaultFiles, OBObject>("PSSkyvaultFiles");
}
