#pragma once
// What the container and the package document of an EPUB say: the metadata,
// the manifest, the spine and the EPUB 2 guide, as plain values. Every href is
// a path from the book's root (see FLEpubBookFolder).

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FLEpubBookFolder;
class OBError;

struct FLEpubManifestItem {
    std::string id;
    std::string href;          // from the book's root; the URL itself for a remote resource
    bool remote = false;
    std::string mediaType;
    std::string properties;    // blank-separated
    std::string mediaOverlay;  // the manifest id of its SMIL document
    bool hasProperty(std::string_view property) const;
};

struct FLEpubSpineItem {
    std::string idref;
    bool linear = true;
    std::string properties;
};

// A reference of the EPUB 2 guide.
struct FLEpubGuideReference {
    std::string type;
    std::string title;
    std::string href;  // with its fragment
};

struct FLEpubCreator {
    std::string name;
    std::string fileAs;
    std::string role;
};

struct FLEpubPackageDocument {
    std::string path;  // of the package document, from the book's root
    std::string version;
    std::string uniqueIdentifier;
    std::string title;
    std::string sortTitle;  // the title's "file-as", else the title
    std::vector<FLEpubCreator> creators;
    std::vector<std::string> contributors;
    std::string language;
    std::string publisher;
    std::string date;
    std::vector<std::string> subjects;

    std::string coverHref;         // the cover image, from the root
    std::string mediaActiveClass;  // "media:active-class"
    std::string renditionLayout;   // "rendition:layout": "reflowable" or "pre-paginated"
    std::string renditionSpread;   // "rendition:spread"
    std::string scrollAxis;        // "folians:scroll-axis": "horizontal", "vertical" or "default"

    std::vector<FLEpubManifestItem> manifest;
    std::vector<FLEpubSpineItem> spine;
    std::string pageProgressionDirection;
    std::string ncxHref;  // the spine's "toc" item
    std::string navHref;  // the manifest item with the "nav" property
    // The spine element's CFI step in the package document.
    int64_t spineStep = 6;
    std::vector<FLEpubGuideReference> guide;

    // The authors: creators whose role is "aut" or not given.
    std::vector<std::string> authors() const;
    const FLEpubManifestItem* itemWithId(const std::string& id) const;
    const FLEpubManifestItem* itemWithHref(const std::string& href) const;

    // The package path named by "META-INF/container.xml": its first rootfile
    // of the package media type (else its first rootfile). None with an error.
    static std::optional<std::string> packagePathFromContainer(const FLEpubBookFolder& folder, Ref<OBError>* outError);
    // None with an error when the document is missing or malformed, has no
    // spine, names a spine item the manifest lacks or an href that leaves the book.
    static std::optional<FLEpubPackageDocument> parse(const FLEpubBookFolder& folder, const std::string& path,
                                                      Ref<OBError>* outError);

    static constexpr const char* kContainerPath = "META-INF/container.xml";

private:
    std::unordered_map<std::string, size_t> _byId;
    std::unordered_map<std::string, size_t> _byHref;
};
