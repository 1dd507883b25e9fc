/*
 * Turns CSS font properties, and the attributes of a font element, into entries of a property map.
 * The longhand properties and the `font` shorthand share small steps that take a value list and an
 * index; a step moves the index on only when it has consumed the value, and that is how the
 * shorthand tells which step matched. The font size is passed along by reference: it goes in as
 * the size that relative values resolve against and comes out as the new one. CSS family names are
 * resolved through a cache shared by the process and guarded by a mutex, while the font element
 * looks its face up directly.
 */
#include "app/import/styles/PFXFont.h"

#include "app/import/css/PFSUtilities.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

OB_REGISTERS(PFXFont);

namespace {

// A slash arrives as a pair whose type is the character's own code.
constexpr int64_t kSlash = 47;
// Point sizes for sizes 1 to 7 of the font element, so size n is at index n - 1.
constexpr double kFontElementSizes[] = {8, 10, 12, 14, 18, 24, 36};

// Gives null for a missing list, an index past the end or an empty slot, so the steps can be
// called at any index. The pointer is borrowed from the list.
const PFSPair* valueAt(const PFSValueListRef& values, size_t index) {
    return values && index < values->size() ? (*values)[index].get() : nullptr;
}

const std::string* identAt(const PFSValueListRef& values, size_t index) {
    const PFSPair* pair = valueAt(values, index);
    return pair ? PFSUtilities::identValueOrNilFromPair(*pair) : nullptr;
}

// An empty list counts as absent. Callers depend on this: the colour is taken with `back()`, which
// needs at least one value.
const PFSValueListRef* property(const PFSPropertySet* set, const char* name) {
    const PFSValueListRef* values = set ? set->valueForProperty(name) : nullptr;
    return values && *values && !(*values)->empty() ? values : nullptr;
}

// The search goes on from the point of removal, so text that joins up across it is not matched
// again from further back. `piece` must not be empty, or the loop would never end.
std::string removingAll(std::string text, std::string_view piece) {
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) text.erase(at, piece.size());
    return text;
}

// Matches the exact lower-case keywords only; null tells the caller to look for a real font.
const char* genericFamily(const std::string& name) {
    if (name == "cursive") return "URW Chancery L";
    if (name == "fantasy") return "Papyrus";
    if (name == "monospace") return "Courier";
    if (name == "sans-serif") return "Helvetica";
    if (name == "serif") return "Times";
    return nullptr;
}

struct FontNameCache {
    std::mutex lock;
    std::unordered_map<std::string, std::string> names;
};

// Allocated once and never freed, so it stays usable while other static objects are being
// destroyed.
FontNameCache& fontNameCache() {
    static FontNameCache* cache = new FontNameCache();  // for the process, shared by every document
    return *cache;
}

// Text made only of white space gives an empty string. Past that check some other character
// exists, so the second search cannot fail.
std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

}  // namespace

// Zero, negative and non-finite sizes and the `kNoValue` marker give no size, which callers take
// as "leave the map alone". Larger sizes are capped, not refused.
std::optional<double> PFXFont::boundedFontSize(double size) {
    if (!std::isfinite(size) || size <= 0 || size == PFSUtilities::kNoValue) return std::nullopt;
    return std::min(size, kMaximumFontSize);
}

std::optional<std::string> PFXFont::postScriptNameForFamilyName(const PFXHtmlReaderState* state, const std::string& family) {
    if (family.empty() || !GFFont::isInstalled(family)) return std::nullopt;
    // The reader state keeps the names its document asks for.
    if (state) {
        // The cast is there because the lookup records the name in the state, although callers
        // hold the state as const.
        std::string name = const_cast<PFXHtmlReaderState*>(state)->postScriptNameForFamilyName(family);
        return name.empty() ? std::nullopt : std::optional<std::string>(name);
    }
    // Without a state a font is made just to read its name; the size of 12 plays no part in the
    // result.
    Ref<GFFont> font = GFFont::makeWithName(family, 12);
    return font ? std::optional<std::string>(font->name()) : std::nullopt;
}

// Entries are keyed by the name as written, before any clean-up, so a hit skips all the work. The
// lock is released while a name is resolved: two threads may resolve the same name at once, and
// the first to store it wins. The mutex is not recursive, so the first guard must end before the
// second is taken.
std::string PFXFont::resolvedFontName(const PFXHtmlReaderState* state, const std::string& written) {
    FontNameCache& cache = fontNameCache();
    {
        std::lock_guard hold(cache.lock);
        if (auto found = cache.names.find(written); found != cache.names.end()) return found->second;
    }
    // Both marks are removed wherever they occur, not just at the end: "Garamond ITC Bold" becomes
    // "Garamond Bold". A name that is neither generic nor installed is kept in this shortened
    // form.
    const std::string name = removingAll(removingAll(written, " ITC"), " TT");
    const char* generic = genericFamily(name);
    std::string resolved = generic ? generic : postScriptNameForFamilyName(state, name).value_or(name);
    std::lock_guard hold(cache.lock);
    // Once the cache is full, new names are still resolved each time but no longer stored, so
    // documents with many names cannot grow it without limit.
    if (cache.names.size() < kMaximumCachedFontNames) cache.names.emplace(written, resolved);
    return resolved;
}

size_t PFXFont::cachedFontNameCount() {
    std::lock_guard hold(fontNameCache().lock);
    return fontNameCache().names.size();
}

// Accepts a string or an identifier. With anything else both the map and the index stay as they
// were.
void PFXFont::mapFontName_to_index_stackEntry(const PFSValueListRef& values, RVSPropertyMap* map, size_t& index,
                                              const PFXHtmlStackEntry* entry) {
    const PFSPair* pair = valueAt(values, index);
    if (!pair || (pair->type() != PFXStyleUtilities::kString && pair->type() != PFXStyleUtilities::kIdent) ||
        !pair->stringValue())
        return;
    map->setObject_forProperty(OBValue(resolvedFontName(entry ? entry->htmlReaderState() : nullptr, *pair->stringValue())),
                               kFontName);
    ++index;
}

// `inherit` is consumed without writing anything, so the map keeps what it had. An unknown word
// leaves the index in place, which lets the shorthand offer it to the next step.
void PFXFont::mapFontStyle_to_index(const PFSValueListRef& values, RVSPropertyMap* map, size_t& index) {
    const std::string* ident = identAt(values, index);
    if (!ident) return;
    if (*ident == "italic" || *ident == "oblique" || *ident == "normal")
        map->setBoolValue_forProperty(*ident != "normal", kItalic);
    else if (*ident != "inherit")
        return;
    ++index;
}

void PFXFont::mapFontVariant_to_index(const PFSValueListRef& values, RVSPropertyMap* map, size_t& index) {
    const std::string* ident = identAt(values, index);
    if (!ident) return;
    if (*ident == "small-caps" || *ident == "normal")
        map->setIntValue_forProperty(*ident == "small-caps" ? 2 : 0, kCapitalization);
    else if (*ident != "inherit")
        return;
    ++index;
}

void PFXFont::mapFontWeight_to_index(const PFSValueListRef& values, RVSPropertyMap* map, size_t& index) {
    const PFSPair* pair = valueAt(values, index);
    if (!pair) return;
    // Relative weights are resolved against a fixed 400, not against the parent element's weight.
    const double weight = PFSUtilities::fontWeightFromHtmlStr_parentWeight(*pair, 400);
    // Written as a negated test so that NaN is refused along with zero and negative weights.
    if (!(weight > 0)) return;
    // The map holds only bold or not bold: 500 is still regular and 600 is bold.
    map->setBoolValue_forProperty(weight > 500, kBold);
    ++index;
}

void PFXFont::mapFontSize_to_parentFontSize_index(const PFSValueListRef& values, RVSPropertyMap* map, double& size,
                                                  size_t& index) {
    const PFSPair* pair = valueAt(values, index);
    if (!pair) return;
    const std::optional<double> x = boundedFontSize(PFSUtilities::fontPointSizeFromHtmlStr_parentSize(*pair, size));
    if (!x) return;
    // Rounds to thousandths of a point, so 13.33333 becomes 13.333. The map and `size` get the
    // same rounded value, and later relative sizes build on it.
    const double rounded = std::round(*x * 1000) / 1000;
    map->setFloatValue_forProperty(rounded, kFontSize);
    size = rounded;
    ++index;
}

void PFXFont::mapFontShorthand_to_parentFontSize_stackEntry(const PFSValueListRef& values, RVSPropertyMap* map,
                                                            double& size, const PFXHtmlStackEntry* entry) {
    if (!values || values->empty()) return;
    // The shorthand sets every part it covers, so parts it leaves out must fall back to defaults
    // and not keep earlier values. The 16 goes only into the map; `size` still holds the inherited
    // size, which a relative size in the list needs.
    map->setBoolValue_forProperty(false, kItalic);
    map->setIntValue_forProperty(0, kCapitalization);
    map->setBoolValue_forProperty(false, kBold);
    map->setFloatValue_forProperty(16.0, kFontSize);
    map->setObject_forProperty(OBValue("Times-Roman"), kFontName);
    const size_t n = values->size();
    size_t p = 0;
    // Reads the optional words until a size turns up, since the family follows the size. In
    // `italic 12pt / 14pt Times`, `italic` moves p to 1, the size moves it to 2, the slash and
    // line height to 4, and the name is read there.
    while (p < n) {
        const size_t before = p;
        mapFontSize_to_parentFontSize_index(values, map, size, p);
        if (p != before) {
            // When the slash is the last value this steps past the end, so the check before the
            // family is needed.
            if (p < n && (*values)[p] && (*values)[p]->type() == kSlash) p += 2;  // the line height is not applied
            break;
        }
        mapFontStyle_to_index(values, map, p);
        if (p == before) mapFontVariant_to_index(values, map, p);
        if (p == before) mapFontWeight_to_index(values, map, p);
        // A value no step knows is skipped, which also guarantees that the loop ends. Without a
        // size p reaches the end and the default family stays.
        if (p == before) ++p;
    }
    // Only the first family after the size is used; alternatives are not searched as they are for
    // `font-family`.
    if (p < n) mapFontName_to_index_stackEntry(values, map, p, entry);
}

// The colour, family, style, variant and weight are applied after the shorthand because it resets
// most of them; run earlier, they would be lost. The return value is the size in force at the end,
// or the inherited one if nothing set it.
double PFXFont::mapFontProperties_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map,
                                                const PFXHtmlStackEntry* entry) {
    const PFXHtmlStackEntry* parent = entry ? entry->parentHtmlStackEntry() : nullptr;
    const PFXHtmlEntryMediaState* parentMedia = parent ? parent->currentEntryMediaState() : nullptr;
    // The size to inherit comes from the parent entry's media state, else from the parent size
    // kept in this entry's own, else it is 12.
    double size = parentMedia ? parentMedia->fontSize()
                              : (entry && entry->currentEntryMediaState() ? entry->currentEntryMediaState()->parentFontSize() : 12);
    size_t index = 0;
    if (const PFSValueListRef* values = property(set, "font-size")) mapFontSize_to_parentFontSize_index(*values, map, size, index);
    if (const PFSValueListRef* values = property(set, "font")) mapFontShorthand_to_parentFontSize_stackEntry(*values, map, size, entry);
    // The last value of the list is the one used, and a colour that cannot be read writes nothing.
    if (const PFSValueListRef* values = property(set, "color"))
        if (Ref<RVUColor> color = PFXStyleUtilities::htmlPairToColor(*(*values)->back()))
            map->setObject_forProperty(OBValue(color), kFontColor);
    if (const PFSValueListRef* values = property(set, "font-family")) {
        const PFXHtmlReaderState* state = entry ? entry->htmlReaderState() : nullptr;
        // Picks the first family that is generic or installed: if the first of two names is
        // missing and the second is `serif`, index 1 is used. When none is known the index stays
        // 0, so the author's first choice is still recorded.
        size_t known = 0;
        for (size_t i = 0; i < (*values)->size(); ++i) {
            const PFSPair& pair = *(**values)[i];
            if ((pair.type() == PFXStyleUtilities::kString || pair.type() == PFXStyleUtilities::kIdent) && pair.stringValue() &&
                (genericFamily(*pair.stringValue()) || postScriptNameForFamilyName(state, *pair.stringValue()))) {
                known = i;
                break;
            }
        }
        mapFontName_to_index_stackEntry(*values, map, known, entry);
    }
    // The steps move the shared index and each property has its own list, so it goes back to 0
    // before each one.
    index = 0;
    if (const PFSValueListRef* values = property(set, "font-style")) mapFontStyle_to_index(*values, map, index);
    index = 0;
    if (const PFSValueListRef* values = property(set, "font-variant")) mapFontVariant_to_index(*values, map, index);
    index = 0;
    if (const PFSValueListRef* values = property(set, "font-weight")) mapFontWeight_to_index(*values, map, index);
    return size;
}

void PFXFont::mapFontTagTo_stackEntry(RVSPropertyMap* map, const PFXHtmlStackEntry* entry) {
    if (!entry || !map) return;
    if (std::optional<std::string> face = entry->valueForAttribute("face")) {
        // Only the first name of a comma-separated face is tried. It skips the generic keywords
        // and the shared cache, and a font that is not installed is written as it stands.
        const std::string family = trimmed(std::string_view(*face).substr(0, face->find(',')));
        if (!family.empty())
            map->setObject_forProperty(
                OBValue(postScriptNameForFamilyName(entry->htmlReaderState(), family).value_or(family)), kFontName);
    }
    if (std::optional<std::string> size = entry->valueForAttribute("size"); size && !size->empty()) {
        const char sign = (*size)[0];
        // The clamp keeps the sums below from overflowing on absurd input. A sign makes the value
        // relative to size 3: "+2" gives 5 and 18pt, "-1" gives 2 and 10pt, while a plain "4"
        // gives 14pt.
        const int64_t v = std::clamp<int64_t>(
            PFXStyleUtilities::integerValue(sign == '+' || sign == '-' ? size->substr(1) : *size), -1000, 1000);
        const int64_t index = sign == '+' ? v + 3 : sign == '-' ? 3 - v : v;
        // Sizes outside 1 to 7 take the nearest end, so "+9" becomes 12 and then 36pt; these tests
        // also keep the table index in range.
        map->setFloatValue_forProperty(index < 1 ? 8 : index > 7 ? 36 : kFontElementSizes[index - 1], kFontSize);
    }
    if (std::optional<std::string> color = entry->valueForAttribute("color"))
        if (Ref<RVUColor> c = PFXStyleUtilities::htmlStringToColor(*color)) map->setObject_forProperty(OBValue(c), kFontColor);
}

void PFXFont::obRegister(OBRegistry& r) { r.def<PFXFont, OBObject>("PFXFont").factory(nullptr); }
