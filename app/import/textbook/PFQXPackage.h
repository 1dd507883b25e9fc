#pragma once
// The two entries that make a folder a textbook package: the mimetype (read only
// up to kMaximumMimetypeBytes) and the container document naming the package
// document. The writing forms put the same two entries into a zip.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;
class PFXEntryArchive;
class SFUZipOutputStream;

class PFQXPackage : public OBObject {
public:
    static constexpr uint64_t kMaximumMimetypeBytes = 1023;

    // "opfXmlUriFromPackage:": the first qualifying root file's full path, as written.
    static std::optional<std::string> opfXmlUriFromPackage(const PFXEntryArchive* archive);
    // "validateMimetypeInArchive:validMimetypes:": trailing spaces and tabs are allowed, case is not.
    static bool validateMimetypeInArchive_validMimetypes(const PFXEntryArchive* archive,
                                                         const std::vector<std::string>& mimetypes);
    static bool writeContainerXmlToStream(SFUZipOutputStream* stream);
    static bool writeMimetypeEntry_toStream(const std::string& mimetype, SFUZipOutputStream* stream);

    static void obRegister(OBRegistry&);

private:
    PFQXPackage() = default;
};
