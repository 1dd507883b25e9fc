/*
 * Turns an HTML element into an engine character style by filling a property map keyed by number.
 * map_stackEntry first asks the document for an answer kept under the element's selector key; on a
 * miss, mapCharacterPropertiesFrom_to fills a map, a numbered style is made if the map is not
 * empty, and the answer is recorded. A value already in the map beats a later one, so CSS goes in
 * first, then element defaults, then the parent's run style. Parents have to be mapped before
 * their children, because the parent's style is read from its media state.
 */
#include "app/import/styles/PFXCharacterStyle.h"

#include "app/import/css/PFSConstants.h"
#include "app/import/css/PFSUtilities.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXFont.h"
#include "app/import/styles/PFXHtmlStyle.h"
#include "app/import/styles/PFXStyleCacheKey.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string_view>

OB_REGISTERS(PFXCharacterStyle);

namespace {

// Keys of the property map. The tests read styles by these same raw numbers, so a change here has
// to be made there too. The font name key is kept in PFXFont.
enum : int32_t {
    kFontSize = 17, kFontColor = 18, kBold = 19, kItalic = 20, kCapitalization = 21, kUnderline = 22,
    kUnderlineColor = 24, kStrikethrough = 26, kStrikethroughWidth = 27, kStrikethroughColor = 28, kOutlineWidth = 31,
    kOutlineColor = 32, kBaselineShift = 33, kTracking = 35, kSuperscript = 36, kCharacterFill = 37, kLanguage = 39,
    kShadow = 40, kRole = 47,
};
// The float 1.2 widened to double, so it is slightly more than 1.2; sizes scaled by it are cut
// back to float before they are stored.
constexpr double kBigFactor = double(1.2f);
constexpr double kPi = 3.14159265358979323846;

// Null for a null set, an absent property and an empty list alike. A non-null answer therefore has
// at least one value, which is what last() and the loops below rely on.
const PFSValueListRef* property(const PFSPropertySet* set, const char* name) {
    const PFSValueListRef* values = set ? set->valueForProperty(name) : nullptr;
    return values && *values && !(*values)->empty() ? values : nullptr;
}

// Takes a pointer that property() returned non-null: back() on an empty list would be undefined.
// When several values are given, the last one counts.
const PFSPair& last(const PFSValueListRef* values) { return *(*values)->back(); }

// A pair without a string reads as empty text, so the keyword comparisons simply fail. The view
// points into the pair's own string and must not outlive it.
std::string_view stringOf(const PFSPair& pair) { return pair.stringValue() ? std::string_view(*pair.stringValue()) : ""; }

// Conversions report failure as kNoValue; infinity and NaN are turned away as well, so neither
// gets into the map.
bool isValid(double v) { return v != PFSUtilities::kNoValue && std::isfinite(v); }

// "double" and "triple" are a double line; any other value a single one.
int64_t lineType(const PFSValueListRef* values) {
    // The identifier is null when the last value is something else, such as a number; that counts
    // as a single line.
    const std::string* ident = PFSUtilities::identValueOrNilFromPair(last(values));
    return ident && (*ident == "double" || *ident == "triple") ? 2 : 1;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (name == n) return true;
    return false;
}

// Writes the line switches first and refines them afterwards. The two flags remember what this
// declaration itself turned on, since a line type alone must not draw a line.
void mapDecorations(const PFSPropertySet* set, RVSPropertyMap* map, const PFXHtmlReaderState* state) {
    bool strike = false, underline = false;
    // Values are applied in list order and overwrite each other: "underline none" writes 1 and
    // then 0, while "underline line-through" sets both switches.
    if (const PFSValueListRef* values = property(set, "text-decoration"))
        for (const Ref<PFSPair>& value : **values) {
            const std::string_view text = stringOf(*value);
            if (text == "line-through") map->setIntValue_forProperty(1, kStrikethrough), strike = true;
            else if (text == "underline") map->setIntValue_forProperty(1, kUnderline), underline = true;
            else if (text == "none") map->setIntValue_forProperty(0, kStrikethrough), map->setIntValue_forProperty(0, kUnderline);
        }
    // Has to follow the loop, because it replaces the plain 1 written there: underline with type
    // triple ends as 2. Without an underline in the same set the type is ignored.
    if (const PFSValueListRef* values = property(set, "-folians-underline-type"); values && underline)
        map->setIntValue_forProperty(lineType(values), kUnderline);
    // Colour does not depend on the flag: it is stored even if the underline itself comes from
    // elsewhere, such as a `u` element or the parent.
    if (const PFSValueListRef* values = property(set, "-folians-underline-color"))
        if (Ref<RVUColor> color = PFXStyleUtilities::colorInArray(*values)) map->setObject_forProperty(OBValue(color), kUnderlineColor);
    if (const PFSValueListRef* values = property(set, "-folians-strikethru-type"); values && strike)
        map->setIntValue_forProperty(lineType(values), kStrikethrough);
    if (const PFSValueListRef* values = property(set, "-folians-strikethru-width"))
        map->setFloatValue_forProperty(PFXStyleUtilities::pointLengthInArray_readerState(*values, state), kStrikethroughWidth);
    if (const PFSValueListRef* values = property(set, "-folians-strikethru-color"))
        if (Ref<RVUColor> color = PFXStyleUtilities::colorInArray(*values))
            map->setObject_forProperty(OBValue(color), kStrikethroughColor);
}

// Tracking is stored as a fraction of the font size, baseline shift in points. fontSize is the
// size the font mapping returned for this element, and relative lengths are resolved against it.
void mapSpacingAndShift(const PFSPropertySet* set, RVSPropertyMap* map, double fontSize) {
    if (const PFSValueListRef* values = property(set, "letter-spacing")) {
        const PFSPair& value = last(values);
        if (PFSUtilities::tokenRepresentsLength(value)) {
            // 2pt at a size of 16 is stored as 2 / 16 = 0.125. The quotient is checked again
            // because dividing by a tiny size can overflow to infinity.
            const double v = PFSUtilities::htmlValueToPointLength_parentFontSize(value, fontSize);
            // No tracking for a font of no size: it would be a division by 0.
            if (isValid(v) && fontSize > 0 && isValid(v / fontSize)) map->setFloatValue_forProperty(v / fontSize, kTracking);
        } else if (stringOf(value) == "normal") {
            // An explicit 0 is written rather than nothing, so that the parent's tracking cannot
            // fill the gap when its style is merged in.
            map->setFloatValue_forProperty(0, kTracking);
        }
    }
    if (const PFSValueListRef* values = property(set, "vertical-align")) {
        const PFSPair& value = last(values);
        const std::string_view text = stringOf(value);
        // The same codes the `sub` and `sup` elements use: 2 lowers, 1 raises. The other keywords
        // do not position the run; they write a shift of 0, which keeps out a shift from the
        // parent.
        if (text == "sub") map->setIntValue_forProperty(2, kSuperscript);
        else if (text == "super") map->setIntValue_forProperty(1, kSuperscript);
        else if (isOneOf(text, {"top", "middle", "bottom", "baseline", "text-bottom", "text-top"}))
            map->setFloatValue_forProperty(0, kBaselineShift);
        else if (PFSUtilities::tokenRepresentsLength(value))
            if (const double v = PFSUtilities::htmlValueToPointLength_parentFontSize(value, fontSize); isValid(v))
                map->setFloatValue_forProperty(v, kBaselineShift);
    }
}

// Serves both text-transform (transform true) and font-variant (false), which share one property.
// Whichever is mapped later overwrites the earlier one.
void mapCapitalization(const PFSValueListRef* values, RVSPropertyMap* map, bool transform) {
    const std::string* ident = values ? PFSUtilities::identValueOrNilFromPair(last(values)) : nullptr;
    // Covers an absent property as well as a last value that is no identifier; the map stays as it
    // was.
    if (!ident) return;
    if (*ident == "capitalize") map->setIntValue_forProperty(3, kCapitalization);
    else if (*ident == "small-caps") map->setIntValue_forProperty(2, kCapitalization);
    else if (*ident == "uppercase") map->setIntValue_forProperty(1, kCapitalization);
    else if (*ident == "lowercase") map->setIntValue_forProperty(0, kCapitalization);
    else if (transform && *ident == "none" && map->intValueForProperty(kCapitalization) == 1)
        map->setIntValue_forProperty(0, kCapitalization);
}

// Runs after the font mapping, since it changes the text colour that mapping may have put in the
// map.
void mapVisibilityAndOutline(const PFSPropertySet* set, RVSPropertyMap* map, double fontSize) {
    if (const PFSValueListRef* values = property(set, "visibility")) {
        // Visibility is expressed as alpha on the text colour: blue with "hidden" stays blue at
        // alpha 0, and any other value gives alpha 1. With no colour in the map yet, black is
        // used.
        Ref<RVUColor> color = map->objectForProperty(kFontColor).objectAs<RVUColor>();
        if (!color) color = RVUColor::blackColor();
        map->setObject_forProperty(OBValue(color->colorWithAlphaComponent(stringOf(last(values)) == "hidden" ? 0 : 1)), kFontColor);
    }
    const PFSValueListRef* fill = property(set, "-webkit-text-fill-color");
    // Outline properties are taken up just for text whose fill is transparent; otherwise the
    // stroke declarations leave no trace in the map.
    if (!fill || stringOf(last(fill)) != "transparent") return;
    if (const PFSValueListRef* stroke = property(set, "-webkit-text-stroke")) {
        // A stroke whose last value is no usable length still gives an outline, of width 1.
        const double v = PFSUtilities::htmlValueToPointLength_parentFontSize(last(stroke), fontSize);
        map->setFloatValue_forProperty(isValid(v) ? v : 1.0, kOutlineWidth);
    }
    if (const PFSValueListRef* stroke = property(set, "-webkit-text-stroke-color"))
        if (Ref<RVUColor> color = PFXStyleUtilities::htmlPairToColor(last(stroke)))
            map->setObject_forProperty(OBValue(color), kOutlineColor);
}

}  // namespace

// Atomic addition alone makes the numbers distinct; relaxed order is enough because no other data
// is published through the counter. It runs on for the whole process, not per document.
int64_t PFXCharacterStyle::nextStyleNumber() {
    static std::atomic<int64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

// Turns the x and y offsets into the angle and distance the engine's shadow takes. For 3 and 4 the
// distance is 5 and asin(4 / 5) is 53.13 degrees, so f is 306.87, rounded to 307, and the angle is
// 53. For -3 and -4, f is 180 - 53.13 = 126.87, rounded to 127, and the angle is 233.
void PFXCharacterStyle::mapTextShadowShorthand_to_parentFontSize(const PFSValueListRef& values, RVSPropertyMap* map,
                                                                 double fontSize) {
    if (!values || values->empty()) return;
    double lengths[3];
    size_t found = 0;
    // Picks up the first three lengths in order and passes over null pairs and anything that is no
    // length, such as the colour.
    for (const Ref<PFSPair>& value : *values) {
        if (found == 3) break;
        const double v = value ? PFSUtilities::htmlValueToPointLength_parentFontSize(*value, fontSize) : PFSUtilities::kNoValue;
        if (isValid(v)) lengths[found++] = v;
    }
    // Both offsets are required; "none", for example, has no lengths and leaves the map without a
    // shadow.
    if (found < 2) return;
    const double x = lengths[0], y = lengths[1];
    const double d = std::sqrt(x * x + y * y);
    // Squaring very large offsets can overflow to infinity even though each offset is finite.
    if (!std::isfinite(d)) return;
    double f = 0;
    // A distance of 0 would divide by 0 in asin. f then stays 0 and the angle comes out as 360.
    if (d > 0) {
        const double degrees = 180 / kPi;
        if (y >= 0) f = x >= 0 ? 360 - std::asin(y / d) * degrees : 180 + std::asin(y / d) * degrees;
        else f = x >= 0 ? std::asin(-y / d) * degrees : 180 - std::asin(-y / d) * degrees;
    }
    const double angle = 360 - std::round(f);
    // The count is tested first because lengths[2] is unset when two lengths were found. A missing
    // or negative blur becomes 0.
    const double radius = found == 3 && lengths[2] >= 0 ? lengths[2] : 0;
    Ref<RVUColor> color = PFXStyleUtilities::colorInArray(values);
    if (!color) color = RVUColor::blackColor();
    if (Ref<RVDShadow> shadow = RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(angle, d, radius, 1.0,
                                                                                             color.get(), true))
        map->setObject_forProperty(OBValue(shadow), kShadow);
}

// Applies the CSS set and the lang and role attributes to the map; the set may be null, and so may
// the entry. The result is true in each case: whether the element is displayed is decided by the
// caller.
bool PFXCharacterStyle::mapProperties_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map,
                                                    const PFXHtmlStackEntry* entry) {
    const PFXHtmlReaderState* state = entry ? entry->htmlReaderState() : nullptr;
    // Comes first because letter spacing, baseline shift, shadow and stroke lengths are resolved
    // against this size.
    const double fontSize = PFXFont::mapFontProperties_to_stackEntry(set, map, entry);
    if (PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr) media->setFontSize(fontSize);
    mapDecorations(set, map, state);
    mapSpacingAndShift(set, map, fontSize);
    if (const PFSValueListRef* values = property(set, "text-shadow"))
        mapTextShadowShorthand_to_parentFontSize(*values, map, fontSize);
    mapVisibilityAndOutline(set, map, fontSize);
    mapCapitalization(property(set, "text-transform"), map, true);
    if (const PFSValueListRef* values = property(set, "background"))
        if (Ref<RVUColor> color = PFXStyleUtilities::colorInArray(*values)) map->setObject_forProperty(OBValue(color), kCharacterFill);
    // Mapped after text-transform on purpose of order: with both uppercase and small-caps given, 1
    // is overwritten by 2.
    mapCapitalization(property(set, "font-variant"), map, false);
    if (entry) {
        if (std::optional<std::string> lang = entry->valueForAttribute("lang"))
            if (Ref<OBLocale> locale = OBLocale::localeWithLocaleIdentifier(PFSConstants::languageForString(*lang)))
                map->setObject_forProperty(OBValue(Ref<OBObject>(locale)), kLanguage);
        if (std::optional<std::string> role = entry->valueForAttribute("role")) map->setObject_forProperty(OBValue(*role), kRole);
    }
    return true;
}

// The link is put on the entry, not in the map, so a shared style carries no target. Nothing
// happens without a reader state to resolve the href or without the attribute.
void PFXCharacterStyle::mapHrefForStackEntry(PFXHtmlStackEntry* entry) {
    PFXHtmlReaderState* state = entry ? entry->htmlReaderState() : nullptr;
    std::optional<std::string> href = entry ? entry->valueForAttribute("href") : std::nullopt;
    if (state && href) entry->setHref(state->linkURLForHref(*href));
}

void PFXCharacterStyle::mapElementPropertiesTo_stackEntry(RVSPropertyMap* map, PFXHtmlStackEntry* entry) {
    const char* raw = entry ? reinterpret_cast<const char*>(entry->xmlElementName()) : nullptr;
    if (!raw) return;
    const std::string_view name = raw;
    const PFXHtmlEntryMediaState* media = entry->currentEntryMediaState();
    // Base for `big` and `small`, 12 if there is no media state: from 12, `big` gives about 14.4
    // and `small` about 10.
    const double parentSize = media ? media->parentFontSize() : 12;
    if (isOneOf(name, {"abbr", "address", "acronym", "cite", "em", "i", "var"})) map->setBoolValue_forProperty(true, kItalic);
    else if (isOneOf(name, {"b", "strong"})) map->setBoolValue_forProperty(true, kBold);
    else if (name == "a") mapHrefForStackEntry(entry);
    else if (name == "big" || name == "small") {
        // Nested `big` grows by a fifth each time: held within the engine's sizes.
        if (std::optional<double> size = PFXFont::boundedFontSize(name == "big" ? parentSize * kBigFactor : parentSize / kBigFactor))
            map->setFloatValue_forProperty(double(float(*size)), kFontSize);
    } else if (isOneOf(name, {"code", "kbd", "samp", "tt"})) {
        // Both values are fixed: the 13 does not scale with the parent's size, but CSS on the
        // element can still override it.
        map->setObject_forProperty(OBValue("Courier"), PFXFont::kFontName);
        map->setFloatValue_forProperty(13, kFontSize);
    } else if (name == "font") PFXFont::mapFontTagTo_stackEntry(map, entry);
    else if (isOneOf(name, {"s", "strike", "del"})) map->setIntValue_forProperty(1, kStrikethrough);
    else if (name == "sub") map->setIntValue_forProperty(2, kSuperscript);
    else if (name == "sup") map->setIntValue_forProperty(1, kSuperscript);
    else if (name == "u" || name == "ins") map->setIntValue_forProperty(1, kUnderline);
}

// Returns false before writing to the map if the element is not displayed. Otherwise the map ends
// up with the full set of overrides, the parent's included, or empty when the element changes
// nothing.
bool PFXCharacterStyle::mapCharacterPropertiesFrom_to(PFXHtmlStackEntry* entry, RVSPropertyMap* map) {
    if (!entry || !map) return false;
    // Must precede the read of the property set below, which this call fills in when needed.
    entry->loadPropertiesIfNecessary();
    PFXHtmlEntryMediaState* media = entry->currentEntryMediaState();
    const auto* set = media ? dynamic_cast<const PFSPropertySet*>(media->propertySet().get()) : nullptr;
    if (!PFXHtmlStyle::isDisplayed(set)) return false;
    // Defaults get a map of their own so that CSS keeps precedence. A `code` with a CSS size of
    // 10pt keeps 10, and the default 13 is dropped while Courier still fills in.
    Ref<RVSPropertyMap> defaults = RVSPropertyMap::make();
    mapElementPropertiesTo_stackEntry(defaults.get(), entry);
    mapProperties_to_stackEntry(set, map, entry);
    // The element's CSS first, then its element defaults, then what the parent's run style holds: a run
    // with CSS of its own inside a `b` stays bold (the parent's style is merged even without defaults).
    map->addValuesFromPropertyMap(defaults.get());
    const PFXHtmlStackEntry* parent = entry->parentHtmlStackEntry();
    const PFXHtmlEntryMediaState* parentMedia = parent ? parent->currentEntryMediaState() : nullptr;
    // An empty map is left empty, which tells map_stackEntry to reuse the parent's style object
    // instead of making a copy of it.
    if (map->count() > 0 && parentMedia && parentMedia->characterStyle())
        map->addValuesFromPropertyMap(parentMedia->characterStyle()->overridePropertyMap().get());
    // The merge can bring in a size the CSS did not have, such as 13 from `code`, so the size set
    // earlier by mapProperties_to_stackEntry is replaced with the final one.
    if (media && map->containsProperty(kFontSize)) media->setFontSize(map->floatValueForProperty(kFontSize));
    return true;
}

bool PFXCharacterStyle::map_stackEntry(Ref<RVSStyle>& style, PFXHtmlStackEntry* entry) {
    style = nullptr;
    const std::optional<PFXStyleCacheKey::Mapping> mapping = PFXStyleCacheKey::mappingForEntry(entry);
    if (!mapping) return false;
    auto [state, document, media, key] = *mapping;
    // Borrowed from key, which has to stay alive for as long as selector is used.
    const OBObject* selector = key.get();
    const PFXHtmlStackEntry* parent = entry->parentHtmlStackEntry();
    const PFXHtmlEntryMediaState* parentMedia = parent ? parent->currentEntryMediaState() : nullptr;
    // A negative answer means nothing is recorded yet, 0 means not displayed, and a positive one
    // means displayed, with or without a style.
    if (const int cached = document->displayValueForStyleSelector(selector); cached >= 0) {
        if (!cached) return false;
        style = Ref<RVSStyle>(document->characterStyleForStyleSelector(selector));
        media->setWhitespace(document->whitespaceValueForStyleSelector(selector));
        // A hit skips the mapping, so its effects on the media state are repeated here. A style
        // without a size, or no style at all, falls back to the parent's size.
        const OBValue size = style ? style->valueForProperty(kFontSize) : OBValue();
        media->setFontSize(size.isNumber() ? size.doubleValue() : media->parentFontSize());
        // Elements that share a style can link to different places, so the href is resolved for
        // each of them.
        mapHrefForStackEntry(entry);
        return true;
    }
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    const bool displayed = mapCharacterPropertiesFrom_to(entry, map.get());
    if (displayed) {
        // Stands when the element changes nothing; it is null if there is no parent style either.
        style = parentMedia ? parentMedia->characterStyle() : nullptr;
        if (map->count() > 0) {
            const int64_t n = nextStyleNumber();
            // Name and identifier share one number. Each has 30 characters of text and at most 19
            // digits, so 64 bytes hold it with the final zero.
            char name[64], identifier[64];
            std::snprintf(name, sizeof name, "HTML Imported Character Style %lld", (long long)n);
            std::snprintf(identifier, sizeof identifier, "html-imported-character-style-%lld", (long long)n);
            Ref<RVWPCharacterStyle> made =
                RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(state->rvpContext(), name, map.get(), false);
            if (RVSStylesheet* sheet = document->stylesheet()) sheet->addStyle_withIdentifier(made.get(), identifier);
            style = made;
        }
    }
    // A "not displayed" answer is recorded too, so the next element with this key returns early
    // without loading or mapping anything.
    PFXStyleCacheKey::recordAnswer(document, key.get(), displayed, media->whitespace(), style, false);
    return displayed;
}

bool PFXCharacterStyle::mapCharacterStyleForHtmlEntry(PFXHtmlStackEntry* entry) {
    Ref<RVSStyle> style;
    const bool displayed = map_stackEntry(style, entry);
    // An element that is not displayed keeps its media state untouched. For a displayed one the
    // style is set even when it is null.
    if (PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr; media && displayed)
        media->setCharacterStyle(style);
    return displayed;
}

// There is no factory because the class has static methods and a private constructor. An object of
// another class reaches the method as null through the cast.
void PFXCharacterStyle::obRegister(OBRegistry& r) {
    r.def<PFXCharacterStyle, OBObject>("PFXCharacterStyle")
        .factory(nullptr)
        .classMethod("mapCharacterStyleForHtmlEntry:", +[](OBObject* entry) {
            return mapCharacterStyleForHtmlEntry(dynamic_cast<PFXHtmlStackEntry*>(entry));
        });
}
