/*
 * Turns the texts of a computed style into the typed values that painting reads. The constructor
 * drives it: the text colour is set first, because the border, background and decoration colours
 * resolve currentcolor against it. readBackground then applies the shorthand word by word through
 * readBackgroundWord and the longhands after it, so a later value overwrites an earlier one. The
 * number, length and colour parsers give no value for text they cannot read, and the field then
 * keeps what it held or takes the text colour.
 */
#include "platform/web/paint/WebPaintStyle.h"
#include "platform/web/css/CSSShorthands.h"
#include <cmath>
#include <cstdlib>

namespace {

// The order must match borderColor, since one index serves both: side 0 builds "border-top-color"
// and fills borderColor[0].
const char* const kSides[4] = {"top", "right", "bottom", "left"};

std::optional<double> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use and the rest is ignored, so "8px" gives 8.
    // A text with no leading number is refused, and so is "1e999", which overflows to infinity.
    if (end == text.c_str() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "12px", "50%", "0": a position or size component; none for anything else.
std::optional<WebPaintLength> length(const std::string& word) {
    // resolve() would return 0 for this, so isAuto has to be tested before the value is used.
    if (word == "auto") return WebPaintLength{0, false, true};
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || !std::isfinite(v)) return std::nullopt;
    // What strtod left unread is the unit: "12px" leaves "px", "50%" leaves "%", "0" leaves
    // nothing and counts as px. "2em" gives no length.
    const std::string unit = end;
    if (unit == "%") return WebPaintLength{v, true};
    if (unit == "px" || unit.empty()) return WebPaintLength{v};
    return std::nullopt;
}

// A url("…") word's address; empty for anything else.
std::string urlOf(const std::string& word) {
    // "url()" is the shortest word that passes, at 5 characters, so size() - 5 below cannot wrap
    // around.
    if (word.size() < 5 || CSSShorthands::asciiLowercase(word.substr(0, 4)) != "url(" || word.back() != ')') return {};
    std::string inside = word.substr(4, word.size() - 5);
    while (!inside.empty() && inside.front() == ' ') inside.erase(inside.begin());
    while (!inside.empty() && inside.back() == ' ') inside.pop_back();
    if (inside.size() >= 2 && (inside.front() == '"' || inside.front() == '\'') && inside.back() == inside.front())
        inside = inside.substr(1, inside.size() - 2);
    return inside;
}

}  // namespace

std::optional<WebPaintColor> WebPaintStyle::color(const std::string& text, const WebPaintColor& current) {
    const std::string lower = CSSShorthands::asciiLowercase(text);
    // Empty text yields the current colour, not none. A caller that must leave a field alone when
    // the property is unset has to test for emptiness itself.
    if (lower.empty() || lower == "currentcolor" || lower == "inherit") return current;
    const CSSColor c = CSSColor::parse(lower);
    if (!c.valid) return std::nullopt;
    return WebPaintColor::of(c);
}

WebPaintStyle::WebPaintStyle(const ComputedStyle& style) : textColor(WebPaintColor::of(style.text().color)) {
    readBackground(style);
    for (int side = 0; side < 4; ++side)
        borderColor[side] = color(style.value(std::string("border-") + kSides[side] + "-color"), textColor).value_or(textColor);
    const auto radius = CSSShorthands::splitWords(style.value("border-radius"));
    // The first word sets the one radius: "8px 4px" gives 8. A negative radius becomes 0.
    if (auto r = radius.empty() ? std::nullopt : number(radius.front())) borderRadius = std::max(0.0, *r);
    std::string line = style.value("text-decoration-line");
    // The shorthand is read only when the longhand is empty.
    if (line.empty()) line = style.value("text-decoration");
    for (const auto& word : CSSShorthands::splitWords(CSSShorthands::asciiLowercase(line))) {
        // Line words combine as bits: "underline overline" gives 1 | 2 = 3.
        if (word == "underline") decorations |= WebPaintUnderline;
        else if (word == "overline") decorations |= WebPaintOverline;
        else if (word == "line-through") decorations |= WebPaintLineThrough;
        else if (auto c = color(word, textColor); c && word != "none") decorationColor = *c;
    }
    // A default WebPaintColor has alpha 0, which here means that no word named a colour.
    if (decorationColor.a == 0) decorationColor = textColor;
    // color() turns empty text into the text colour, so without the second test an unset property
    // would overwrite the colour found above.
    if (auto c = color(style.value("text-decoration-color"), textColor); c && !style.value("text-decoration-color").empty())
        decorationColor = *c;
    if (auto o = number(style.value("opacity"))) opacity = std::clamp(*o, 0.0, 1.0);
    // "auto" is no number and leaves zIndex unset. The bound keeps the value well inside int64_t,
    // where the conversion is defined.
    if (auto z = number(style.value("z-index")); z && std::abs(*z) < 1e15) zIndex = int64_t(*z);
}

// positionIndex counts the lengths and "center" words seen so far: the first goes to x, a later
// one to y, so "10px 20px" gives x 10 and y 20. The caller owns the count and must keep it between
// words.
void WebPaintStyle::readBackgroundWord(const std::string& word, int& positionIndex) {
    WebPaintBackground& b = background;
    if (word == "repeat") b.repeatX = b.repeatY = true;
    else if (word == "no-repeat") b.repeatX = b.repeatY = false;
    else if (word == "repeat-x") b.repeatX = true, b.repeatY = false;
    else if (word == "repeat-y") b.repeatX = false, b.repeatY = true;
    else if (word == "none") b.imageURL.clear();
    else if (!urlOf(word).empty()) b.imageURL = urlOf(word);
    else if (word == "left" || word == "right") b.positionX = {word == "left" ? 0.0 : 100.0, true};
    else if (word == "top" || word == "bottom") b.positionY = {word == "top" ? 0.0 : 100.0, true};
    else if (word == "center") (positionIndex++ == 0 ? b.positionX : b.positionY) = {50, true};
    else if (auto l = length(word); l && !l->isAuto) (positionIndex++ == 0 ? b.positionX : b.positionY) = *l;
    else if (auto c = color(word, textColor); c && word != "currentcolor") b.color = *c;
}

void WebPaintStyle::readBackground(const ComputedStyle& style) {
    int positionIndex = 0;
    // The shorthand first, then any longhand given beside it.
    for (const auto& word : CSSShorthands::splitWords(CSSShorthands::asciiLowercase(style.value("background")))) {
        // An address may hold slashes itself, so url(a/b.png) is still read.
        if (word.find('/') != std::string::npos && urlOf(word).empty()) continue;  // position/size pairs: position only
        readBackgroundWord(word, positionIndex);
    }
    if (auto c = color(style.value("background-color"), textColor); c && !style.value("background-color").empty()) background.color = *c;
    if (const std::string image = style.value("background-image"); !image.empty()) background.imageURL = urlOf(image);
    if (const std::string repeat = CSSShorthands::asciiLowercase(style.value("background-repeat")); !repeat.empty())
        readBackgroundWord(repeat, positionIndex);
    // The shorthand may have advanced the count; the longhand's first length must be x again.
    positionIndex = 0;
    for (const auto& word : CSSShorthands::splitWords(CSSShorthands::asciiLowercase(style.value("background-position"))))
        readBackgroundWord(word, positionIndex);
    const auto size = CSSShorthands::splitWords(CSSShorthands::asciiLowercase(style.value("background-size")));
    if (size.size() == 1 && (size[0] == "cover" || size[0] == "contain"))
        background.size = size[0] == "cover" ? WebPaintBackground::Size::Cover : WebPaintBackground::Size::Contain;
    else if (!size.empty() && length(size[0])) {
        // "50% auto" gives a width of 50% and an auto height; a single "100px" leaves the height
        // at its auto default.
        background.size = WebPaintBackground::Size::Lengths;
        background.width = *length(size[0]);
        if (size.size() > 1 && length(size[1])) background.height = *length(size[1]);
    }
}
