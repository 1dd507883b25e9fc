#include "app/reader/bookmodel/FLEpubEncryption.h"

#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"

#include <algorithm>

namespace {
using X = FLEpubXMLDocument;
}

std::optional<FLEpubEncryption> FLEpubEncryption::parse(const FLEpubBookFolder& folder, Ref<OBError>* outError) {
    FLEpubEncryption encryption;
    if (!folder.fileExists(kPath)) return encryption;
    Ref<FLEpubXMLDocument> document = folder.readXMLDocument(kPath, outError);
    if (!document) return std::nullopt;
    for (const X::Node* data : X::childElements(document->root())) {
        if (!X::isElement(data, "EncryptedData")) continue;
        const std::string algorithm = X::attribute(X::firstChild(data, "EncryptionMethod"), "Algorithm");
        const std::string uri = X::attribute(X::firstChild(X::firstChild(data, "CipherData"), "CipherReference"), "URI");
        if (uri.empty()) continue;
        // References are from the book's root, as the container's paths are.
        auto href = FLEpubBookFolder::resolveHref(uri, "", outError);
        // One reference that can't be resolved fails the whole parse, while remote ones and those
        // without a path are just skipped.
        if (!href) return std::nullopt;
        if (href->remote || href->path.empty()) continue;
        (algorithm == kFontObfuscationAlgorithm ? encryption.obfuscatedFonts : encryption.protectedResources)
            .push_back(href->path);
    }
    return encryption;
}

OBData FLEpubEncryption::obfuscationKey(std::string_view uniqueIdentifier) {
    std::string compact;
    for (char c : uniqueIdentifier)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.push_back(c);
    // A SHA-1 digest is 20 bytes long, and that is the period of the XOR below.
    return OBDigest::digest(OBDigest::Algorithm::SHA1, compact.data(), compact.size());
}

void FLEpubEncryption::applyObfuscation(OBData& font, const OBData& key) {
    // An empty key would make the modulo below divide by zero.
    if (key.empty()) return;
    // A font shorter than 1040 bytes is changed throughout; in a longer one the 20-byte key
    // repeats 52 times and the rest stays untouched.
    const size_t n = std::min(font.length(), kObfuscatedLength);
    uint8_t* bytes = font.mutableBytes();
    for (size_t i = 0; i < n; ++i) bytes[i] ^= key.bytes()[i % key.length()];
}
