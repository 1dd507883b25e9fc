/*
 * Reads CSS from package entries, style elements and style attributes, and hands the resulting
 * rules to the style cache of a layout. The sources share one parsing step that fills a rule and a
 * font dictionary. For linked sheets the parsed rules are also kept on the reader state, so the
 * other layout can reuse them without parsing again. Fonts found in sheets and style elements are
 * registered under the book's group, from files inside the package folder. The media type lists
 * tell which sheets suit which layout.
 */
#include "app/import/styles/PFXStylesheet.h"

#include "app/import/css/PFSPageCache.h"
#include "app/import/css/PFSStyleCache.h"
#include "app/import/css/PFSStyleParser.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXStylesheetProperties.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPLoadableFonts.h"

#include <algorithm>
#include <limits>

OB_REGISTERS(PFXStylesheet);

namespace {

const OBLog& importLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    return *log;
}

// The last value of the property, or "" when the property is missing, has no values or its last
// value has no text.
std::string stringValueOfLast(const PFSDeclarations& declarations, const char* name) {
    auto found = declarations.find(name);
    if (found == declarations.end() || !found->second || found->second->empty()) return {};
    const std::string* value = found->second->back()->stringValue();
    return value ? *value : std::string();
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The package folder that font paths are taken inside, and the book's font group.
std::string packageFolder(const PFXHtmlReaderState* state) {
    // The archive is asked by selector, so one that does not answer rootPath gives "", and font
    // registration then refuses every file.
    OBObject* archive = state ? state->archive() : nullptr;
    static const OBSel rootPath = obSel("rootPath");
    return archive && obRespondsToSelector(archive, rootPath) ? obSend<std::string>(archive, rootPath) : std::string();
}

}  // namespace

// Fonts are grouped by the book's own uniquifier. Without a book description, or with an empty
// uniquifier, the folder serves as the group.
std::string PFXStylesheet::fontGroupForDocumentRoot_packageFolder(HXDocumentRoot* root, const std::string& folder) {
    Ref<OBObject> description = root ? root->bookDescription() : nullptr;
    static const OBSel uniquifier = obSel("uniquifier");
    std::string group = description && obRespondsToSelector(description.get(), uniquifier)
                            ? obSend<std::string>(description.get(), uniquifier)
                            : std::string();
    return group.empty() ? folder : group;
}

bool PFXStylesheet::readStylesheetFromString(const char* text, std::string_view sourcePath,
                                             const PFXEntryArchive* archive, PFSRuleDictionary& rules,
                                             PFSFontDictionary& fonts, PFSPageCache* pageCache) {
    // No text counts as a sheet without rules: success, with both dictionaries left as they were.
    if (!text || !*text) return true;
    const PFSSheetSource source{std::string(sourcePath), archive};
    PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache(text, rules, fonts, source, pageCache);
    return true;
}

// The parser takes whole rules, so bare declarations are wrapped in a universal one: "color:red"
// becomes "* {color:red}". The rules only go into the caller's dictionary; no layout is touched
// here. The state may be null, and then there is no archive to go with the source path.
bool PFXStylesheet::readStylesheetFromStyleAttributeContents(std::string_view declarations, std::string_view sourcePath,
                                                             PFSRuleDictionary& rules, PFSFontDictionary& fonts,
                                                             PFXHtmlReaderState* state) {
    if (declarations.empty()) return true;
    // The wrapping adds four characters and the string its terminator, five in all, so this keeps
    // the sum from wrapping around.
    if (declarations.size() > std::numeric_limits<size_t>::max() - 5) return false;
    std::string wrapped;
    wrapped.reserve(declarations.size() + 4);
    wrapped.append("* {").append(declarations).append("}");
    return readStylesheetFromString(wrapped.c_str(), sourcePath, state ? state->archive() : nullptr, rules, fonts,
                                    nullptr);
}

void PFXStylesheet::addStylesheetProperties_toDocument(const PFSRuleDictionary& rules, PFXHtmlDocMediaState* document) {
    // Without a document, or with a style cache of another class, the rules are dropped silently.
    if (auto* cache = document ? dynamic_cast<PFSStyleCache*>(document->styleCache().get()) : nullptr)
        cache->addEntriesFromDictionary(&rules);
}

void PFXStylesheet::addStylesheetProperties_forEntry_toDocument(const PFSRuleDictionary& rules, const std::string& entry,
                                                                PFXHtmlDocMediaState* document) {
    if (!document) return;
    // The entry is recorded even when the rules find no style cache to go to.
    document->recordLoadedStylesheetEntry(entry);
    addStylesheetProperties_toDocument(rules, document);
}

// False means that there is no document, that the reference climbs out of the package or that the
// entry does not exist. A sheet skipped for a limit or a failed read still gives true, so callers
// cannot take true as proof that rules were added.
bool PFXStylesheet::readStylesheetFromEntry_readerState(std::string_view href, PFXHtmlReaderState* state) {
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    if (!document || state->hrefClimbsOutOfPackage(href)) return false;
    const std::string path = state->absoluteEntryForRelativeUri(href);
    // A sheet linked twice in one layout is added once. This comes before the count limit, so a
    // repeated link to a loaded sheet is not logged as skipped.
    if (document->loadedDocumentSelectorsForEntry(path)) return true;
    if (document->loadedStylesheetCount() >= kMaximumSheetsPerLayout) {
        importLog().error("Style sheet '%s' skipped: a layout takes at most %zu sheets", path, kMaximumSheetsPerLayout);
        return true;
    }
    auto* pages = dynamic_cast<PFSPageCache*>(document->pageCache().get());
    // Parsed for the other layout already: its rules again, as copies (a cache merges into what it holds).
    // A sheet of pages is parsed again, so this layout's page cache gets its pages too.
    auto* parsed = dynamic_cast<PFXStylesheetProperties*>(state->propertiesForStylesheetEntry(path));
    if (parsed && !(parsed->describesPages() && pages)) {
        addStylesheetProperties_forEntry_toDocument(PFXStylesheetProperties::copyOfRules(parsed->rules()), path, document);
        return true;
    }
    Ref<SFUDataRepresentation> data = state->archive() ? state->archive()->entryWithName(path) : nullptr;
    if (!data) return false;
    // The length is checked before the bytes are read, so an oversized entry is never copied into
    // memory.
    if (data->dataLength() > kMaximumSheetBytes) {
        importLog().error("Style sheet '%s' skipped: %llu bytes is past the limit of %llu", path,
                          (unsigned long long)data->dataLength(), (unsigned long long)kMaximumSheetBytes);
        return true;
    }
    OBData bytes;
    if (!data->readIntoData(&bytes)) return true;
    std::string text(reinterpret_cast<const char*>(bytes.bytes()), bytes.length());
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    // The parser does not report pages itself, so the page cache's counter is compared before and
    // after.
    const uint64_t pagesBefore = pages ? pages->pagesAdded() : 0;
    readStylesheetFromString(text.c_str(), path, state->archive(), rules, fonts, pages);
    // Without a page cache it is unknown whether the sheet has pages. It is then marked as having
    // them, so a later layout that does have a page cache parses it again and loses none.
    const bool describesPages = !pages || pages->pagesAdded() != pagesBefore;
    // The copy for this layout must be made before the next statement moves the rules into the
    // kept properties, which leaves the dictionary unusable.
    addStylesheetProperties_forEntry_toDocument(PFXStylesheetProperties::copyOfRules(rules), path, document);
    state->setStylesheetProperties_forEntry(PFXStylesheetProperties::makeWithRules(std::move(rules), describesPages), path);
    // Reached only after a real parse. The reuse branch above returns earlier, as the font
    // registry is a shared instance and not one per layout.
    registerFontsFromDictionary_readerState(fonts, state);
    return true;
}

// Rules go to the current layout alone: no entry is recorded and nothing is kept for the other
// layout. No page cache is passed, so page rules are not collected here. The result is true in
// every case.
bool PFXStylesheet::readStylesheetFromStyleNodeContents_sourceURL_readerState(std::string_view text,
                                                                             std::string_view sourcePath,
                                                                             PFXHtmlReaderState* state) {
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    // The parser wants terminated text, which the view does not guarantee.
    const std::string copy(text);
    if (readStylesheetFromString(copy.c_str(), sourcePath, state ? state->archive() : nullptr, rules, fonts, nullptr)) {
        addStylesheetProperties_toDocument(rules, state ? state->currentHtmlDocMediaState() : nullptr);
        registerFontsFromDictionary_readerState(fonts, state);
    }
    return true;
}

// The match is exact, so "All" or a media query with other spacing is not found. A media value
// that is absent is never in a list, whereas an empty one is in all three.
bool PFXStylesheet::isMediaType_inList(const std::optional<std::string>& media, const std::vector<std::string>& list) {
    return media && std::find(list.begin(), list.end(), *media) != list.end();
}

bool PFXStylesheet::isMediaTypeSupportedInAll(const std::optional<std::string>& media) {
    return isMediaType_inList(media, basicMediaTypes());
}

bool PFXStylesheet::isMediaTypeSupportedInFlow(const std::optional<std::string>& media) {
    return isMediaType_inList(media, flowMediaTypes());
}

bool PFXStylesheet::isMediaTypeSupportedInPaginated(const std::optional<std::string>& media) {
    return isMediaType_inList(media, paginatedMediaTypes());
}

std::vector<std::string> PFXStylesheet::basicMediaTypes() { return {"", "all"}; }

std::vector<std::string> PFXStylesheet::flowMediaTypes() { return {"", "all", "nonpaginated and (orientation:portrait)"}; }

std::vector<std::string> PFXStylesheet::paginatedMediaTypes() {
    return {"", "all", "paginated and (orientation:landscape)", "paginated and (orientation:portrait)"};
}

// Gives the path inside the last "src" value, or nothing when that is no URI or not an .otf or
// .ttf file. The endings are compared with case, so ".TTF" is turned down.
std::optional<std::string> PFXStylesheet::fontPathFromSource(const PFSFontDictionary::mapped_type& declarations) {
    if (!declarations) return std::nullopt;
    auto src = declarations->find("src");
    if (src == declarations->end() || !src->second || src->second->empty()) return std::nullopt;
    const PFSPair& last = *src->second->back();
    const std::string* value = last.stringValue();
    if (last.type() != kURIToken || !value || value->size() <= 5 || value->compare(0, 4, "url(") != 0 ||
        value->back() != ')')
        return std::nullopt;
    // Takes off "url(" and ")", five characters: "url(OPS/a.ttf)" has 14, and the 9 from position
    // 4 are "OPS/a.ttf". The size test above ensures that at least one is left.
    std::string path = value->substr(4, value->size() - 5);
    if (!endsWith(path, ".otf") && !endsWith(path, ".ttf")) return std::nullopt;
    return path;
}

// Faces are handled one by one, and a refused font is logged without stopping the rest.
void PFXStylesheet::registerFontsFromDictionary_readerState(const PFSFontDictionary& fonts, PFXHtmlReaderState* state) {
    if (fonts.empty()) return;
    const std::string folder = packageFolder(state);
    const std::string group = fontGroupForDocumentRoot_packageFolder(state ? state->hxDocumentRoot() : nullptr, folder);
    for (const auto& [key, declarations] : fonts) {
        const std::string family = declarations ? stringValueOfLast(*declarations, "font-family") : std::string();
        std::optional<std::string> path = fontPathFromSource(declarations);
        // The CSS engine keeps no path of a reference that climbs out of the package.
        if (!path && declarations && stringValueOfLast(*declarations, "src") == "url()")
            importLog().error("Font of family '%s' refused: its source is outside the package", family);
        // Other unsuitable sources, such as another file type, are passed over without a log line.
        if (!path) continue;
        // Paths in font-face rules are package paths: the file is looked for inside the package folder only.
        const std::string file = folder + "/" + *path;
        // The folder is tested first because with an empty one the file path would start at the
        // root of the file system.
        if (folder.empty() || !RVWPLoadableFonts::sharedInstance()->registerFontWithFamilyName_path_inFolder_group_loadInBackground(
                                  family, file, folder, group, true))
            importLog().error("Font '%s' of family '%s' refused: not a font file inside the package", *path, family);
    }
}

void PFXStylesheet::obRegister(OBRegistry& r) {
    r.def<PFXStylesheet, OBObject>("PFXStylesheet")
        .factory(nullptr)
        .classMethod("basicMediaTypes", +[] { return basicMediaTypes(); })
        .classMethod("flowMediaTypes", +[] { return flowMediaTypes(); })
        .classMethod("paginatedMediaTypes", +[] { return paginatedMediaTypes(); });
}
