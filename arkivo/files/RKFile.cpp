/*
 * Builds file records, derives values from them, fills them from file-system status and converts
 * them to and from two stored forms. A record starts from a domain and a path, from the legacy
 * decoder, or empty through make() for the keyed archive, which does not store the domain. setStat
 * and setStatx then fill in what the file system reports. The file ID and the absolute path are
 * worked out on first use and cached until setDomain drops them. The keyed archive finds fields by
 * name, while the legacy coding depends on encode and decodeLegacy handling the same fields in the
 * same order. Broken legacy records raise an exception, whereas keyed ones make initWithCoder
 * return false.
 */
#include "arkivo/files/RKFile.h"

#include "arkivo/files/RKDatabase.h"
#include "arkivo/files/RKDecoder.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncoder.h"
#include "arkivo/files/RKFileID.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRelativePath.h"
#include "platform/frameworks/rekeep/RKStringWithCollections.h"
#include "platform/frameworks/rekeep/RKStringWithDate.h"

#include <fcntl.h>
#include <sys/stat.h>

OB_REGISTERS(RKFile);

namespace {

// Joins with exactly one slash: "/snap/" and "/var/mobile" give "/snap/var/mobile". A base of "/"
// is kept, so "/" and "a" give "/a". A component that is empty or only slashes gives back the base
// without its trailing slashes.
std::string joinPath(std::string_view base, std::string_view component) {
    while (!component.empty() && component.front() == '/') component.remove_prefix(1);
    std::string out(base);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (component.empty()) return out;
    if (out.empty() || out.back() != '/') out += '/';
    out += component;
    return out;
}

// Only the top four bits decide: 0x41ED masks to 0x4000, a directory, and passes, while 0x21B6
// masks to 0x2000 and is refused.
bool supportedMode(uint16_t mode) {
    uint16_t type = mode & RKFileTypeMask;
    return type == RKFileTypeRegular || type == RKFileTypeDirectory || type == RKFileTypeSymbolicLink;
}

// Being noreturn, it lets decodeLegacy dereference a value right after the check that raised for
// its absence.
[[noreturn]] void malformed(const char* message) { RKException::raiseWithCode_format(RKErrorCodeMalformed, "%s", message); }

// Times are stored in 32 bits: the low half, read back sign-extended.
int32_t low32(int64_t seconds) { return int32_t(uint32_t(uint64_t(seconds))); }

// One value that is not data rejects the whole dictionary, so a caller gets either all the
// attributes or none. encode relies on this kind of value when it calls data() on each entry.
std::optional<OBDictionary> attributesFromPropertyList(const OBData& data, Ref<OBError>* outError) {
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, outError);
    if (!plist.isDictionary()) return std::nullopt;
    for (const auto& [name, value] : plist.dictionary()) {
        if (!value.isData()) {
            obSetError(outError, obCoderError(OBCoderReadCorruptError, "Extended attribute value is not data: " + name));
            return std::nullopt;
        }
    }
    return plist.dictionary();
}

}  // namespace

// --- Makers ---------------------------------------------------------------------

Ref<RKFile> RKFile::make() { return adopt(new RKFile()); }

Ref<RKFile> RKFile::fileWithDomain_snapshotPath_relativePath(RKDomain* domain, std::optional<std::string> snapshotPath,
                                                             std::string relativePath) {
    if (!domain) OBException::raise(OBInvalidArgumentException, "Null domain");
    Ref<RKFile> file = make();
    file->_domain = Ref<RKDomain>(domain);
    // Both domains start out the same. They can differ after decodeLegacy, which applies the
    // redirection for the path to _domain only.
    file->_nonRedirectedDomain = file->_domain;
    file->_snapshotPath = std::move(snapshotPath);
    file->_relativePath = std::move(relativePath);
    // An empty dictionary is not the same as none: isStatusChangedComparedToFile treats a missing
    // one as a change, so a new record without attributes needs this to compare equal to another.
    file->_extendedAttributes = OBDictionary();
    return file;
}

Ref<RKFile> RKFile::fileWithDomain_relativePath(RKDomain* domain, std::string relativePath) {
    return fileWithDomain_snapshotPath_relativePath(domain, std::nullopt, std::move(relativePath));
}

Ref<RKFile> RKFile::fileWithDecoder_database(RKDecoder* decoder, RKDatabase* database) {
    // A null database passes on a null manager, which decodeLegacy turns into the exception for an
    // unknown domain.
    return fileWithDecoder_domainManager(decoder, database ? database->domainManager() : nullptr);
}

Ref<RKFile> RKFile::fileWithDecoder_domainManager(RKDecoder* decoder, RKDomainManager* domainManager) {
    Ref<RKFile> file = make();
    // If decoding raises, the half-filled record is released and never reaches the caller.
    file->decodeLegacy(decoder, domainManager);
    return file;
}

// --- Place ----------------------------------------------------------------------

Ref<RKFileID> RKFile::fileID() const {
    // Computed from the domain and the relative path, then kept. The field is mutable so that this
    // const getter can store it.
    if (!_fileID) _fileID = RKFileID::fileIDWithDomain_relativePath(_domain.get(), _relativePath);
    return _fileID;
}

// Leaves _nonRedirectedDomain as it is. A record read from a keyed archive has neither domain, so
// each needs its own setter call.
void RKFile::setDomain(RKDomain* domain) {
    _domain = Ref<RKDomain>(domain);
    _fileID = nullptr;  // both follow the domain
    _absolutePath.reset();
}

// Returns an empty string when no path can be formed. Failures are reported but not cached, so a
// later call can succeed once a usable domain is set.
std::string RKFile::absolutePath() const {
    if (_absolutePath) return *_absolutePath;
    if (!_domain) {
        OB_REPORT("-[RKFile absolutePath]", "Null domain");
        return {};
    }
    if (_domain->isUninstalledAppDomain() || !_domain->hasRootPath()) {
        OB_REPORT("-[RKFile absolutePath]", "No absolute path for file record (uninstalled app): %s/%s",
                  _domain->name().c_str(), _relativePath.c_str());
        return {};
    }
    std::string root = *_domain->rootPath();
    // The snapshot path goes in front of the whole root: "/snap", "/var/mobile" and "Library/f"
    // give "/snap/var/mobile/Library/f".
    std::string path = joinPath(_snapshotPath ? joinPath(*_snapshotPath, root) : root, _relativePath);
    _absolutePath = path;
    return path;
}

std::string RKFile::absolutePathFSR() const {
    std::string path = absolutePath();
    // An empty string is how absolutePath signals failure, so it must not be converted into a host
    // path.
    if (path.empty()) {
        OB_REPORT("-[RKFile absolutePathFSR]", "Getting absolute path file system representation failed");
        return {};
    }
    return RKFileSystemRepresentation(path);
}

// --- Derived values -----------------------------------------------------------------

std::string RKFile::modeString() const { return obStringWithFormat("%06o", unsigned(_mode)); }
std::string RKFile::permissionsString() const { return obStringWithFormat("0%3o", unsigned(permissions())); }

// Expects the masked type and not the full mode: 0x8000 gives "regular file", but 0x81A4 matches
// no case and gives nothing.
std::optional<std::string> RKFile::stringWithType(uint16_t type) {
    switch (type) {
        case RKFileTypeSymbolicLink: return "symbolic link";
        case RKFileTypeRegular: return "regular file";
        case RKFileTypeDirectory: return "directory";
        default: return std::nullopt;
    }
}

// Returns the group of the first matching prefix in the dictionary's own order. The comparison is
// by characters, not by path components. A path shorter than the prefix cannot match, because
// substr stops at the end of the path.
std::optional<std::string> RKFile::tallyfoldGroup() const {
    if (!_domain) return std::nullopt;
    for (const auto& [prefix, group] : _domain->relativePathTallyfoldGroups())
        if (std::string_view(_relativePath).substr(0, prefix.size()) == prefix) return group.stringValue();
    return std::nullopt;
}

std::optional<OBData> RKFile::keybagUUID() const {
    // The UUID is the first 16 bytes of the wrapped key, and only from key version 2 on. The
    // version defaults to 0, so a record gives no UUID until its version has been set.
    if (_encryptionKeyVersion < 2 || !_encryptionKey || _encryptionKey->length() < 16) return std::nullopt;
    return _encryptionKey->subdata(0, 16);
}

// Without a domain or a root path, absolutePath would file a report and return nothing, so such
// records print in the form "HomeDomain:Library/f".
std::string RKFile::description() const {
    if (_domain && _domain->hasRootPath()) return absolutePath();
    return obStringWithFormat("%@:%@", _domain ? _domain->name() : std::string("(null)"), _relativePath);
}

// Missing optional values print as "(null)", and the file ID is requested only when there is a
// domain to build it from.
std::string RKFile::debugDescription() const {
    auto orNull = [](const auto& v) -> std::string {
        if (!v) return "(null)";
        if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, OBData>) return OBValue(*v).description();
        else return *v;
    };
    std::string key = _encryptionKey ? obStringWithFormat("<redacted, %lu bytes>", uint64_t(_encryptionKey->length()))
                                     : std::string("(null)");
    return obStringWithFormat(
        "<%@: fileID=%@, domain=%@, relativePath=%@, target=%@, digest=%@, encryptionKey=%@, mode=%@, "
        "inodeNumber=%llu, userID=%u, groupID=%u, lastModified=%@, lastStatusChange=%@, birth=%@, size=%llu, "
        "protectionClass=%d, extendedAttributes=%@>",
        "RKFile", _domain ? fileID()->string() : std::string("(null)"),
        _domain ? _domain->name() : std::string("(null)"), _relativePath, orNull(_target), orNull(_digest), key,
        modeString(), _inodeNumber, _userID, _groupID, RKStringWithDate(lastModifiedDate()),
        RKStringWithDate(lastStatusChangeDate()), RKStringWithDate(birthDate()), uint64_t(_size), _protectionClass,
        _extendedAttributes ? RKStringWithDictionary(*_extendedAttributes) : std::string("(null)"));
}

// --- File-system status -----------------------------------------------------------------

void RKFile::setStat(const struct stat& st) {
    // The lowest type bit is 0x1000, so a smaller mode holds permissions alone. This is reported,
    // but the fields are still filled.
    if (st.st_mode < 0x1000) OB_REPORT("-[RKFile setStat:]", "File type missing from stat");
    _mode = uint16_t(st.st_mode);
    _inodeNumber = uint64_t(st.st_ino);
    _userID = uint32_t(st.st_uid);
    _groupID = uint32_t(st.st_gid);
    _lastModified = int64_t(st.st_mtim.tv_sec);
    // Stored directly, because setLastModified would replace the real nanoseconds with 999999999.
    _lastModifiedNanoseconds = int64_t(st.st_mtim.tv_nsec);
    _lastStatusChange = int64_t(st.st_ctim.tv_sec);
    // Depends on _mode having been set above. Directories and links get size 0, since decodeLegacy
    // refuses a non-zero size for anything but a regular file.
    _size = isRegularFile() ? int64_t(st.st_size) : 0;
}

void RKFile::setStatx(const struct statx& st) {
    if (st.stx_mode < 0x1000) OB_REPORT("-[RKFile setStat:]", "File type missing from stat");
    _mode = uint16_t(st.stx_mode);
    _inodeNumber = st.stx_ino;
    _userID = st.stx_uid;
    _groupID = st.stx_gid;
    _lastModified = st.stx_mtime.tv_sec;
    _lastModifiedNanoseconds = st.stx_mtime.tv_nsec;
    _lastStatusChange = st.stx_ctime.tv_sec;
    // Not every file system reports a birth time. Without the mask bit the field is meaningless,
    // so the record keeps the value it had.
    if (st.stx_mask & STATX_BTIME) _birth = st.stx_btime.tv_sec;
    _size = isRegularFile() ? int64_t(st.stx_size) : 0;
}

void RKFile::stat(struct stat* out) const {
    *out = {};
    // Only whole seconds are copied below. The nanoseconds stay 0, so passing the result back to
    // setStat does not restore them.
    out->st_mode = _mode;
    out->st_ino = ino_t(_inodeNumber);
    out->st_uid = _userID;
    out->st_gid = _groupID;
    out->st_mtim.tv_sec = time_t(_lastModified);
    out->st_ctim.tv_sec = time_t(_lastStatusChange);
    // struct stat has no birth time on this system: the record's stays in the record.
    out->st_size = off_t(_size);
}

bool RKFile::isStatusChangedComparedToFile(const RKFile* other) const {
    // Links count as unchanged only when both records have a target and the two are equal. `other`
    // must not be null.
    if (isSymbolicLink() && !(_target && other->_target && *_target == *other->_target)) return true;
    // The whole mode is compared, so a change of type, such as a file replaced by a directory,
    // counts as well as a change of permissions.
    if (_mode != other->_mode || _userID != other->_userID || _groupID != other->_groupID ||
        _protectionClass != other->_protectionClass)
        return true;
    // The dictionaries must both be present and equal. A record that has none counts as changed,
    // even against another that has none.
    return !(_extendedAttributes && other->_extendedAttributes && *_extendedAttributes == *other->_extendedAttributes);
}

// --- Keyed archive --------------------------------------------------------------------------

void RKFile::encodeWithCoder(OBCoder* coder) {
    coder->encodeObject_forKey(_relativePath, "RelativePath");
    // Absent optional fields get no key at all, and initWithCoder reads a missing key back as
    // none.
    if (_target) coder->encodeObject_forKey(*_target, "Target");
    if (_digest) coder->encodeObject_forKey(*_digest, "Digest");
    if (_encryptionKey) coder->encodeObject_forKey(*_encryptionKey, "EncryptionKey");
    coder->encodeInt32_forKey(int32_t(_mode), "Mode");
    coder->encodeInt64_forKey(int64_t(_inodeNumber), "InodeNumber");
    // The cast keeps all 32 bits: user 4294967294 is stored as -2 and becomes 4294967294 again
    // when initWithCoder casts it back.
    coder->encodeInt32_forKey(int32_t(_userID), "UserID");
    coder->encodeInt32_forKey(int32_t(_groupID), "GroupID");
    // Times outside the signed 32-bit range wrap: 2147483648 is stored as -2147483648 and is read
    // back as that negative number.
    coder->encodeInt32_forKey(low32(_lastModified), "LastModified");
    coder->encodeInt32_forKey(low32(_lastStatusChange), "LastStatusChange");
    coder->encodeInt32_forKey(low32(_birth), "Birth");
    coder->encodeInt64_forKey(_size, "Size");
    coder->encodeInt32_forKey(_protectionClass, "ProtectionClass");
    // An empty dictionary is left out just like a missing one, so both come back as none.
    if (_extendedAttributes && !_extendedAttributes->empty()) {
        Ref<OBError> error;
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(*_extendedAttributes), OBPropertyListBinaryFormat_v1_0, 0, &error);
        // Attributes that cannot be serialized are logged and dropped, and the rest of the record
        // is still archived.
        if (data) coder->encodeObject_forKey(*data, "ExtendedAttributes");
        else RK_LOG_ERROR("RKFile", "-[RKFile encodeWithCoder:]", "Failed to serialize extended attributes: %@", error);
    }
}

// Meant for a fresh record from make(): _target and _extendedAttributes are assigned only when
// their keys are found, so older values would remain.
bool RKFile::initWithCoder(OBCoder* coder) {
    OBValue relative = coder->decodeObjectOfClasses_forKey({"OBString"}, "RelativePath");
    if (coder->error()) return false;
    // A value that is not a string becomes an empty path and goes through the same validity check
    // as any other.
    _relativePath = relative.isString() ? relative.string() : std::string();
    if (!RKIsValidRelativePath(_relativePath)) {
        coder->failWithError(obCoderError(OBCoderReadCorruptError, "Invalid relative path in file record"));
        return false;
    }
    OBValue target = coder->decodeObjectOfClasses_forKey({"OBString"}, "Target");
    if (target.isString()) _target = target.string();
    auto bytes = [&](const char* key) -> std::optional<OBData> {
        // A missing value gives none. One of the wrong class also gives none here, and any error
        // the coder recorded for it is picked up by the final check.
        OBValue v = coder->decodeObjectOfClasses_forKey({"OBData"}, key);
        return v.isData() ? std::optional<OBData>(v.data()) : std::nullopt;
    };
    _digest = bytes("Digest");
    _encryptionKey = bytes("EncryptionKey");
    _mode = uint16_t(coder->decodeInt32ForKey("Mode"));
    _inodeNumber = uint64_t(coder->decodeInt64ForKey("InodeNumber"));
    _userID = uint32_t(coder->decodeInt32ForKey("UserID"));
    _groupID = uint32_t(coder->decodeInt32ForKey("GroupID"));
    _lastModified = coder->decodeInt32ForKey("LastModified");
    _lastStatusChange = coder->decodeInt32ForKey("LastStatusChange");
    _birth = coder->decodeInt32ForKey("Birth");
    _size = coder->decodeInt64ForKey("Size");
    _protectionClass = coder->decodeInt32ForKey("ProtectionClass");
    if (auto attrs = bytes("ExtendedAttributes")) {
        Ref<OBError> error;
        // Attributes that cannot be read do not fail the record. They are logged and left as none.
        _extendedAttributes = attributesFromPropertyList(*attrs, &error);
        if (!_extendedAttributes)
            RK_LOG_ERROR("RKFile", "-[RKFile initWithCoder:]", "Failed to deserialize extended attributes: %@", error);
    }
    // The reads above are not checked one by one, so an error recorded during any of them is
    // turned into a failure here.
    return !coder->error();
}

// --- Legacy coding ---------------------------------------------------------------------------

void RKFile::encode(RKEncoder* e) const {
    // The order and width of these writes are the format itself: there are no names or tags, so
    // any change here needs the same change in decodeLegacy. A record without a domain writes an
    // empty name.
    e->encodeString(_domain ? _domain->name() : std::string());
    e->encodeString(_relativePath);
    e->encodeString(_target);
    e->encodeData(_digest);
    e->encodeData(_encryptionKey);
    // Regular files and links have the top bit set, so 0x81A4 is written as a negative number.
    // decodeLegacy casts it back to uint16_t and gets 0x81A4 again.
    e->encodeInt16(int16_t(_mode));
    e->encodeInt64(int64_t(_inodeNumber));
    e->encodeInt32(int32_t(_userID));
    e->encodeInt32(int32_t(_groupID));
    e->encodeInt32(low32(_lastModified));
    e->encodeInt32(low32(_lastStatusChange));
    e->encodeInt32(low32(_birth));
    e->encodeInt64(_size);
    // The class has one signed byte in this format, so 127 is the largest value that fits.
    if (_protectionClass < 0 || _protectionClass > 127) OB_REPORT("-[RKFile encode:]", "Protection class out-of-range");
    e->encodeInt8(int8_t(_protectionClass));
    size_t count = _extendedAttributes ? _extendedAttributes->size() : 0;
    if (count > 255) {
        OB_REPORT("-[RKFile encode:]", "Too many extended attributes");
        count = 255;  // the count and the entries written must agree
    }
    // The byte is unsigned in meaning: 200 attributes are written as -56, which decodeLegacy reads
    // as 200 through uint8_t.
    e->encodeInt8(int8_t(uint8_t(count)));
    size_t written = 0;
    if (_extendedAttributes) {
        for (const auto& [name, value] : *_extendedAttributes) {
            // Stops before the first entry beyond the count. With 300 attributes the count is 255,
            // and `written` equals 255 on reaching the 256th entry, which is not written.
            if (written++ == count) break;
            e->encodeString(name);
            e->encodeData(value.data());
        }
    }
}

// Reads the fields in the order encode wrote them and raises at the first one that does not hold,
// so the record must not be used after an exception.
void RKFile::decodeLegacy(RKDecoder* d, RKDomainManager* domainManager) {
    auto name = d->decodeString();
    if (!name) malformed("Domain name missing from file record");
    auto relative = d->decodeString();
    if (!relative || !RKIsValidRelativePath(*relative)) malformed("Invalid relative path in file record");
    _relativePath = *relative;
    // A null manager leaves the domain null and raises just below, so the manager is known to
    // exist when the redirection is looked up.
    Ref<RKDomain> domain = domainManager ? domainManager->domainForName(*name) : nullptr;
    if (!domain)
        RKException::raiseWithCode_format(RKErrorCodeMalformed, "Unknown domain name in file record: \"%@\"", *name);
    // Keeps the domain the record names. The redirection may choose another one for this path, and
    // that one becomes _domain.
    _nonRedirectedDomain = domain;
    _domain = domainManager->redirectDomain_forRelativePath(domain.get(), _relativePath);
    if (!_domain)
        RKException::raiseWithCode_format(RKErrorCodeMalformed, "Unknown domain name in file record: \"%@\"", *name);

    _target = d->decodeString();
    _digest = d->decodeData();
    _encryptionKey = d->decodeData();
    _mode = uint16_t(d->decodeInt16());
    // Checked before the tests that depend on the type, namely the target for links and the size
    // for regular files.
    if (!supportedMode(_mode)) malformed("File type missing from file record mode");
    if (isSymbolicLink() && !_target) malformed("Target required for symbolic links");
    _inodeNumber = uint64_t(d->decodeInt64());
    _userID = uint32_t(d->decodeInt32());
    _groupID = uint32_t(d->decodeInt32());
    _lastModified = d->decodeInt32();
    _lastStatusChange = d->decodeInt32();
    _birth = d->decodeInt32();
    _size = d->decodeInt64();
    // Matches setStat and setStatx, which record size 0 for directories and links.
    if (_size != 0 && !isRegularFile()) malformed("Non-zero size for a file record which is not a regular file");
    _protectionClass = d->decodeInt8();
    // Goes through uint8_t because the byte is signed when decoded. Without the cast, a count
    // above 127 would become a huge unsigned number.
    unsigned count = uint8_t(d->decodeInt8());
    OBDictionary attributes;
    for (unsigned i = 0; i < count; ++i) {
        auto key = d->decodeString();
        if (!key) malformed("Null key for a file record extended attribute");
        auto value = d->decodeData();
        if (!value) malformed("Null value for a file record extended attribute");
        attributes.set(*key, std::move(*value));
    }
    // A decoded record has a dictionary even when the count is 0, unlike one from the keyed
    // archive, where no attributes means no dictionary.
    _extendedAttributes = std::move(attributes);
}

// Gives the runtime the class, its protocols and the names under which these members can be
// reached. The names are plain strings, so renaming a C++ method does not change them.
void RKFile::obRegister(OBRegistry& r) {
    r.def<RKFile, OBObject>("RKFile")
        .adopts("OBSecureCoding")
        .adopts("RKCoding")
        .adopts("RKFileLike")
        .exposed("encodeWithCoder:", &RKFile::encodeWithCoder)
        .exposed("initWithCoder:", &RKFile::initWithCoder)
        .classMethod("supportsSecureCoding", &RKFile::supportsSecureCoding)
        .property("relativePath", &RKFile::relativePath)
        .property("absolutePath", &RKFile::absolutePath)
        .property("isDirectory", &RKFile::isDirectory)
        .property("debugDescription", &RKFile::debugDescription);
}
