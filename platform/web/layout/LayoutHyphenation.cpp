/*
 * Finds where words may be hyphenated, using libhyphen, and picks the character a broken line ends
 * with. pointsInWord gets the language's dictionary from patternsFor, which turns the tag into a
 * file name through patternName, then hands the lower-cased word to the library and maps its marks
 * to UTF-16 offsets. Loaded dictionaries sit in one process-wide map behind a mutex and are not
 * freed, so the pointers handed out stay valid. hyphenIn stands apart and needs only a font.
 */
#include "platform/web/layout/LayoutHyphenation.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFFont.h"
#include <hyphen.h>
#include <unicode/uchar.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

constexpr const char* kPatternFolder = "/usr/share/hyphen/";

// A language tag as the patterns' file names spell it ("en-us" → "en_US"); empty for anything
// else than letters and separators, so a document's tag never names another file.
std::string patternName(const std::string& tag) {
    if (tag.empty() || tag.size() > 16) return "";
    std::string out;
    bool region = false;
    for (char c : tag) {
        if (c == '-' || c == '_') {
            // A second separator ends the name, so "en-Latn-US" gives "en_LATN"; a leading one
            // gives an empty name.
            if (out.empty() || region) return out;
            out += '_', region = true;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            out += char(region ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
        } else {
            return "";
        }
    }
    return out;
}

// The patterns for the language, or its primary language's; none when neither is installed.
HyphenDict* patternsFor(const std::string& tag) {
    static std::mutex lock;
    static auto* loaded = new std::map<std::string, HyphenDict*>;  // kept for the process, like the patterns
    const std::lock_guard<std::mutex> guard(lock);
    std::string name = patternName(tag);
    // An unusable tag, the empty one included, gets the default language's patterns.
    if (name.empty()) name = patternName(LayoutHyphenation::kDefaultLanguage);
    // A null entry is an answer too: a language without patterns is looked for on disk only once.
    if (auto it = loaded->find(name); it != loaded->end()) return it->second;
    HyphenDict* patterns = nullptr;
    // "en_GB" tries hyph_en_GB.dic, then hyph_en.dic, and the empty candidate then ends the loop.
    // A file that does not load is passed over like an absent one.
    for (std::string candidate = name; !patterns && !candidate.empty();) {
        const std::string path = kPatternFolder + std::string("hyph_") + candidate + ".dic";
        if (access(path.c_str(), R_OK) == 0) patterns = hnj_hyphen_load(path.c_str());
        const size_t cut = candidate.find('_');
        candidate = cut == std::string::npos ? "" : candidate.substr(0, cut);
    }
    (*loaded)[name] = patterns;
    return patterns;
}

}  // namespace

std::vector<size_t> LayoutHyphenation::pointsInWord(std::u16string_view word, const std::string& language) {
    std::vector<size_t> points;
    if (word.size() < 4 || word.size() > kMaximumWordLength) return points;
    HyphenDict* patterns = patternsFor(language);
    if (!patterns) return points;
    // The patterns are lower-case UTF-8: each byte's unit offset is kept to map the points back.
    std::string bytes;
    std::vector<size_t> unitOf;
    for (size_t i = 0; i < word.size(); ++i) {
        const size_t length = (i + 1 < word.size() && U16_IS_LEAD(word[i]) && U16_IS_TRAIL(word[i + 1])) ? 2 : 1;
        std::u16string lower(word.substr(i, length));
        // The simple case mapping turns one unit into one, so offsets counted here hold in the
        // original word.
        if (length == 1) lower[0] = char16_t(u_tolower(lower[0]));
        const std::string utf8 = obUTF8String(lower);
        bytes += utf8;
        // Each byte gets the offset just past its character: in "hyphenation" the y, byte 1, gets
        // 2.
        unitOf.insert(unitOf.end(), utf8.size(), i + length);
        i += length - 1;
    }
    std::vector<char> hyphens(bytes.size() + 5, 0);
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    if (hnj_hyphen_hyphenate2(patterns, bytes.c_str(), int(bytes.size()), hyphens.data(), nullptr, &rep, &pos, &cut) == 0) {
        // An odd mark allows a break after its byte: in "hyphenation", marks on bytes 1 and 5 give
        // the points 2 and 6. The last byte is left out, since a break there would be the word's
        // end.
        for (size_t b = 0; b + 1 < bytes.size(); ++b)
            if ((hyphens[b] & 1) && (b + 1 == bytes.size() || unitOf[b] != unitOf[b + 1])) points.push_back(unitOf[b]);
    }
    // The library allocates these three and leaves them to the caller to free; the points do not
    // use them.
    if (rep) {
        for (size_t i = 0; i < bytes.size(); ++i) free(rep[i]);
        free(rep);
    }
    free(pos);
    free(cut);
    return points;
}


std::u16string LayoutHyphenation::hyphenIn(const GFFont& font) {
    const std::u16string hyphen = u"\u2010";
    const auto shaped = font.engine().shape(font, hyphen, 0, int64_t(hyphen.size()), false);
    // Shaping may answer with a glyph from another font, so a single, non-missing glyph must also
    // come from this one.
    const bool own = shaped.size() == 1 && shaped[0].glyphs.size() == 1 && !(shaped[0].glyphs[0] & GFMissingGlyphFlag) &&
                     shaped[0].font && shaped[0].font->isEqual(&font);
    return own ? hyphen : u"-";
}
