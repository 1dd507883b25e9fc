#pragma once
// Which layout a style sheet serves, by the media value of its link,
// instruction or `style` element; a linked sheet read from the package once per
// document and added to the style cache of each layout that reads it (copies
// for the second); `style` attributes as universal rules; and the fonts that a
// sheet's font-face rules name, registered from the package.
//
// Sheets are outside input: one past kMaximumSheetBytes is not read, and a
// layout takes at most kMaximumSheetsPerLayout linked sheets; past either the
// sheet is skipped and logged and the document goes on. A font file is taken
// only from inside the package folder (never above it, never through a link).

#include "app/import/css/PFSRuleDictionary.h"
#include "app/import/css/PFSStyleParser.h"

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HXDocumentRoot;
class OBRegistry;
class PFSPageCache;
class PFXEntryArchive;
class PFXHtmlDocMediaState;
class PFXHtmlReaderState;

class PFXStylesheet : public OBObject {
public:
    // The CSS parser's own bound, so that a sheet it would refuse is refused here, logged.
    static constexpr uint64_t kMaximumSheetBytes = PFSStyleParser::kMaximumSheetBytes;
    static constexpr size_t kMaximumSheetsPerLayout = 256;
    // The CSS engine's URI token.
    static constexpr int64_t kURIToken = 297;

    // "readStylesheetFromString:sourceURL:toDictionary:toFontDictionary:pageCache:": YES always; a sheet
    // with errors is taken for what the parser made of it. `sourcePath` is the sheet's package path.
    static bool readStylesheetFromString(const char* text, std::string_view sourcePath, const PFXEntryArchive* archive,
                                         PFSRuleDictionary& rules, PFSFontDictionary& fonts, PFSPageCache* pageCache);
    // "readStylesheetFromStyleAttributeContents:…": the declarations as the rule "* {…}".
    static bool readStylesheetFromStyleAttributeContents(std::string_view declarations, std::string_view sourcePath,
                                                         PFSRuleDictionary& rules, PFSFontDictionary& fonts,
                                                         PFXHtmlReaderState* state);
    // "readStylesheetFromEntry:readerState:": NO when the package has no such sheet.
    static bool readStylesheetFromEntry_readerState(std::string_view href, PFXHtmlReaderState* state);
    // "readStylesheetFromStyleNodeContents:sourceURL:readerState:"
    static bool readStylesheetFromStyleNodeContents_sourceURL_readerState(std::string_view text, std::string_view sourcePath,
                                                                         PFXHtmlReaderState* state);

    static bool isMediaTypeSupportedInAll(const std::optional<std::string>& media);
    static bool isMediaTypeSupportedInFlow(const std::optional<std::string>& media);
    static bool isMediaTypeSupportedInPaginated(const std::optional<std::string>& media);
    static std::vector<std::string> basicMediaTypes();
    static std::vector<std::string> flowMediaTypes();
    static std::vector<std::string> paginatedMediaTypes();
    static bool isMediaType_inList(const std::optional<std::string>& media, const std::vector<std::string>& list);

    // "registerFontsFromDictionary:readerState:"
    static void registerFontsFromDictionary_readerState(const PFSFontDictionary& fonts, PFXHtmlReaderState* state);
    // The group a book's fonts register in: its uniquifier, else its package folder.
    static std::string fontGroupForDocumentRoot_packageFolder(HXDocumentRoot* root, const std::string& folder);
    // The package-root-relative path of a font-face source ("url(…)" of an ".otf" or ".ttf"), or none.
    static std::optional<std::string> fontPathFromSource(const PFSFontDictionary::mapped_type& declarations);

    // "addStylesheetProperties:" and "addStylesheetProperties:forEntry:" of a layout's document state.
    static void addStylesheetProperties_toDocument(const PFSRuleDictionary& rules, PFXHtmlDocMediaState* document);
    static void addStylesheetProperties_forEntry_toDocument(const PFSRuleDictionary& rules, const std::string& entry,
                                                            PFXHtmlDocMediaState* document);

    static void obRegister(OBRegistry&);

private:
    PFXStylesheet() = default;
};
