#pragma once
// The version a textbook package states: up to three dot-separated whole numbers,
// compared to learn whether a package is newer than the one on the device. The
// empty text is the unversioned value, older than every valid version.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;

class HXBookVersion : public OBObject {
public:
    // "bookVersionWithVersionString:"
    static Ref<HXBookVersion> bookVersionWithVersionString(const std::string& versionString);
    // "newUnversionedBookVersion": a fresh unversioned value.
    static Ref<HXBookVersion> newUnversionedBookVersion();
    // "unversionedBookVersion": one shared unversioned value for the process.
    static Ref<HXBookVersion> unversionedBookVersion();
    // "initWithString:"
    static Ref<HXBookVersion> makeWithString(std::string versionString);

    const std::string& versionString() const noexcept { return _versionString; }
    uint64_t majorVersion() const noexcept { return _major; }
    uint64_t minorVersion() const noexcept { return _minor; }
    uint64_t subMinorVersion() const noexcept { return _subMinor; }
    bool isValid() const noexcept { return _valid; }
    bool isUnversioned() const noexcept { return _unversioned; }

    bool isStrictlyNewerThanBookVersion(const HXBookVersion* other) const;  // "isStrictlyNewerThanBookVersion:"
    bool isEqualToBookVersion(const HXBookVersion* other) const;            // "isEqualToBookVersion:"
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    // "(unversioned)" for the empty text, else the text.
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    explicit HXBookVersion(std::string versionString) : _versionString(std::move(versionString)) {}
    void p_parseString();

    std::string _versionString;
    uint64_t _major = 0, _minor = 0, _subMinor = 0;
    bool _valid = false, _unversioned = false;
};
