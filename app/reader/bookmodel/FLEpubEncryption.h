#pragma once
// What "META-INF/encryption.xml" says: the resources obfuscated by the EPUB
// font-obfuscation algorithm, which the book's URL protocol undoes while it
// serves them, and the resources encrypted any other way, which make the book
// protected content this app cannot open.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FLEpubBookFolder;
class OBError;

struct FLEpubEncryption {
    std::vector<std::string> obfuscatedFonts;     // paths from the book's root
    std::vector<std::string> protectedResources;  // paths from the book's root

    static constexpr std::string_view kPath = "META-INF/encryption.xml";
    static constexpr std::string_view kFontObfuscationAlgorithm = "http://www.idpf.org/2008/embedding";
    // How much of an obfuscated font is obfuscated.
    static constexpr size_t kObfuscatedLength = 1040;

    // Nothing encrypted when the book has no such file; none with an error when it does not parse.
    static std::optional<FLEpubEncryption> parse(const FLEpubBookFolder& folder, Ref<OBError>* outError);

    // The key: the SHA-1 digest of the package's unique identifier with its white space removed.
    static OBData obfuscationKey(std::string_view uniqueIdentifier);
    // Obfuscation is its own inverse: the first 1040 bytes XORed with the key, repeated.
    static void applyObfuscation(OBData& font, const OBData& key);
};
