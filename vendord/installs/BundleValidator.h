#pragma once
// Checks a downloaded application package before it is installed: that its
// download finished, that it is an application folder or a zip archive, and
// that the application inside carries the expected bundle identifier. Of an
// archive only the application's Info.plist is unpacked, into a scratch folder
// of its own that is removed again on every path; packages come from outside,
// so the unpacking is confined to that folder and bounded.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;

// Set on a package whose streamed extraction did not finish.
inline constexpr std::string_view BundleValidatorIncompleteExtractionAttribute = "com.orivane.flowpack.incomplete_extraction";

class BundleValidator : public OBObject {
public:
    enum BundleFileType : int32_t { BundleFileTypeZip = 0, BundleFileTypeCPIO = 1 };

    static Ref<BundleValidator> make() { return adopt(new BundleValidator()); }

    const std::optional<std::string>& bundleIdentifier() const noexcept { return _bundleIdentifier; }
    void setBundleIdentifier(std::optional<std::string> value) { _bundleIdentifier = std::move(value); }
    const std::optional<std::string>& bundleVersion() const noexcept { return _bundleVersion; }
    void setBundleVersion(std::optional<std::string> value) { _bundleVersion = std::move(value); }
    // The package's path: a folder holding "Payload", or an archive file.
    const std::optional<std::string>& sourceURL() const noexcept { return _sourceURL; }
    void setSourceURL(std::optional<std::string> value) { _sourceURL = std::move(value); }
    int32_t bundleFileType() const noexcept { return _bundleFileType; }
    void setBundleFileType(int32_t type) noexcept { _bundleFileType = type; }

    // NO with VSErrorDomain 143 when the identity does not match or cannot be read, VIErrorDomain 7
    // when the archive cannot be unpacked, and no error for every other refusal; without a source
    // the error is left as it is.
    bool validate(Ref<OBError>* error);

    // Where every check's scratch folder lies: "scratch" in the downloads root.
    static std::string scratchRootPath();

    static void obRegister(OBRegistry&);

private:
    BundleValidator() = default;
    std::optional<std::string> _createScratchDirectory() const;
    bool _extractInfoPlistFromArchive_error(const std::string& scratch, Ref<OBError>* error) const;
    OBDictionary _newArchiveCopierOptions() const;
    static void _removeScratchDirectory(const std::string& path);
    bool _verifyBundleIdentfiier_bundleVersion_packagePath(const std::optional<std::string>& identifier,
                                                           const std::optional<std::string>& version,
                                                           const std::string& packagePath) const;
    bool validateArchive(const std::string& path, Ref<OBError>* error) const;
    bool hasZipSignature(const std::string& path) const;
    bool isIncomplete(const std::string& path) const;

    std::optional<std::string> _bundleIdentifier;
    std::optional<std::string> _bundleVersion;
    std::optional<std::string> _sourceURL;
    int32_t _bundleFileType = BundleFileTypeZip;
};
