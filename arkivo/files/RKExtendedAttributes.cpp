/*
 * Reads, sets and removes a file's user attributes through the system's xattr calls, adding the
 * "user." prefix on the way in and stripping it on the way out. The public methods come in path
 * and descriptor pairs; both build a Target and hand it to one shared helper, so the two forms
 * differ only in the system call and the error text. Reading all attributes lists the names first
 * and then fetches each value, so it has to allow for a file that changes in between. Failures
 * return an empty optional or false, with the error in outError.
 */
#include "arkivo/files/RKExtendedAttributes.h"

#include "arkivo/files/RKPOSIXError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <sys/xattr.h>

OB_REGISTERS(RKExtendedAttributes);

namespace {

constexpr std::string_view kUser = "user.";
// The code for an attribute that is not there. attributes() looks for it to tell a name that has
// vanished from a real failure.
constexpr int64_t kAttributeMissing = 8;

// One file: by path (never following a final link) or by descriptor. Errors of the
// path form carry the path; messages are "<call> error" with "f" before the descriptor's.
struct Target {
    // Null selects the descriptor form, otherwise fd is not used. The string is borrowed, so a
    // Target must not outlive the call that made it.
    const std::string* path;
    int fd;

    ssize_t list(char* buffer, size_t size) const {
        return path ? ::llistxattr(path->c_str(), buffer, size) : ::flistxattr(fd, buffer, size);
    }
    ssize_t get(const std::string& name, void* buffer, size_t size) const {
        return path ? ::lgetxattr(path->c_str(), name.c_str(), buffer, size) : ::fgetxattr(fd, name.c_str(), buffer, size);
    }
    // Flags of 0 let the call create the attribute or replace its value, whichever applies.
    int set(const std::string& name, const OBData& value) const {
        return path ? ::lsetxattr(path->c_str(), name.c_str(), value.bytes(), value.length(), 0)
                    : ::fsetxattr(fd, name.c_str(), value.bytes(), value.length(), 0);
    }
    int remove(const std::string& name) const {
        return path ? ::lremovexattr(path->c_str(), name.c_str()) : ::fremovexattr(fd, name.c_str());
    }
    // Takes the error number as an argument, so a caller can save errno before doing other work.
    // With a descriptor, "getxattr" becomes "fgetxattr error" and the path is empty.
    Ref<OBError> error(int err, const char* call) const {
        std::string text = std::string(path ? "" : "f") + call + " error";
        std::string_view where = path ? std::string_view(*path) : std::string_view();
        if (err == ENODATA) return RKPOSIXErrorWithCode(kAttributeMissing, err, where, text);
        return RKPOSIXError(err, where, text);
    }
};

// POSIX lets these two numbers differ, although Linux gives them the same value.
bool noAttributes(int err) { return err == ENOTSUP || err == EOPNOTSUPP; }

// Asks for the list's size with an empty buffer, then reads the list and keeps the user names
// without their prefix.
std::optional<std::vector<std::string>> keys(const Target& t, Ref<OBError>* outError) {
    ssize_t size = t.list(nullptr, 0);
    // A file system without attributes has none to list, so this is an empty result and not a
    // failure.
    if (size < 0 && noAttributes(errno)) return std::vector<std::string>();
    if (size < 0) {
        obSetError(outError, t.error(errno, "listxattr"));
        return std::nullopt;
    }
    std::vector<std::string> names;
    // A second call with a size of 0 would only ask for the size again.
    if (size == 0) return names;
    std::string buffer(size_t(size), '\0');
    // The list may have changed since it was measured. If it has grown, the call fails with ERANGE
    // and that is reported; if it has shrunk, only the first n bytes count.
    ssize_t n = t.list(buffer.data(), buffer.size());
    if (n < 0) {
        obSetError(outError, t.error(errno, "listxattr"));
        return std::nullopt;
    }
    // Names follow each other, each ended by a zero byte. For "user.a", zero, "security.b", zero,
    // the first end is 6 and gives "a"; the next name starts at 7 and is skipped for its prefix.
    for (size_t at = 0; at < size_t(n);) {
        size_t end = buffer.find('\0', at);
        if (end == std::string::npos) end = size_t(n);
        std::string_view name(buffer.data() + at, end - at);
        // The length check drops a bare "user.", which would otherwise become an empty key.
        if (name.substr(0, kUser.size()) == kUser && name.size() > kUser.size())
            names.emplace_back(name.substr(kUser.size()));
        at = end + 1;
    }
    return names;
}

// Measures the value and then reads it, as keys() does with the list. A missing attribute fails in
// the first call and comes back as code 8.
std::optional<OBData> value(const Target& t, const std::string& key, Ref<OBError>* outError) {
    std::string name = std::string(kUser) + key;
    ssize_t size = t.get(name, nullptr, 0);
    if (size < 0) {
        obSetError(outError, t.error(errno, "getxattr"));
        return std::nullopt;
    }
    OBData out{std::vector<uint8_t>(size_t(size))};
    // An empty value needs no second call, and with a size of 0 that call would read nothing
    // anyway.
    ssize_t n = size ? t.get(name, out.mutableBytes(), out.length()) : 0;
    if (n < 0) {
        obSetError(outError, t.error(errno, "getxattr"));
        return std::nullopt;
    }
    // The value may have become shorter between the calls; without the cut, zero bytes would stay
    // at its end.
    out.mutableVector().resize(size_t(n));
    return out;
}

std::optional<OBDictionary> attributes(const Target& t, Ref<OBError>* outError) {
    auto names = keys(t, outError);
    if (!names) return std::nullopt;
    OBDictionary out;
    for (const std::string& key : *names) {
        // A separate error for each key, so an attribute that vanished leaves nothing in the
        // caller's outError when the whole call succeeds.
        Ref<OBError> error;
        auto v = value(t, key, &error);
        if (v) {
            out.set(key, std::move(*v));
        } else if (RKError::isError_withCode(error.get(), kAttributeMissing)) {
            if (t.path)
                RK_LOG_DEFAULT("RKExtendedAttributes", "+[RKExtendedAttributes attributesForPathFSR:error:]",
                               "Extended attribute \"%@\" removed while getting all attributes of \"%s\"", key,
                               t.path->c_str());
            else
                RK_LOG_DEFAULT("RKExtendedAttributes", "+[RKExtendedAttributes attributesForFD:error:]",
                               "Extended attribute \"%@\" removed while getting all attributes of file", key);
        } else {
            obSetError(outError, error);
            return std::nullopt;
        }
    }
    return out;
}

bool setOne(const Target& t, const OBData& v, const std::string& key, Ref<OBError>* outError) {
    if (t.set(std::string(kUser) + key, v) == 0) return true;
    return obSetError(outError, t.error(errno, "setxattr"));
}

// Stops at the first failure that is not tolerated. Attributes set before it stay on the file, as
// nothing is rolled back.
bool setAll(const Target& t, const OBDictionary& attrs, Ref<OBError>* outError) {
    for (const auto& [key, v] : attrs) {
        if (t.set(std::string(kUser) + key, v.data()) == 0) continue;
        // Saved at once, because the work that follows may change errno.
        int err = errno;
        // EPERM is let go for the information attribute alone; a file system without attributes is
        // let go for any key. Both are logged, and the loop goes on.
        bool tolerated = (err == EPERM && key == RKScoutelInfoAttributeName) || noAttributes(err);
        if (!tolerated) return obSetError(outError, t.error(err, "setxattr"));
        if (t.path)
            RK_LOG_DEFAULT("RKExtendedAttributes", "+[RKExtendedAttributes setAttributes:forPathFSR:error:]",
                           "setxattr(\"%s\", \"%@\", %@) error: %{errno}d", t.path->c_str(), key, v, err);
        else
            RK_LOG_DEFAULT("RKExtendedAttributes", "+[RKExtendedAttributes setAttributes:forFD:error:]",
                           "fsetxattr(%d, \"%@\", %@) error: %{errno}d", t.fd, key, v, err);
    }
    return true;
}

// Removing an attribute that is not there is a failure with code 8, not a success.
bool removeOne(const Target& t, const std::string& key, Ref<OBError>* outError) {
    if (t.remove(std::string(kUser) + key) == 0) return true;
    return obSetError(outError, t.error(errno, "removexattr"));
}

}  // namespace

// False means either no attributes or a failed listing; only outError tells the two apart.
bool RKExtendedAttributes::hasAttributesForPath_error(const std::string& pathFSR, Ref<OBError>* outError) {
    auto names = keysForPathFSR_error(pathFSR, outError);
    return names && !names->empty();
}

std::optional<std::vector<std::string>> RKExtendedAttributes::keysForPathFSR_error(const std::string& p,
                                                                                   Ref<OBError>* e) {
    return keys({&p, -1}, e);
}
std::optional<std::vector<std::string>> RKExtendedAttributes::keysForFD_error(int fd, Ref<OBError>* e) {
    return keys({nullptr, fd}, e);
}
std::optional<OBData> RKExtendedAttributes::valueForKey_forPathFSR_error(const std::string& k, const std::string& p,
                                                                         Ref<OBError>* e) {
    return value({&p, -1}, k, e);
}
std::optional<OBData> RKExtendedAttributes::valueForKey_forFD_error(const std::string& k, int fd, Ref<OBError>* e) {
    return value({nullptr, fd}, k, e);
}
std::optional<OBDictionary> RKExtendedAttributes::attributesForPathFSR_error(const std::string& p, Ref<OBError>* e) {
    return attributes({&p, -1}, e);
}
std::optional<OBDictionary> RKExtendedAttributes::attributesForFD_error(int fd, Ref<OBError>* e) {
    return attributes({nullptr, fd}, e);
}
bool RKExtendedAttributes::setValue_forKey_forPathFSR_error(const OBData& v, const std::string& k, const std::string& p,
                                                            Ref<OBError>* e) {
    return setOne({&p, -1}, v, k, e);
}
bool RKExtendedAttributes::setValue_forKey_forFD_error(const OBData& v, const std::string& k, int fd, Ref<OBError>* e) {
    return setOne({nullptr, fd}, v, k, e);
}
bool RKExtendedAttributes::setAttributes_forPathFSR_error(const OBDictionary& a, const std::string& p, Ref<OBError>* e) {
    return setAll({&p, -1}, a, e);
}
bool RKExtendedAttributes::setAttributes_forFD_error(const OBDictionary& a, int fd, Ref<OBError>* e) {
    return setAll({nullptr, fd}, a, e);
}
bool RKExtendedAttributes::removeAttributeForKey_forPathFSR_error(const std::string& k, const std::string& p,
                                                                  Ref<OBError>* e) {
    return removeOne({&p, -1}, k, e);
}
bool RKExtendedAttributes::removeAttributeForKey_forFD_error(const std::string& k, int fd, Ref<OBError>* e) {
    return removeOne({nullptr, fd}, k, e);
}

// Counts the keys as the dictionary holds them, without the "user." prefix they have on disk.
uint64_t RKExtendedAttributes::sizeOfAttributes(const OBDictionary& attributes) {
    uint64_t total = 0;
    for (const auto& [key, v] : attributes) total += key.size() + v.data().length();
    return total;
}

void RKExtendedAttributes::obRegister(OBRegistry& r) {
    r.def<RKExtendedAttributes, OBObject>("RKExtendedAttributes").factory({});
}
