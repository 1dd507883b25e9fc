/*
 * Turns @font-face rules into a list of faces and picks one when a font is asked for. The make
 * step does all the CSS parsing once, keeping for each face a folded family name, a numeric
 * weight, a slant flag and its sources in the order written. Lookup folds the requested family in
 * the same way, so the two compare as plain strings, then asks the chosen face's sources for a
 * font at the given size.
 */
#include "platform/web/layout/LayoutFontFaces.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFFont.h"
#include "platform/web/layout/LayoutBookFonts.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/CSSTokenizer.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/css/DOMCSSStyleSheet.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include <cstdlib>

namespace {

// A family name as the tokenizer reads it: a string, or identifiers joined by single blanks, with
// their escapes decoded ("Folians_DejaVu\20 Sans" is "Folians_DejaVu Sans"), compared without case.
std::string unquoted(std::string s) {
    // Text that isn't just a name falls back to its raw form, trimmed of blanks and of one
    // matching pair of quotes. A comma is enough for that, so a list such as "A, B" stays one
    // string and isn't split.
    std::string name;
    bool plain = true;
    for (const CSSToken& t : CSSTokenizer::tokenize(CSSTokenizer::preprocess(s))) {
        if (t.type == CSSTokenType::Whitespace || t.type == CSSTokenType::EndOfFile) continue;
        if (t.type == CSSTokenType::String && name.empty()) name = t.value;
        else if (t.type == CSSTokenType::Ident) name += (name.empty() ? "" : " ") + t.value;
        else plain = false;
    }
    if (!plain || name.empty()) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        while (!s.empty() && s.front() == ' ') s.erase(0, 1);
        if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
        name = s;
    }
    return CSSShorthands::asciiLowercase(name);
}

int weightOf(const std::string& v) {
    if (v == "bold" || v == "bolder") return 700;
    // Numbers outside 100 to 1000 count as 400, which bounds the distances computed in fontFor.
    const int n = obIntValue(v);
    return n >= 100 && n <= 1000 ? n : 400;
}

}  // namespace

std::unique_ptr<LayoutFontFaces> LayoutFontFaces::make(const std::vector<DOMCSSRule*>& rules, const Ref<OBURL>& baseURL,
                                                        LayoutBookFonts* bookFonts) {
    // The constructor is private, so std::make_unique couldn't call it.
    std::unique_ptr<LayoutFontFaces> faces(new LayoutFontFaces());
    faces->_bookFonts = std::move(bookFonts);
    for (DOMCSSRule* rule : rules) {
        if (rule->ruleType() != DOMCSSRuleType::FontFace || !rule->style()) continue;
        const DOMCSSStyleDeclaration* d = rule->style();
        Face face{unquoted(d->getPropertyValue("font-family")), weightOf(d->getPropertyValue("font-weight")),
                  d->getPropertyValue("font-style") == "italic" || d->getPropertyValue("font-style") == "oblique", {}};
        DOMCSSStyleSheet* sheet = rule->parentStyleSheet();
        Ref<OBURL> base = sheet && !sheet->href().empty() ? OBURL::URLWithString_relativeToURL(sheet->href(), baseURL) : baseURL;
        const auto tokens = CSSTokenizer::tokenize(CSSTokenizer::preprocess(d->getPropertyValue("src")));
        for (size_t i = 0; i < tokens.size(); ++i) {
            // An unquoted url(a.ttf) arrives as one URL token, but url("a.ttf") as a function
            // token with the string after it. The inner loops move the shared index to the closing
            // parenthesis, so arguments aren't read twice. Other functions match neither branch,
            // so the string in format("woff") adds no source.
            const bool urlFunction = tokens[i].type == CSSTokenType::Function && CSSShorthands::asciiLowercase(tokens[i].value) == "url";
            if (tokens[i].type == CSSTokenType::URL || urlFunction) {
                std::string text = tokens[i].value;
                if (urlFunction)
                    for (++i; i < tokens.size() && tokens[i].type != CSSTokenType::RightParen; ++i)
                        if (tokens[i].type == CSSTokenType::String) text = tokens[i].value;
                if (Ref<OBURL> url = OBURL::URLWithString_relativeToURL(text, base)) face.sources.emplace_back(true, url->absoluteString());
            } else if (tokens[i].type == CSSTokenType::Function && CSSShorthands::asciiLowercase(tokens[i].value) == "local") {
                std::string name;
                for (++i; i < tokens.size() && tokens[i].type != CSSTokenType::RightParen; ++i) {
                    if (tokens[i].type == CSSTokenType::String) name = tokens[i].value;
                    else if (tokens[i].type == CSSTokenType::Ident) name += (name.empty() ? "" : " ") + tokens[i].value;
                }
                if (!name.empty()) face.sources.emplace_back(false, name);
            }
        }
        // A face with a family but no sources is still kept, and can be chosen in fontFor.
        if (!face.family.empty()) faces->_faces.push_back(std::move(face));
    }
    return faces;
}

Ref<GFFont> LayoutFontFaces::fontFor(const std::string& family, double size, bool bold, bool italic) const {
    const std::string wanted = unquoted(family);
    const Face* best = nullptr;
    // Weights differ by at most 600, so the 10000 for a wrong slant always outweighs them. For
    // bold upright, an upright 400 scores 300 and beats an italic 700 at 10000. On a tie the
    // earlier rule stays.
    auto distance = [&](const Face& f) { return (f.italic != italic ? 10000 : 0) + std::abs(f.weight - (bold ? 700 : 400)); };
    for (const auto& f : _faces)
        if (f.family == wanted && (!best || distance(f) < distance(*best))) best = &f;
    if (!best) return nullptr;
    // Only the best face is tried: if its sources all fail, the next nearest face isn't consulted.
    for (const auto& [isURL, value] : best->sources) {
        Ref<GFFont> font = !isURL ? GFFont::makeWithName(value, size) : _bookFonts ? _bookFonts->fontAt(value, size) : nullptr;
        if (font) return font;
    }
    return nullptr;
}

