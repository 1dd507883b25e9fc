/*
 * Turns an element's name, attributes and CSS into a paragraph style.
 * mapParagraphStyleForHtmlEntry calls map_stackEntry, which answers from the document's cache or
 * has mapParagraphPropertiesFrom_to fill a property map and makes a variation of the default style
 * from it. CSS values and element defaults are gathered in separate maps and merged with the CSS
 * first. The CSS steps share one map and the entry's media state, and some read what earlier ones
 * left there, so their order matters.
 */
#include "app/import/styles/PFXParagraphStyle.h"

#include "app/import/css/PFSUtilities.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXUtilities.h"
#include "app/import/styles/PFXBorderStyle.h"
#include "app/import/styles/PFXCharacterStyle.h"
#include "app/import/styles/PFXHtmlStyle.h"
#include "app/import/styles/PFXMargins.h"
#include "app/import/styles/PFXStyleCacheKey.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSPropertySet.h"
#include "platform/frameworks/rvreading/styles/RVWPDropCap.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle+Defaults.h"
#include "platform/frameworks/rvreading/styles/RVWPRuleOffset.h"
#include "platform/frameworks/rvreading/styles/RVWPTabs.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>
#include <string>

OB_REGISTERS(PFXParagraphStyle);

namespace {

enum : int32_t {
    kFontName = 16, kFontSize = 17, kFontColor = 18, kBold = 19, kDropCapFill = 38, kFirstLineIndent = 80,
    kLeftIndent = 81, kRightIndent = 82, kTabInterval = 83, kTabs = 84, kLineSpacing = 85, kAlignment = 86,
    kSpaceBefore = 87, kSpaceAfter = 88, kPageBreakBefore = 91, kHyphenation = 93, kParagraphFill = 94, kBorderType = 98,
    kBorderStroke = 99, kBorderSetting = 100, kBorderOffset = 101, kDropCap = 105,
};
// Value types that, like percentages and plain numbers, make a line height relative to the font
// size.
constexpr int64_t kEMS = 278, kEXS = 279;

// Gives null for a missing, null or empty list alike, so a non-null result can go straight to
// first().
const PFSValueListRef* property(const PFSPropertySet* set, const char* name) {
    const PFSValueListRef* values = set ? set->valueForProperty(name) : nullptr;
    return values && *values && !(*values)->empty() ? values : nullptr;
}

// Needs a non-empty list: either a result of property() or one whose size was checked.
const PFSPair& first(const PFSValueListRef* values) { return *(*values)->front(); }

// Gives an empty string for a value that is no identifier or is all blanks, so callers'
// comparisons simply fail. For " left " the first kept index is 1 and the last 4, which gives
// "left".
std::string trimmedIdent(const PFSPair& pair) {
    const std::string* ident = PFSUtilities::identValueOrNilFromPair(pair);
    if (!ident) return {};
    const size_t a = ident->find_first_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : ident->substr(a, ident->find_last_not_of(" \t\r\n") - a + 1);
}

bool valid(double v) { return v != PFSUtilities::kNoValue && std::isfinite(v); }

// Falls back to 12 points when the entry has no media state.
double parentFontSize(const PFXHtmlStackEntry* entry) {
    const PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    return media ? media->parentFontSize() : 12;
}

double pageWidth(const PFXHtmlStackEntry* entry) {
    const PFXHtmlReaderState* state = entry ? entry->htmlReaderState() : nullptr;
    return state ? state->pageContentWidth() : 0;
}

// Percentages are taken of the page's content width, not of the enclosing block: 10% on a 400
// point page is 40. Without a reader state that width is 0.
double lengthOf(const PFSPair& pair, const PFXHtmlStackEntry* entry) {
    return PFSUtilities::htmlValueToPointLength_parentFontSize_percentageBasis(pair, parentFontSize(entry), pageWidth(entry));
}

void heading(RVSPropertyMap* map, double size) {
    map->setObject_forProperty(OBValue("Times-Roman"), kFontName);
    map->setFloatValue_forProperty(size, kFontSize);
    map->setBoolValue_forProperty(true, kBold);
    map->setFloatValue_forProperty(20, kSpaceBefore);
    map->setFloatValue_forProperty(20, kSpaceAfter);
}

}  // namespace

void PFXParagraphStyle::mapLineSpacing_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map,
                                                     const PFXHtmlStackEntry* entry) {
    const PFSValueListRef* values = property(set, "line-height");
    if (!values) return;
    const PFSPair& value = first(values);
    const double f = parentFontSize(entry);
    const double h = PFSUtilities::htmlValueToLineHeight_parentFontSize(value, f);
    // A negative height is ignored, but zero is let through.
    if (!valid(h) || h < 0) return;
    const int64_t kind = value.type();
    if (kind == PFXStyleUtilities::kPercentage || kind == PFXStyleUtilities::kNumber || kind == kEMS || kind == kEXS) {
        // Stored as a multiple of the font size, so it is divided by the same size the height was
        // computed with: 18 points at size 12 gives 1.5. A font size of zero would make the
        // division meaningless, so nothing is set then.
        if (f > 0 && std::isfinite(h / f))
            map->setObject_forProperty(OBValue(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeRelative, h / f)), kLineSpacing);
        return;
    }
    // Other units give an amount in points, exact unless the mode property names another mode.
    RVWPLineSpacingMode mode = RVWPLineSpacingModeExact;
    if (const PFSValueListRef* modes = property(set, "-folians-line-spacing-mode")) {
        const std::string name = trimmedIdent(first(modes));
        // The engine has no "at most": an exact spacing holds the lines to it.
        mode = name == "min" ? RVWPLineSpacingModeMinimum : name == "between" ? RVWPLineSpacingModeBetween : RVWPLineSpacingModeExact;
    }
    map->setObject_forProperty(OBValue(RVWPLineSpacing::makeWithMode_amount(mode, h)), kLineSpacing);
}

void PFXParagraphStyle::mapFillColor_to(const PFSPropertySet* set, RVSPropertyMap* map) {
    const PFSValueListRef* values = property(set, "background-color");
    // `background` is consulted only when `background-color` has no value; a `background-color`
    // without a usable colour does not fall back to it.
    if (!values) values = property(set, "background");
    if (Ref<RVUColor> color = values ? PFXStyleUtilities::colorInArray(*values) : nullptr)
        map->setObject_forProperty(OBValue(color), kParagraphFill);
}

void PFXParagraphStyle::mapAlignString_to(std::string_view text, RVSPropertyMap* map) {
    // The engine's numbers run left, right, center, justify. Matching is exact, and a word such as
    // "start" writes nothing, so an alignment from elsewhere stands.
    const int64_t alignment = text == "left" ? 0 : text == "right" ? 1 : text == "center" ? 2 : text == "justify" ? 3 : -1;
    if (alignment >= 0) map->setIntValue_forProperty(alignment, kAlignment);
}

void PFXParagraphStyle::mapBorders_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map,
                                                 const PFXHtmlStackEntry* entry) {
    if (!set) return;
    int64_t type = 0;
    Ref<RVDStroke> stroke = PFXBorderStyle::mapStroke_paragraphBorderType_stackEntry(*set, type, entry);
    const PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    // Type 0 means there is no border to draw, and the map is left untouched.
    if (type == 0 || !media) return;
    const PFXHtmlEntryMediaState::Edges& p = const_cast<PFXHtmlEntryMediaState*>(media)->paddings();
    // Relies on the margins step having loaded the paddings. Type 1 takes the padding above, type
    // 2 the one below, and the others the mean: 4 above and 8 below give 6.
    const double dy = type == 1 ? p.before : type == 2 ? p.after : (p.before + p.after) / 2;
    // Side paddings are stored negative, so paddings of 10 left and right give a dx of -10, which
    // the next line turns into an offset of 10.
    const double dx = type == 4 ? (p.left + p.right) / 2 : 0;
    map->setObject_forProperty(OBValue(RVWPRuleOffset::makeWithDX_dY(-dx, dy)), kBorderOffset);
    map->setFloatValue_forProperty(1.0, kBorderSetting);
    map->setIntValue_forProperty(type, kBorderType);
    // A border type without a stroke still gets an explicit empty one.
    map->setObject_forProperty(OBValue(stroke ? stroke : RVDStroke::emptyStroke()), kBorderStroke);
}

void PFXParagraphStyle::mapTextIndent_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map,
                                                    const PFXHtmlStackEntry* entry) {
    const PFSValueListRef* values = property(set, "text-indent");
    const double t = values ? lengthOf(first(values), entry) : PFSUtilities::kNoValue;
    const bool hasLeft = map->containsProperty(kLeftIndent);
    // With neither a text indent nor a left indent in the map there is nothing to work out, and no
    // indent is written.
    if (!valid(t) && !hasLeft) return;
    const double i = hasLeft && std::isfinite(map->floatValueForProperty(kLeftIndent)) ? map->floatValueForProperty(kLeftIndent) : 0;
    // CSS measures the text indent from the paragraph's left indent, while the value written
    // includes it: left 20 and text-indent 10 give a first line at 30.
    const double f = valid(t) ? t + i : i;
    if (f < 0) {
        map->setFloatValue_forProperty(i - f, kLeftIndent);
        map->setFloatValue_forProperty(0, kFirstLineIndent);
    } else {
        map->setFloatValue_forProperty(f, kFirstLineIndent);
    }
}

void PFXParagraphStyle::mapTabStops_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map,
                                                  const PFXHtmlStackEntry* entry) {
    if (const PFSValueListRef* values = property(set, "tab-interval"))
        if (const double interval = lengthOf(first(values), entry); valid(interval))
            map->setFloatValue_forProperty(interval, kTabInterval);
    // Read without property(), so that an empty list still writes an empty set of tabs; only a
    // missing one leaves the map alone.
    const PFSValueListRef* values = set ? set->valueForProperty("tab-stops") : nullptr;
    if (!values || !*values) return;
    Ref<RVWPTabs> tabs = RVWPTabs::make();
    // A lone `none` runs the loop over no values and so stores an empty set of tabs.
    const bool none = (*values)->size() == 1 && trimmedIdent(first(values)) == "none";
    // Alignment and leader stay in force until changed, and must come before the positions they
    // apply to: right "." 100pt 200pt makes two right tabs, both with dots.
    RVWPTabAlignment alignment = RVWPTabAlignmentLeft;
    std::string leader;
    size_t count = 0;
    for (const Ref<PFSPair>& value : none ? PFSValueList{} : **values) {
        if (!value) continue;
        if (const std::string* ident = PFSUtilities::identValueOrNilFromPair(*value)) {
            if (*ident == "left") alignment = RVWPTabAlignmentLeft;
            else if (*ident == "center") alignment = RVWPTabAlignmentCenter;
            else if (*ident == "right") alignment = RVWPTabAlignmentRight;
            else if (*ident == "decimal") alignment = RVWPTabAlignmentDecimal;
        } else if (value->type() == PFXStyleUtilities::kString) {
            leader = value->stringValue() ? *value->stringValue() : std::string();
        } else if (const double position = lengthOf(*value, entry); valid(position) && count < kMaximumTabs) {
            tabs->insertTab({position, alignment, leader});
            ++count;
        }
    }
    map->setObject_forProperty(OBValue(tabs), kTabs);
}

void PFXParagraphStyle::mapDropCap_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map,
                                                 const PFXHtmlStackEntry* entry) {
    const PFSValueListRef* values = property(set, "-folians-dropcap");
    // Takes exactly three values, in this order: characters, lines and padding.
    if (!values || (*values)->size() != 3) return;
    int64_t characters = 0, lines = 0;
    try {
        characters = PFXStyleUtilities::integerValueInPair(*(**values)[0]);
        lines = PFXStyleUtilities::integerValueInPair(*(**values)[1]);
    } catch (const OBException&) {
        return;  // a count that is no number: no drop cap, the element reads on
    }
    // Checked while the counts are still signed, as a negative one would turn huge in the unsigned
    // casts below. Lines may be 0, characters may not.
    if (characters < 1 || characters > kMaximumDropCapCount || lines < 0 || lines > kMaximumDropCapCount) return;
    // The length helper takes a list, so the third value is wrapped in a list of its own.
    const PFSValueListRef padding = std::make_shared<PFSValueList>(PFSValueList{(**values)[2]});
    Ref<RVSPropertyMap> overrides = RVSPropertyMap::make();
    // The fill and text colours are optional and go into the drop cap's own character overrides,
    // not into the paragraph's map. Each counts only when its property holds a single value.
    if (const PFSValueListRef* fill = set->valueForProperty("-folians-dropcap-background"); fill && *fill && (*fill)->size() == 1)
        if (Ref<RVUColor> color = PFXStyleUtilities::colorInArray(*fill)) overrides->setObject_forProperty(OBValue(color), kDropCapFill);
    if (const PFSValueListRef* color = set->valueForProperty("-folians-dropcap-color"); color && *color && (*color)->size() == 1)
        if (Ref<RVUColor> c = PFXStyleUtilities::colorInArray(*color)) overrides->setObject_forProperty(OBValue(c), kFontColor);
    Ref<RVWPDropCapSpacing> spacing = RVWPDropCapSpacing::dropCapSpacingWithLineCount_elevatedLineCount(uint64_t(lines), 0);
    spacing->setPadding(PFXStyleUtilities::pointLengthInArray_readerState(padding, entry ? entry->htmlReaderState() : nullptr));
    map->setObject_forProperty(
        OBValue(RVWPDropCap::dropCapWithCharCount_characterStyleOverridePropertyMap_spacing(uint64_t(characters), overrides, spacing)),
        kDropCap);
}

void PFXParagraphStyle::mapProperties_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map,
                                                    const PFXHtmlStackEntry* entry) {
    mapLineSpacing_to_stackEntry(set, map, entry);
    mapFillColor_to(set, map);
    if (const PFSValueListRef* values = property(set, "text-align")) mapAlignString_to(trimmedIdent(first(values)), map);
    // Has to run before the next two steps: borders read the paddings it loads into the media
    // state, and the text indent builds on the left indent it writes.
    PFXMargins::mapMarginsForEntry_to_inList(entry, map, entry && xmlStrEqual(entry->xmlElementName(), BAD_CAST "li"));
    mapBorders_to_stackEntry(set, map, entry);
    mapTextIndent_to_stackEntry(set, map, entry);
    mapTabStops_to_stackEntry(set, map, entry);
    // Only `always` is acted on; any other value writes nothing, not even false.
    if (const PFSValueListRef* values = property(set, "page-break-before"); values && trimmedIdent(first(values)) == "always")
        map->setBoolValue_forProperty(true, kPageBreakBefore);
    if (const PFSValueListRef* values = property(set, "hyphens")) {
        const std::string h = trimmedIdent(first(values));
        // `auto` gives 1, `none` and `manual` give 0, and any other word leaves hyphenation unset.
        if (h == "none" || h == "manual" || h == "auto") map->setIntValue_forProperty(h == "auto" ? 1 : 0, kHyphenation);
    }
    mapDropCap_to_stackEntry(set, map, entry);
}

// Writes the defaults that come from the element itself rather than its CSS. The order counts: the
// later table and `align` steps replace what the element's name gave.
void PFXParagraphStyle::mapElementPropertiesTo_stackEntry(RVSPropertyMap* map, const PFXHtmlStackEntry* entry) {
    const char* raw = entry ? reinterpret_cast<const char*>(entry->xmlElementName()) : nullptr;
    if (!raw) return;
    const std::string_view name = raw;
    // Font sizes of h1 to h6, indexed by the digit: for h3, '3' - '1' is 2, which picks 18.
    static constexpr double kHeadings[] = {32, 24, 18, 16, 12, 10};
    if (name == "blockquote") {
        map->setObject_forProperty(OBValue("Times-Roman"), kFontName);
        map->setFloatValue_forProperty(16, kFontSize);
        map->setFloatValue_forProperty(32, kLeftIndent);
    } else if (name == "center") {
        map->setIntValue_forProperty(2, kAlignment);
    } else if (name == "div" || name == "dt" || name == "dd") {
        map->setFloatValue_forProperty(0, kSpaceBefore);
        map->setFloatValue_forProperty(0, kSpaceAfter);
    } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
        heading(map, kHeadings[name[1] - '1']);
    } else if (name == "li" || name == "p" || name == "body") {
        map->setObject_forProperty(OBValue("Times-Roman"), kFontName);
        map->setFloatValue_forProperty(name == "li" ? 0 : 16, kSpaceBefore);
        map->setFloatValue_forProperty(name == "li" ? 0 : 16, kSpaceAfter);
    } else if (name == "pre") {
        map->setObject_forProperty(OBValue("Courier"), kFontName);
        map->setFloatValue_forProperty(13, kFontSize);
    } else if (name == "th") {
        map->setBoolValue_forProperty(true, kBold);
        map->setIntValue_forProperty(2, kAlignment);
    }
    const PFXHtmlStackEntry* parent = entry->parentHtmlStackEntry();
    // A direct child of a table starts with no indents, whatever its name set above.
    if (parent && xmlStrEqual(parent->xmlElementName(), BAD_CAST "table")) {
        map->setFloatValue_forProperty(0, kLeftIndent);
        map->setFloatValue_forProperty(0, kFirstLineIndent);
    }
    // Replaces the centring that `center` or `th` set above where the element takes the attribute,
    // yet still yields to a CSS `text-align`, since it goes into the defaults map.
    if (std::optional<std::string> align = entry->valueForAttribute("align"); align && PFXUtilities::elementHasTextAlign(entry->xmlElementName()))
        mapAlignString_to(*align, map);
}

bool PFXParagraphStyle::mapParagraphPropertiesFrom_to(PFXHtmlStackEntry* entry, RVSPropertyMap* map) {
    if (!entry || !map) return false;
    // The property set read below comes from the media state, so the entry's properties have to be
    // loaded first.
    entry->loadPropertiesIfNecessary();
    PFXHtmlEntryMediaState* media = entry->currentEntryMediaState();
    const auto* set = media ? dynamic_cast<const PFSPropertySet*>(media->propertySet().get()) : nullptr;
    // An element that isn't displayed returns before anything reaches the caller's map.
    if (!PFXHtmlStyle::isDisplayed(set)) return false;
    Ref<RVSPropertyMap> defaults = RVSPropertyMap::make(), own = RVSPropertyMap::make();
    mapElementPropertiesTo_stackEntry(defaults.get(), entry);
    mapProperties_to_stackEntry(set, own.get(), entry);
    PFXCharacterStyle::mapCharacterPropertiesFrom_to(entry, own.get());
    // The engine keeps the first value it is given: the element's CSS goes in before its defaults, so a
    // paragraph's own margin wins over the 16 points a `p` starts with.
    map->addValuesFromPropertyMap(own.get());
    map->addValuesFromPropertyMap(defaults.get());
    return true;
}

bool PFXParagraphStyle::map_stackEntry(Ref<RVSStyle>& style, PFXHtmlStackEntry* entry) {
    // Cleared first, so every early return leaves the caller with no style.
    style = nullptr;
    const std::optional<PFXStyleCacheKey::Mapping> mapping = PFXStyleCacheKey::mappingForEntry(entry);
    if (!mapping) return false;
    auto [state, document, media, key] = *mapping;
    // A negative value means no answer is recorded yet, 0 that the element is hidden, and a
    // positive one that it is displayed.
    if (const int cached = document->displayValueForStyleSelector(key.get()); cached >= 0) {
        if (!cached) return false;
        // A displayed answer without a recorded style falls through, and the mapping is done
        // again.
        if (RVSStyle* found = document->paragraphStyleForStyleSelector(key.get())) {
            style = Ref<RVSStyle>(found);
            // A hit skips the mapping, so the whitespace value recorded with the answer is put
            // back into the media state.
            media->setWhitespace(document->whitespaceValueForStyleSelector(key.get()));
            return true;
        }
    }
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    const bool displayed = mapParagraphPropertiesFrom_to(entry, map.get());
    if (displayed) {
        // The document's default paragraph style comes first and the stylesheet's own default
        // second. If neither exists, the style stays null although the element counts as
        // displayed.
        style = Ref<RVSStyle>(document->defaultParagraphStyle());
        if (!style && document->stylesheet()) style = document->stylesheet()->defaultStyleOfKind(RVSStyleKindParagraph);
        // An empty map needs no variation: the default style is then used as it is.
        if (map->count() > 0 && document->stylesheet() && style)
            style = document->stylesheet()->variationOfStyle_propertyMap(style.get(), map.get());
    }
    // Hidden elements are recorded too, so the next entry with the same key returns at once.
    PFXStyleCacheKey::recordAnswer(document, key.get(), displayed, media->whitespace(), style, true);
    return displayed;
}

bool PFXParagraphStyle::mapParagraphStyleForHtmlEntry(PFXHtmlStackEntry* entry) {
    Ref<RVSStyle> style;
    const bool displayed = map_stackEntry(style, entry);
    // The return value speaks only of display: it can be true with no style set on the media
    // state.
    if (PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr; media && displayed && style)
        media->setParagraphStyle(style);
    return displayed;
}

void PFXParagraphStyle::populateDefaultParagraphProperties(RVSPropertyMap* map) {
    if (!map) return;
    paragraphProperties()->enumeratePropertiesUsingBlock([&](int32_t property, bool*) {
        // Values already in the map are kept; only the gaps are filled.
        if (map->containsProperty(property)) return;
        bool nullMarker = false;
        OBValue value = boxedDefaultValueForProperty(property, &nullMarker);
        // A null default is written only when the marker says that null is itself the value;
        // otherwise the property stays absent.
        if (!value.isNull() || nullMarker) map->setObject_forProperty(value, property);
    });
}

void PFXParagraphStyle::obRegister(OBRegistry& r) {
    r.def<PFXParagraphStyle, OBObject>("PFXParagraphStyle")
        .factory(nullptr)
        .classMethod("mapParagraphStyleForHtmlEntry:", +[](OBObject* entry) {
            return mapParagraphStyleForHtmlEntry(dynamic_cast<PFXHtmlStackEntry*>(entry));
        })
        .classMethod("populateDefaultParagraphProperties:", +[](OBObject* map) {
            // An object of another class casts to null, on which the method returns without doing
            // anything.
            populateDefaultParagraphProperties(dynamic_cast<RVSPropertyMap*>(map));
        });
}
