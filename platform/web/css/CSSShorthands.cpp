/*
 * Turns one declaration into the longhands it sets, as name and value pairs. expand() first
 * resolves aliases, then picks a rule by name: the four-sided box table, borders, font or
 * list-style; any other name passes through as a single pair. Those rules share splitWords(),
 * which cuts a value at white space without breaking strings or functions. Parts a border, font or
 * list-style value leaves out are filled with their initial values, so a shorthand also resets
 * what it does not mention.
 */
#include "platform/web/css/CSSShorthands.h"
#include <array>
#include <map>

namespace {

// The order in which CSS lists sides; expand() relies on it when it assigns the four values by
// position.
const std::array<const char*, 4> kSides = {"top", "right", "bottom", "left"};

// Builds names in side order: "border-" and "-width" give border-top-width, border-right-width and
// so on.
std::vector<std::string> sided(const std::string& prefix, const std::string& suffix) {
    std::vector<std::string> out;
    for (const char* side : kSides) out.push_back(prefix + side + suffix);
    return out;
}

const std::map<std::string, std::vector<std::string>>& boxShorthands() {
    static const auto* table = new std::map<std::string, std::vector<std::string>>{
        {"margin", sided("margin-", "")},
        {"padding", sided("padding-", "")},
        {"border-width", sided("border-", "-width")},
        {"border-style", sided("border-", "-style")},
        {"border-color", sided("border-", "-color")},
    };
    return *table;
}

bool isBorderStyle(const std::string& w) {
    static const char* styles[] = {"none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset", "outset"};
    for (const char* s : styles)
        if (w == s) return true;
    return false;
}

// Looks at the first character alone, so "1px" and ".5em" count as widths without their units
// being checked.
bool isWidth(const std::string& w) {
    return w == "thin" || w == "medium" || w == "thick" || (!w.empty() && (isdigit((unsigned char)w[0]) || w[0] == '.'));
}

// "1px solid red" as width, style and colour, each optional.
std::vector<std::pair<std::string, std::string>> border(const std::vector<std::string>& sides, const std::string& value) {
    // Words may come in any order and each is sorted by its look; what is neither style nor width
    // is taken as the colour. "solid" alone gives medium, solid, currentcolor.
    std::string width = "medium", style = "none", color = "currentcolor";
    for (const auto& w : CSSShorthands::splitWords(value)) {
        if (isBorderStyle(w)) style = w;
        else if (isWidth(w)) width = w;
        else color = w;
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& side : sides) {
        out.emplace_back("border-" + side + "-width", width);
        out.emplace_back("border-" + side + "-style", style);
        out.emplace_back("border-" + side + "-color", color);
    }
    return out;
}

// "square inside", "none": type, position and image, each optional.
std::vector<std::pair<std::string, std::string>> listStyle(const std::string& value) {
    std::string type = "disc", position = "outside", image = "none";
    // "none" can mean the type or the image, so the decision waits until all words are read:
    // "none" alone clears both, while "square none" keeps the square and has no image.
    bool sawNone = false;
    for (const auto& w : CSSShorthands::splitWords(value)) {
        if (w == "inside" || w == "outside") position = w;
        else if (w.rfind("url(", 0) == 0) image = w;
        else if (w == "none") sawNone = true;
        else type = w;
    }
    if (sawNone && type == "disc") type = "none";
    return {{"list-style-type", type}, {"list-style-position", position}, {"list-style-image", image}};
}

bool isFontStyleWord(const std::string& w) {
    return w == "normal" || w == "italic" || w == "oblique" || w == "bold" || w == "bolder" || w == "lighter" ||
           w == "small-caps" || (w.size() == 3 && isdigit((unsigned char)w[0]) && w.substr(1) == "00");
}

// "italic bold 12px/20px Serif": style and weight words, size[/line-height], families.
std::vector<std::pair<std::string, std::string>> font(const std::string& value) {
    std::string style = "normal", weight = "normal", size, lineHeight = "normal";
    auto words = CSSShorthands::splitWords(value);
    size_t i = 0;
    // Style and weight words must come first; the first word that is not one of them is taken as
    // the size.
    for (; i < words.size() && isFontStyleWord(words[i]); ++i) {
        const auto& w = words[i];
        if (w == "italic" || w == "oblique") style = w;
        else if (w != "normal" && w != "small-caps") weight = w;
    }
    // An empty result tells the caller that the value does not fit: here there is no size, below
    // no family.
    if (i >= words.size()) return {};
    size = words[i++];
    // The line height may be joined to the size ("12px/20px"), start the next word ("12px /20px")
    // or stand apart ("12px / 20px").
    if (auto slash = size.find('/'); slash != std::string::npos) {
        lineHeight = size.substr(slash + 1);
        size = size.substr(0, slash);
    } else if (i < words.size() && words[i][0] == '/') {
        lineHeight = words[i].size() > 1 ? words[i].substr(1) : (++i < words.size() ? words[i] : "normal");
        ++i;
    }
    std::string family;
    // Family names are put back together with single spaces; quoted names were kept whole by
    // splitWords().
    for (; i < words.size(); ++i) family += (family.empty() ? "" : " ") + words[i];
    if (family.empty() || lineHeight.empty()) return {};
    return {{"font-style", style}, {"font-weight", weight}, {"font-size", size}, {"line-height", lineHeight},
            {"font-family", family}};
}

}  // namespace

// Bytes outside A to Z stay as they are, so UTF-8 text passes through intact.
std::string CSSShorthands::asciiLowercase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

// "1px rgb(1, 2, 3)" gives two words, as white space within parentheses does not split. Inside
// quotes parentheses are not counted either. Words are never empty, which lets callers read their
// first character.
std::vector<std::string> CSSShorthands::splitWords(const std::string& value) {
    std::vector<std::string> out;
    std::string word;
    int depth = 0;
    char quote = 0;
    for (char c : value) {
        if (quote) {
            word += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') quote = c;
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        if (depth == 0 && (c == ' ' || c == '\t' || c == '\n')) {
            if (!word.empty()) out.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // word.
            word.clear();
            continue;
        }
        word += c;
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

// Resolves in one step and matches lower-case names; a name that is no alias comes back unchanged.
std::string CSSShorthands::canonicalName(const std::string& name) {
    if (name == "writing-mode" || name == "-epub-writing-mode") return "-webkit-writing-mode";
    if (name == "-epub-text-combine" || name == "text-combine-upright") return "-webkit-text-combine";
    if (name == "column-width") return "-webkit-column-width";
    // Column breaks stay apart from page breaks: pagination that behaves like columns keeps only them.
    if (name == "break-before") return "page-break-before";
    if (name == "break-after") return "page-break-after";
    if (name == "break-inside") return "page-break-inside";
    if (name == "-epub-hyphens" || name == "-webkit-hyphens") return "hyphens";
    if (name == "-webkit-text-orientation" || name == "-epub-text-orientation") return "text-orientation";
    if (name == "word-wrap") return "overflow-wrap";
    return name;
}

std::vector<std::string> CSSShorthands::longhandsOf(const std::string& name) {
    if (auto it = boxShorthands().find(name); it != boxShorthands().end()) return it->second;
    return {};
}

std::vector<std::pair<std::string, std::string>> CSSShorthands::expand(const std::string& rawName, const std::string& value) {
    const std::string name = canonicalName(rawName);
    if (auto it = boxShorthands().find(name); it != boxShorthands().end()) {
        auto w = splitWords(value);
        if (w.empty() || w.size() > 4) return {};
        // Missing sides copy their opposite, or the top: "1px 2px 3px" gives top 1px, right 2px,
        // bottom 3px and left 2px.
        const std::string top = w[0], right = w.size() > 1 ? w[1] : top, bottom = w.size() > 2 ? w[2] : top,
                          left = w.size() > 3 ? w[3] : right;
        return {{it->second[0], top}, {it->second[1], right}, {it->second[2], bottom}, {it->second[3], left}};
    }
    if (name == "border") return border({"top", "right", "bottom", "left"}, value);
    // The whole name must match, so border-top is expanded while border-top-width falls through as
    // a longhand.
    for (const char* side : kSides)
        if (name == std::string("border-") + side) return border({side}, value);
    if (name == "font") return font(value);
    if (name == "list-style") return listStyle(value);
    return {{name, value}};
}

