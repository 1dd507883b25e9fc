#pragma once
// Marks a restored tree before it moves into place: which listed folders the
// restore produced ("RestoreRoot"), and empty placeholders for listed paths that
// were expected but not restored ("NotRestored") or never backed up
// ("NotBackedUp"), with the folders made only to hold them ("Intermediate").
// Every path below the tree's root is reached without following a link, so a
// link that a restored backup carried leads nothing outside.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;
class RKDomain;

inline constexpr std::string_view RKRestoreAnnotationAttributeName = "RKRestoreAnnotation";

class RKRestoreDirectoryAnnotator : public OBObject {
public:
    // The engine types: 1 a drive engine, 2 or 3 a service engine.
    static Ref<RKRestoreDirectoryAnnotator> restoreDirectoryAnnotatorWithPath_engineType_restoredSystemFiles_encrypted(
        std::string path, int32_t engineType, bool restoredSystemFiles, bool encrypted);

    // False where nothing is, or for a placeholder; true for anything else, marked or not.
    static bool isRestoredPath(const std::string& path);

    // The first error ends the annotation.
    Ref<OBError> annotateDomains(const std::vector<Ref<RKDomain>>& domains);
    Ref<OBError> annotateDomain(RKDomain* domain);

    const std::string& path() const noexcept { return _path; }
    int32_t engineType() const noexcept { return _engineType; }
    bool restoredSystemFiles() const noexcept { return _restoredSystemFiles; }
    bool isEncrypted() const noexcept { return _encrypted; }

    static void obRegister(OBRegistry&);

private:
    RKRestoreDirectoryAnnotator(std::string path, int32_t engineType, bool restoredSystemFiles, bool encrypted);

    std::string _baseRestorePathForDomain(RKDomain* domain) const;
    Ref<OBError> _annotateNotBackedUpDomain_relativePath(RKDomain* domain, const std::string& relativePath);
    Ref<OBError> _annotateRestoredDomain_relativePath(RKDomain* domain, const std::string& relativePath);
    Ref<OBError> _annotatePath_value(int parentFD, const std::string& name, const std::string& path,
                                     std::string_view value);
    Ref<OBError> _makeAnnotatedIntermediatePaths(const std::string& path);
    Ref<OBError> _makeEmptyAnnotationFileWithPath_value(const std::string& path, std::string_view value);

    std::string _path;
    int32_t _engineType;
    bool _restoredSystemFiles;
    bool _encrypted;
};
