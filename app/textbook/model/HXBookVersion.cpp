/*
 * Turns a version text into up to three numbers when the object is made, then orders and compares
 * versions by the result. The factories all end in makeWithString, which runs p_parseString once
 * before handing the object out; the other methods only read. Ordering looks at validity first,
 * then at the unversioned flag, then at the numbers. Equality also compares the text, so it is
 * stricter than "neither is newer".
 */
#include "HXBookVersion.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

OB_REGISTERS(HXBookVersion);

namespace {

constexpr size_t kMaximumComponents = 3;

// A component is canonical decimal (no sign, no leading zero, no blank) that a signed
// 64-bit number holds; anything longer is invalid rather than wrapped.
bool parseComponent(std::string_view piece, uint64_t& value) {
    // Empty pieces come from texts such as "1..2" or "3.", and must be refused before front() is
    // used. A lone "0" passes, "01" does not.
    if (piece.empty() || (piece.size() > 1 && piece.front() == '0')) return false;
    const char* end = piece.data() + piece.size();
    // from_chars leaves value alone when the number does not fit 64 bits. For "1a" it stores 1 and
    // stops at the a, so the stop == end test below is what refuses the piece.
    auto [stop, error] = std::from_chars(piece.data(), end, value);
    return error == std::errc() && stop == end && piece.front() != '+' &&
           value <= uint64_t(std::numeric_limits<int64_t>::max());
}

}  // namespace

Ref<HXBookVersion> HXBookVersion::makeWithString(std::string versionString) {
    Ref<HXBookVersion> version = adopt(new HXBookVersion(std::move(versionString)));
    version->p_parseString();
    return version;
}

Ref<HXBookVersion> HXBookVersion::bookVersionWithVersionString(const std::string& versionString) {
    return makeWithString(versionString);
}

Ref<HXBookVersion> HXBookVersion::newUnversionedBookVersion() { return makeWithString(std::string()); }

Ref<HXBookVersion> HXBookVersion::unversionedBookVersion() {
    // Giving up the reference keeps the object alive for good; each call wraps the same pointer in
    // a new Ref.
    static HXBookVersion* const shared = newUnversionedBookVersion().leak();  // lives for the process
    return Ref<HXBookVersion>(shared);
}

void HXBookVersion::p_parseString() {
    if (_versionString.empty()) {
        // The numbers stay 0, just as for the text "0"; the flag alone tells the two apart.
        _unversioned = _valid = true;
        return;
    }
    std::array<std::string_view, kMaximumComponents> pieces;
    size_t count = 0;
    std::string_view rest = _versionString;
    for (;;) {
        const size_t dot = rest.find('.');
        if (count == kMaximumComponents) {
            RVU_ASSERT_FAILURE("-[HXBookVersion p_parseString]",
                               "Error, version string %@ contains too many dot-separated components", _versionString);
            return;
        }
        pieces[count++] = rest.substr(0, dot);
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    std::array<uint64_t, kMaximumComponents> numbers{};
    bool valid = true;
    // The call stands left of && so that later pieces are parsed even after a bad one: "1.x.3"
    // still gets its 3.
    for (size_t i = 0; i < count; ++i) valid = parseComponent(pieces[i], numbers[i]) && valid;
    // A malformed piece makes the version invalid; the well-formed ones keep their numbers.
    _major = numbers[0];
    _minor = numbers[1];
    _subMinor = numbers[2];
    _valid = valid;
}

bool HXBookVersion::isStrictlyNewerThanBookVersion(const HXBookVersion* other) const {
    // A null other counts as invalid. A valid version is newer than an invalid one, whatever the
    // numbers: "0.1" beats "1.x", and of "1.x" and "1.y" neither is newer.
    if (!other || !_valid || !other->_valid) return _valid && !(other && other->_valid);
    // Both are valid from here on. "0" is newer than the empty text although their numbers are
    // equal, so this must be settled before the numbers are compared.
    if (other->_unversioned && !_unversioned) return true;
    if (_unversioned) return false;
    if (_major != other->_major) return _major > other->_major;
    if (_minor != other->_minor) return _minor > other->_minor;
    return _subMinor > other->_subMinor;
}

bool HXBookVersion::isEqualToBookVersion(const HXBookVersion* other) const {
    // "1.2" and "1.2.0" have the same numbers but differ in text, so they are not equal.
    return other && _valid == other->_valid && _unversioned == other->_unversioned && _major == other->_major &&
           _minor == other->_minor && _subMinor == other->_subMinor && _versionString == other->_versionString;
}

bool HXBookVersion::isEqual(const OBObject* other) const {
    const auto* version = dynamic_cast<const HXBookVersion*>(other);
    return version && isEqualToBookVersion(version);
}

// Equal versions have equal texts, so hashing the text alone agrees with isEqual.
size_t HXBookVersion::hash() const { return std::hash<std::string>{}(_versionString); }

std::string HXBookVersion::description() const { return _versionString.empty() ? "(unversioned)" : _versionString; }

void HXBookVersion::obRegister(OBRegistry& r) {
    using C = HXBookVersion;
    r.def<C, OBObject>("HXBookVersion")
        .factory(nullptr)
        .classMethod("bookVersionWithVersionString:", &C::bookVersionWithVersionString)
        .classMethod("newUnversionedBookVersion", &C::newUnversionedBookVersion)
        .classMethod("unversionedBookVersion", &C::unversionedBookVersion)
        .exposed("versionString", &C::versionString)
        .exposed("majorVersion", &C::majorVersion)
        .exposed("minorVersion", &C::minorVersion)
        .exposed("subMinorVersion", &C::subMinorVersion)
        .exposed("isValid", &C::isValid)
        .exposed("isUnversioned", &C::isUnversioned)
        .exposed("isStrictlyNewerThanBookVersion:", &C::isStrictlyNewerThanBookVersion)
        .exposed("isEqualToBookVersion:", &C::isEqualToBookVersion);
}
