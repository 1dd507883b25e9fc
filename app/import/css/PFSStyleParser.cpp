/*
 * Turns sheet text into rules and font faces, resolves references to package paths, and merges
 * dictionaries. The outermost parse creates the import state; a sheet then runs in a context of
 * its own, and what that context completed reaches the caller's dictionaries even when the parse
 * stopped at an error. Resolving a reference first refuses what has a scheme or climbs out of the
 * package, then leaves building the path to PFXCommon.
 */
#include "app/import/css/PFSStyleParser.h"

#include "app/import/reader/PFXCommon.h"
#include "app/import/reader/QCCommonMessages.h"
#include "app/import/reader/QCMessageContext.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cctype>
#include <cstring>

OB_REGISTERS(PFSStyleParser);

namespace {

// "scheme:" at the start of a reference (letters, then letters, digits, "+", "-", ".").
bool hasScheme(std::string_view reference) {
    if (reference.empty() || !std::isalpha(static_cast<unsigned char>(reference[0]))) return false;
    // "data:x" has a scheme, while "a/b:c" has none: the slash ends the search before the colon.
    for (char c : reference) {
        if (c == ':') return true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

// Whether the reference's ".." steps, taken from the sheet's folder, rise above the package.
bool climbsOut(std::string_view reference, std::string_view sourcePath) {
    // Counts folders below the package root. From "OPS/css/main.css" the depth starts at 2, so
    // "../../a.css" ends at 0 and is allowed, while a third ".." gives -1 and climbs out. A
    // reference starting with "/" counts from 0.
    int64_t depth = 0;
    if (reference.empty() || reference[0] != '/') {
        std::string_view folder = sourcePath.substr(0, sourcePath.rfind('/') == std::string_view::npos ? 0 : sourcePath.rfind('/'));
        for (size_t at = 0; at < folder.size();) {
            size_t end = folder.find('/', at);
            if (end == std::string_view::npos) end = folder.size();
            std::string_view step = folder.substr(at, end - at);
            if (step == "..") --depth;
            else if (!step.empty() && step != ".") ++depth;
            at = end + 1;
        }
    }
    // Dots in a query or fragment are not steps of the path.
    std::string_view path = reference.substr(0, reference.find_first_of("?#"));
    for (size_t at = 0; at < path.size();) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        std::string_view step = path.substr(at, end - at);
        if (step == "..") {
            if (--depth < 0) return true;
        } else if (!step.empty() && step != "." && end < path.size()) {
            // The last step names the target itself, not a folder to pass through, so it adds no
            // depth.
            ++depth;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

// An empty list gives false, and names are compared exactly, case included.
bool PFSStyleParser::mediaListIncludesScreen(const std::vector<std::string>& media) {
    for (const std::string& m : media)
        if (m == "all" || m == "screen") return true;
    return false;
}

std::optional<std::string> PFSStyleParser::packagePathForReference(std::string_view reference, std::string_view sourcePath) {
    if (reference.empty() || reference[0] == '#' || hasScheme(reference) || climbsOut(reference, sourcePath)) return std::nullopt;
    std::string path = PFXCommon::absolutePathWithUrl_relativeToFile(reference, sourcePath);
    if (path.empty()) return std::nullopt;
    return path;
}

std::string PFSStyleParser::newFullUri_sourceUrl(std::string_view reference, std::string_view sourcePath) {
    if (!reference.empty() && reference[0] == '#') return "url(" + std::string(reference) + ")";
    // A refused reference becomes "url()", which keeps the form of a URL but names nothing.
    return "url(" + packagePathForReference(reference, sourcePath).value_or(std::string()) + ")";
}

bool PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache(const char* text, PFSRuleDictionary& rules,
                                                                        PFSFontDictionary& fonts,
                                                                        const PFSSheetSource& source, PFSPageCache* pageCache) {
    PFSImportState imports;
    // The outermost sheet heads the chain of sheets being parsed; the state lives for this one
    // call.
    imports.chain.push_back(source.path);
    return parseImportedCSS(text, rules, fonts, source, pageCache, imports);
}

bool PFSStyleParser::parseImportedCSS(const char* text, PFSRuleDictionary& rules, PFSFontDictionary& fonts,
                                      const PFSSheetSource& source, PFSPageCache* pageCache, PFSImportState& imports) {
    // No text counts as a complete sheet without rules.
    if (!text) return true;
    // Looking one byte past the limit tells a text that just fits from one too long, without
    // scanning the rest.
    if (strnlen(text, kMaximumSheetBytes + 1) > kMaximumSheetBytes) {
        QCMessageContext::reportWarning(QCCommonMessages::invalidFileFormat());
        return false;
    }
    PFSParseContext context(text, source, pageCache, &imports);
    const bool complete = context.run();
    // Everything completed before an error stays; a key already present is replaced.
    for (const auto& [selector, declarations] : context.rules().entries()) rules.set(selector, declarations);
    for (const auto& [key, declarations] : context.fonts()) fonts.insert_or_assign(key, declarations);
    return complete;
}

void PFSStyleParser::mergeCSSDict_intoCSSDict(const PFSRuleDictionary& source, PFSRuleDictionary* destination) {
    if (!destination) return;
    for (const auto& [selector, declarations] : source.entries()) {
        if (PFSDeclarationsRef* stored = destination->find(*selector)) {
            // With "color:red" stored, merging "margin:0" gives both, and "color:blue" would
            // replace the red. The stored map is extended in place, so its other holders see the
            // change.
            for (const auto& [name, values] : *declarations) (**stored).insert_or_assign(name, values);
        } else {
            // A new selector shares the source's declarations, so later merges here reach the
            // source's map too.
            destination->set(selector, declarations);
        }
    }
}

void PFSStyleParser::mergeFontDict_intoFontDict(const PFSFontDictionary& source, PFSFontDictionary* destination) {
    if (!destination) return;
    for (const auto& [key, declarations] : source) {
        // Fonts follow the same rule by key: names already stored are replaced, the others kept.
        auto it = destination->find(key);
        if (it == destination->end()) {
            destination->emplace(key, declarations);
        } else {
            for (const auto& [name, values] : *declarations) it->second->insert_or_assign(name, values);
        }
    }
}

void PFSStyleParser::obRegister(OBRegistry& r) {
    r.def<PFSStyleParser, OBObject>("PFSStyleParser")
        .classMethod("newFullUri:sourceUrl:", +[](std::string reference, std::string source) { return newFullUri_sourceUrl(reference, source); })
        .factory(nullptr);
}
