#pragma once
// The table of contents, landmarks and printed-page list of a book, from its
// EPUB 3 navigation document or its EPUB 2 NCX, as plain values. Hrefs are
// paths from the book's root with their fragments.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FLEpubBookFolder;
class OBError;

struct FLEpubNavigationPoint {
    std::string title;      // plain text
    std::string htmlTitle;  // the title's markup
    std::string href;       // empty for a heading without a link
    int64_t level = 0;      // 0 for a top-level entry
};

struct FLEpubLandmark {
    std::string type;  // "toc", "bodymatter", "cover", … (a guide's "text" reads as "bodymatter")
    std::string title;
    std::string href;
};

struct FLEpubPageTarget {
    std::string name;  // the printed page's label
    std::string href;
};

struct FLEpubNavigationDocument {
    std::vector<FLEpubNavigationPoint> toc;
    std::vector<FLEpubLandmark> landmarks;
    std::vector<FLEpubPageTarget> pageList;

    // An EPUB 3 navigation document: its "toc", "landmarks" and "page-list" navs.
    static std::optional<FLEpubNavigationDocument> parseNavigationDocument(const FLEpubBookFolder& folder,
                                                                          const std::string& path,
                                                                          Ref<OBError>* outError);
    // An EPUB 2 NCX: its navMap and pageList.
    static std::optional<FLEpubNavigationDocument> parseNCX(const FLEpubBookFolder& folder, const std::string& path,
                                                            Ref<OBError>* outError);

    // The deepest nesting of entries read; deeper ones are read at this level.
    static constexpr int64_t kMaxLevel = 64;
};
