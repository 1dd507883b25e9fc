#pragma once
// Everything the parser reads from an unpacked EPUB, as plain values, before
// any of it is stored: the package, the navigation, the media overlays, the
// display options, the encryption entries and one entry per manifest item.

#include "app/reader/bookmodel/FLEpubDisplayOptions.h"
#include "app/reader/bookmodel/FLEpubEncryption.h"
#include "app/reader/bookmodel/FLEpubMediaOverlay.h"
#include "app/reader/bookmodel/FLEpubNavigationDocument.h"
#include "app/reader/bookmodel/FLEpubPackageDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One manifest item as a document record of the book.
struct FLEpubDocumentEntry {
    std::string href;  // from the book's root; the URL of a remote resource
    std::string manifestId;
    std::string mime;
    std::string properties;
    int64_t ordinal = -1;  // its spine position; -1 outside the spine
    bool nonlinear = false;
    uint64_t fileSize = 0;
    bool hasTocElements = false;
    bool hasLandmarkElements = false;
    bool hasPhysicalElements = false;
    std::vector<FLEpubMediaOverlayClip> mediaOverlay;
};

struct FLEpubBook {
    std::string path;  // the book's folder
    FLEpubPackageDocument package;
    std::string navigationPath;  // the navigation document or NCX the entries came from
    FLEpubNavigationDocument navigation;
    FLEpubDisplayOptions displayOptions;
    FLEpubEncryption encryption;
    std::vector<FLEpubDocumentEntry> documents;  // in manifest order
    std::string tocPageHref;       // the "toc" landmark's document
    std::string readingStartHref;  // the "bodymatter" landmark, with its fragment
    std::vector<std::pair<std::string, std::string>> tocCfiIdMap;

    // The parser's result codes.
    static constexpr int64_t kResultOK = 0;
    static constexpr int64_t kResultFailed = -1;
    static constexpr int64_t kResultProtectedContent = -999;
    static constexpr int64_t kResultNoPackage = -998;

    // Reads the book at the folder. None with the error and the parser's
    // result code when it cannot be read; nothing outside the folder is read.
    static std::optional<FLEpubBook> read(const std::string& path, Ref<OBError>* outError, int64_t* outResult);

    // The document entry of an href (fragment ignored), or null.
    const FLEpubDocumentEntry* documentWithHref(std::string_view href) const;
    // The spine documents in reading order.
    std::vector<const FLEpubDocumentEntry*> spineDocuments() const;
};
