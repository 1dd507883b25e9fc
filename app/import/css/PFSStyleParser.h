#pragma once
// The entry of the CSS engine: one style sheet's text parsed into rules (frozen
// selector → declarations), font faces (font key → declarations) and the pages,
// slots and flows of a page cache. A parse stops at its first error and keeps what
// it completed before it; callers take the sheet for what the parser made of it.

#include "app/import/css/PFSParseContext.h"
#include "app/import/css/PFSRuleDictionary.h"

#include "platform/core/OBObject.h"

#include <string>
#include <optional>
#include <string_view>
#include <vector>

class OBRegistry;
class PFSPageCache;

class PFSStyleParser : public OBObject {
public:
    // A sheet longer than this is not parsed: the document goes on without it.
    static constexpr size_t kMaximumSheetBytes = 8u << 20;
    // Sheets read through "@import" below the one being parsed, at most.
    static constexpr size_t kMaximumImportDepth = 8;
    // Sheet text the imports below one sheet bring in, a sheet counted each time it is imported.
    static constexpr size_t kMaximumImportedBytes = 16u << 20;

    static bool mediaListIncludesScreen(const std::vector<std::string>& media);
    // "url(" + the reference resolved against the sheet's package path + ")"; a "#"
    // fragment stays as written; a reference with a scheme, or one climbing out of the
    // package, keeps no path ("url()").
    static std::string newFullUri_sourceUrl(std::string_view reference, std::string_view sourcePath);
    // The package path a reference from the sheet names, or none (a scheme, a fragment,
    // or a path that climbs out of the package).
    static std::optional<std::string> packagePathForReference(std::string_view reference, std::string_view sourcePath);

    // YES when the whole text parsed; NO when it stopped at an error (or was too long).
    static bool parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache(const char* text, PFSRuleDictionary& rules,
                                                                   PFSFontDictionary& fonts, const PFSSheetSource& source,
                                                                   PFSPageCache* pageCache);
    // The same below an "@import": `imports` holds what the outermost parse's imports share.
    static bool parseImportedCSS(const char* text, PFSRuleDictionary& rules, PFSFontDictionary& fonts,
                                 const PFSSheetSource& source, PFSPageCache* pageCache, PFSImportState& imports);

    static void mergeCSSDict_intoCSSDict(const PFSRuleDictionary& source, PFSRuleDictionary* destination);
    static void mergeFontDict_intoFontDict(const PFSFontDictionary& source, PFSFontDictionary* destination);

    static void obRegister(OBRegistry&);

private:
    PFSStyleParser() = default;
};
