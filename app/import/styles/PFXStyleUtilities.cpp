/*
 * Turns parsed CSS pairs and raw attribute strings into colours, point lengths, angles, fractions
 * and typed strings. The array methods choose a pair and hand it to the pair methods, which switch
 * on its kind and read its text through doubleValue or integerValue, so text without a number
 * comes out as 0. Colours come from a palette name, function arguments, rgba text or hex digits. A
 * percentage length also needs the block width held by the reader state. The only mutable state
 * shared between calls is a small locked colour cache.
 */
#include "app/import/styles/PFXStyleUtilities.h"

#include "app/import/css/OBString+CSSAdditions.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXColorPaletteEntry.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <list>
#include <mutex>
#include <utility>

OB_REGISTERS(PFXStyleUtilities);

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string_view trimmed(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

bool endsWith(std::string_view text, char c) { return !text.empty() && text.back() == c; }

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

// The fallback string is static so that the returned reference stays valid for a pair without
// text, which then reads as "" or 0.
const std::string& stringOf(const PFSPair& pair) {
    static const std::string empty;
    const std::string* text = pair.stringValue();
    return text ? *text : empty;
}

// The last few colours asked for by their exact text, shared by every reading thread.
class ColorCache {
public:
    Ref<RVUColor> find(std::string_view key) {
        std::lock_guard hold(_lock);
        auto it = std::find_if(_items.begin(), _items.end(), [&](const auto& item) { return item.first == key; });
        if (it == _items.end()) return nullptr;
        // A hit moves to the front without copying the item, which keeps the list ordered from
        // latest to earliest use.
        _items.splice(_items.begin(), _items, it);
        return _items.front().second;
    }
    void store(std::string_view key, Ref<RVUColor> color) {
        std::lock_guard hold(_lock);
        _items.emplace_front(std::string(key), std::move(color));
        // The back holds the colour unused for longest, so that one goes when an eleventh entry
        // comes in.
        if (_items.size() > PFXStyleUtilities::kColorCacheCapacity) _items.pop_back();
    }

private:
    std::mutex _lock;
    std::list<std::pair<std::string, Ref<RVUColor>>> _items;
};

ColorCache& colorCache() {
    static ColorCache* cache = new ColorCache();  // kept for the process, as the palette is
    return *cache;
}

// Null for a name the palette lacks, which lets callers try another reading. Palette colours are
// opaque.
Ref<RVUColor> paletteColor(std::string_view name) {
    PFXColorPaletteEntry* entry = PFXColorPaletteEntry::entryForColor(name);
    return entry ? RVUColor::colorWithRed_green_blue_alpha(entry->red(), entry->green(), entry->blue(), 1) : nullptr;
}

// The caller must have checked the "rgba(" prefix, since the cut starts at its fifth character.
// For "rgba(255, 0, 0, 0.5)", 20 characters long, 14 are kept: "255, 0, 0, 0.5".
Ref<RVUColor> rgbaStringColor(std::string_view text) {
    std::string_view inside = trimmed(text.substr(5, text.size() > 5 ? text.size() - 6 : 0));
    // Components that are not given stay 0, alpha included.
    double components[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && !inside.empty(); ++i) {
        const size_t comma = inside.find(',');
        std::string_view part = trimmed(inside.substr(0, comma));
        // The fourth component is a plain number. The others are a share of 100 with a percent
        // sign, or else whole numbers of 255, so "100%" and "255" both give 1.
        components[i] = i == 3               ? PFXStyleUtilities::doubleValue(part)
                        : endsWith(part, '%') ? PFXStyleUtilities::doubleValue(part) / 100
                                              : double(PFXStyleUtilities::integerValue(part)) / 255;
        inside = comma == std::string_view::npos ? std::string_view() : inside.substr(comma + 1);
    }
    return RVUColor::colorWithRed_green_blue_alpha(components[0], components[1], components[2], components[3]);
}

// Takes digits with or without "#". Three digits are doubled by the factor 17, so "f80" gives 255,
// 136, 0. Any other length is read as pairs: missing digits count as 0 ("f8" gives 248, 0, 0) and
// those after the sixth are ignored.
Ref<RVUColor> hexStringColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    auto digit = [&](size_t i) { return i < text.size() ? PFXStyleUtilities::xmlChar2HexDigit(text[i]) : 0; };
    double rgb[3];
    for (size_t c = 0; c < 3; ++c)
        rgb[c] = text.size() == 3 ? double(digit(c) * 17) : double(digit(2 * c) * 16 + digit(2 * c + 1));
    return RVUColor::colorWithRed_green_blue_alpha(rgb[0] / 255, rgb[1] / 255, rgb[2] / 255, 1);
}

// Measured in pixels, as the length methods use it. 0 means the width is unknown because the
// state, its current entry or its media state is missing.
double blockWidthOf(const PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    return media ? media->blockWidth() : 0;
}

}  // namespace

double PFXStyleUtilities::doubleValue(std::string_view text) {
    // strtod needs a terminated string, which a view does not promise. Reading stops at the first
    // character that is not part of the number, so "50%" gives 50.
    const std::string copy(text);
    return finiteOrZero(std::strtod(copy.c_str(), nullptr));
}

int64_t PFXStyleUtilities::integerValue(std::string_view text) {
    const std::string copy(text);
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would turn
    // a good value into 0.
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : int64_t(value);
}

// The first pair that converts wins, and null pairs are passed over. An unknown function converts
// to black, so it ends the search too.
Ref<RVUColor> PFXStyleUtilities::colorInArray(const PFSValueListRef& values) {
    if (!values) return nullptr;
    for (const Ref<PFSPair>& pair : *values)
        if (Ref<RVUColor> color = pair ? htmlPairToColor(*pair) : nullptr) return color;
    return nullptr;
}

// Gives a share of 1 without clamping: 100 percent is 1 and the number 128 is about 0.502. Other
// kinds count as 0.
double PFXStyleUtilities::colorComponentFromPair(const PFSPair& pair) {
    if (pair.type() == kPercentage) return doubleValue(stringOf(pair)) / 100;
    if (pair.type() == kNumber) return double(integerValue(stringOf(pair))) / 255;
    return 0;
}

Ref<RVUColor> PFXStyleUtilities::htmlPairToColor(const PFSPair& pair) {
    switch (pair.type()) {
        case kIdent: return paletteColor(trimmed(stringOf(pair)));
        case kHash: return htmlStringToColor(trimmed(stringOf(pair)));
        case kFunction: {
            const OBValue& value = pair.value();
            // A function pair carries a two-element array with the name first, and that name
            // includes its opening parenthesis.
            const std::string* name = value.isArray() && value.array().size() == 2 && value.array()[0].isString()
                                          ? &value.array()[0].string()
                                          : nullptr;
            if (!name || (*name != "rgb(" && *name != "rgba(")) return RVUColor::blackColor();
            const PFSValueList arguments = pair.functionArguments();
            double rgb[3] = {0, 0, 0};
            // The separators are arguments too, so red, green and blue stand at 0, 2 and 4 and at
            // least five entries are needed; with fewer the colour stays black. Alpha stands at 6
            // and is 1 when absent.
            if (arguments.size() > 4)
                for (size_t i = 0; i < 3; ++i) rgb[i] = arguments[2 * i] ? colorComponentFromPair(*arguments[2 * i]) : 0;
            const double alpha = *name == "rgba(" && arguments.size() > 6 && arguments[6] ? doubleValue(stringOf(*arguments[6])) : 1;
            return RVUColor::colorWithRed_green_blue_alpha(rgb[0], rgb[1], rgb[2], alpha);
        }
        default: return nullptr;
    }
}

// Tries the cache, the palette, the "rgba(" form and finally hex digits. The hex reader accepts
// anything, so an unknown word still gives a colour here, while the same word as an identifier
// pair gives null. Empty text is never stored.
Ref<RVUColor> PFXStyleUtilities::htmlStringToColor(std::string_view text) {
    if (Ref<RVUColor> cached = colorCache().find(text)) return cached;
    if (text.empty()) return nullptr;
    Ref<RVUColor> color = paletteColor(text);
    if (text.substr(0, 5) == "rgba(") color = rgbaStringColor(text);
    if (!color) color = hexStringColor(text);
    colorCache().store(text, color);
    return color;
}

// A character that is no hex digit counts as 0, which hexStringColor relies on for odd text.
int PFXStyleUtilities::xmlChar2HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Physical units go through pixels at 132 to the inch: 2.54 cm is 132 pixels, hence 72 points. A
// bare number is taken as points, and a kind without a case as pixels. A percentage is a share of
// the block width: 50 percent of 264 pixels is 132 pixels, or 72 points.
double PFXStyleUtilities::pointLengthInPair_readerState(const PFSPair& pair, const PFXHtmlReaderState* state) {
    if (!pair.stringValue()) return 0;
    const double v = doubleValue(stringOf(pair));
    const double k = kPointsPerPixel;
    switch (pair.type()) {
        case kCM: return v * 132 / 2.54 * k;
        case kMM: return v * 132 / 25.4 * k;
        case kIN: return v * 132 * k;
        case kPT:
        case kNumber: return v / k * k;
        case kPC: return v * 12 / k * k;
        case kPercentage: return finiteOrZero(v / 100 * blockWidthOf(state) * k);
        default: return v * k;
    }
}

// The last value of the list decides; a missing or empty list gives 0.
double PFXStyleUtilities::pointLengthInArray_readerState(const PFSValueListRef& values, const PFXHtmlReaderState* state) {
    return values && !values->empty() && values->back() ? pointLengthInPair_readerState(*values->back(), state) : 0;
}

// No unit is looked at, so "12px" gives 12.
double PFXStyleUtilities::pointLengthInString_readerState(std::string_view text, const PFXHtmlReaderState*) {
    return doubleValue(text);
}

// A full turn is 400 grads, so 100 grads are 90 degrees. A number without an angle unit gives 0.
double PFXStyleUtilities::angleInDegreesInPair_readerState(const PFSPair& pair, const PFXHtmlReaderState*) {
    const double v = doubleValue(stringOf(pair));
    switch (pair.type()) {
        case kDeg: return v;
        case kRad: return v * 180 / kPi;
        case kGrad: return v * 90 / 100;
        default: return 0;
    }
}

double PFXStyleUtilities::percentageWidthInPair_readerState(const PFSPair& pair, const PFXHtmlReaderState* state) {
    if (pair.type() == kPercentage) return doubleValue(stringOf(pair)) / 100;
    const double width = blockWidthOf(state);
    // The point length goes back to pixels before the division because the block width is in
    // pixels: one inch in a 264 pixel block is 0.5.
    return width > 0 ? finiteOrZero(pointLengthInPair_readerState(pair, state) / kPointsPerPixel / width) : 0;
}

double PFXStyleUtilities::percentageWidthInArray_readerState(const PFSValueListRef& values,
                                                            const PFXHtmlReaderState* state) {
    return values && !values->empty() && values->back() ? percentageWidthInPair_readerState(*values->back(), state) : 0;
}

// Not-a-number lets the caller tell "no percentage" from "0%". The sign must be the very last
// character, so a trailing blank also gives not-a-number.
double PFXStyleUtilities::percentageStringToFraction(std::string_view text) {
    return endsWith(text, '%') ? doubleValue(text) / 100 : std::nan("");
}

double PFXStyleUtilities::percentageInPair(const PFSPair& pair) {
    return pair.type() == kPercentage ? doubleValue(stringOf(pair)) / 100 : std::nan("");
}

std::string PFXStyleUtilities::stringInPair_expectedType(const PFSPair& pair, int64_t kind) {
    if (kind != 0 && kind != pair.type()) OBException::raise(OBGenericException, "Malformed pair");
    return stringOf(pair);
}

// As a number only the exact text "1" is true. An identifier outside the four accepted words is
// false and does not raise.
bool PFXStyleUtilities::boolValueInPair(const PFSPair& pair) {
    if (pair.type() == kNumber) return stringOf(pair) == "1";
    if (pair.type() != kIdent) OBException::raise(OBGenericException, "Not a bool pair");
    std::string text = stringOf(pair);
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes past ASCII can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text == "t" || text == "true" || text == "y" || text == "yes";
}

std::string PFXStyleUtilities::uriValueInPair(const PFSPair& pair) {
    // The kind is checked first, so a pair that is no URI raises before any unwrapping.
    return stringWithURLFromCssUriValue(stringInPair_expectedType(pair, kURI));
}

int64_t PFXStyleUtilities::integerValueInPair(const PFSPair& pair) {
    return integerValue(stringInPair_expectedType(pair, kNumber));
}

void PFXStyleUtilities::obRegister(OBRegistry& r) {
    r.def<PFXStyleUtilities, OBObject>("PFXStyleUtilities")
        .factory(nullptr)
        .classMethod("percentageStringToFraction:", +[](std::string text) { return percentageStringToFraction(text); });
}
