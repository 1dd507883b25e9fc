/*
 * Turns list markup and its CSS into list styles. The start of a list records its first number and
 * kind in the document's media state, and its end unwinds that. In between, each paragraph entry
 * comes through the registered class function, which builds a variation of the document's
 * default-none list style and puts it on the entry's media state. The document state carries the
 * level, the running number and the indents of outer levels, so items must be mapped while their
 * list is open and outer lists before inner ones.
 */
#include "PFXList.h"

#include "app/import/css/PFSMargins.h"
#include "app/import/css/PFSPropertySet.h"
#include "app/import/drawables/PFXTable.h"
#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/styles/PFXMargins.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

OB_REGISTERS(PFXList);

namespace {

using U = PFXStyleUtilities;
// Property numbers of the list style. The first five hold arrays with one value a level, the last
// a single number for the paragraph.
constexpr int32_t kLabelIndents = 177, kTextIndents = 178, kLabelTypes = 180, kNumberTypes = 181, kLabelStrings = 183,
                  kLabelNumberProperty = 184;
constexpr size_t kLevels = RVWPListStyle::kLevelCount;

// Folds a missing entry set, a missing property and an empty list into null, so callers may use
// front() and back() without checking. The result is borrowed from the entry's property set and
// must not outlive it.
const PFSValueList* valuesOf(const PFXHtmlStackEntry* entry, std::string_view name) {
    const PFSPropertySet* set = PFXTable::propertySetOfEntry(entry);
    const PFSValueListRef* values = set ? set->valueForProperty(name) : nullptr;
    return values && *values && !(*values)->empty() ? values->get() : nullptr;
}

// A list property of the item, else of its list (they inherit).
const PFSValueList* listValuesOf(const PFXHtmlStackEntry* item, std::string_view name) {
    // The item's own value wins outright. Only the direct parent is consulted after it, so a value
    // set further out is not found here.
    if (const PFSValueList* own = valuesOf(item, name)) return own;
    return item ? valuesOf(item->parentHtmlStackEntry(), name) : nullptr;
}

// Null for anything that is not an identifier: a quoted 'decimal' does not count as the keyword
// decimal.
const std::string* identOf(const PFSPair* pair) {
    return pair && pair->type() == U::kIdent ? pair->stringValue() : nullptr;
}

// A list of numbers from the style's own, nine long (missing levels `fallback`).
OBArray levelsOf(const OBValue& value, double fallback) {
    // Always nine values, so callers can index by level whatever the style held. A stored array of
    // two numbers keeps both and gets the fallback in the other seven; an entry that is not a
    // number also becomes the fallback.
    OBArray out(kLevels, OBValue(fallback));
    if (value.isArray())
        for (size_t i = 0; i < std::min(kLevels, value.array().size()); ++i)
            if (value.array()[i].isNumber()) out[i] = value.array()[i];
    return out;
}

}  // namespace

// Accepts exactly two values, the identifier item and a number. "item 4" gives 4, while "item",
// "other 4" and "item 4 5" all give 0. The result is the counter before the first item, so a list
// reset to 4 labels its first item 5.
int64_t PFXList::mapStartIndexWithStackEntry(const PFXHtmlStackEntry* entry) {
    const PFSValueList* values = valuesOf(entry, "counter-reset");
    if (!values || values->size() != 2) return 0;
    const std::string* name = identOf((*values)[0].get());
    if (!name || *name != "item" || (*values)[1]->type() != U::kNumber) return 0;
    const std::string* number = (*values)[1]->stringValue();
    if (!number || number->empty()) return 0;
    // Saturating: a book's start cannot overflow the numbering that follows.
    const long long n = std::strtoll(number->c_str(), nullptr, 10);
    // strtoll already stops at the 64-bit limits, and this narrows the result to 32 bits: twenty
    // nines become 2147483647.
    return std::clamp<long long>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// The types lie three apart because the caller adds 1 or 2 for the parenthesis format. A new entry
// must keep both following numbers free. Styles outside the table, such as disc, give no type, and
// the item then gets no label.
std::optional<int64_t> PFXList::listTypeFromCssListStyleType(std::string_view type) {
    static const std::map<std::string_view, int64_t> types = {{"decimal", 0},     {"decimal-leading-zero", 0},
                                                              {"upper-roman", 3}, {"lower-roman", 6},
                                                              {"upper-alpha", 9}, {"lower-alpha", 12}};
    auto found = types.find(type);
    return found == types.end() ? std::nullopt : std::optional<int64_t>(found->second);
}

// Changes nothing and returns false unless both the entry's media state and the document state
// exist.
bool PFXList::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    PFXHtmlDocMediaState* document = html ? html->currentHtmlDocMediaState() : nullptr;
    if (!media || !document) return false;
    // The list continues the parent's break state; the end of the element hands the result back,
    // so the two calls belong together.
    media->setCurrentBreakStateSameAsParent();
    document->setListStart(mapStartIndexWithStackEntry(entry));
    // Any element other than ol opens an unordered list.
    document->startListOrdered(xmlStrEqual(entry->xmlElementName(), BAD_CAST "ol"));
    return true;
}

void PFXList::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* html = dynamic_cast<PFXHtmlReaderState*>(state);
    PFXHtmlStackEntry* entry = html ? html->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    // Done before the media check, so the document's nesting is unwound even when the entry has no
    // media state.
    if (PFXHtmlDocMediaState* document = html ? html->currentHtmlDocMediaState() : nullptr) document->stopList();
    if (!media) return;
    media->setParentBreakStateSameAsCurrent();
    media->setListStyle(nullptr);
}

// Works from the state's current entry, which must be the item, with the list as its parent. With
// 20 points of padding on the outer list and 15 on the inner one, the outer level gives 20 and the
// inner 20 + 15 = 35.
double PFXList::labelIndentWithState(PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* item = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    if (!item || !document) return 0;
    PFXHtmlEntryMediaState* media = item->currentEntryMediaState();
    const PFSPropertySet* list = PFXTable::propertySetOfEntry(item->parentHtmlStackEntry());
    // The marker tells a padding that was not given from one given as 0. Only the left side is
    // used; the others are there because the call fills all four.
    double left = PFSMargins::kNotGiven, top = PFSMargins::kNotGiven, right = PFSMargins::kNotGiven,
           bottom = PFSMargins::kNotGiven;
    if (list)
        PFSMargins::mapMarginStyleProperty(*list, PFXMargins::paddingPropertyNames(), &left, &top, &right, &bottom,
                                           media ? media->parentFontSize() : 12, media ? media->blockWidth() : 0);
    double indent = left == PFSMargins::kNotGiven || !std::isfinite(left) ? 0 : left;
    const int64_t level = document->listLevel();
    // The outer level already includes everything above it, so adding one level is enough.
    if (level >= 1) indent += document->listIndentForLevel(level - 1);
    // Kept for the next deeper list, which reads it as its base. Without this, nested items would
    // lose the indent of the lists around them.
    document->setListIndent_forLevel(indent, level);
    return indent;
}

double PFXList::textIndentWithOrientationState(PFXHtmlEntryMediaState* media, PFXHtmlReaderState* state) {
    const PFSValueList* values = media ? valuesOf(media->htmlStackEntry(), "-folians-list-text-indent") : nullptr;
    // A font size of zero or less would make the division below meaningless, so it counts as no
    // indent.
    if (!values || media->fontSize() <= 0) return 0;
    const double points = U::pointLengthInPair_readerState(*values->front(), state);
    return std::isfinite(points) ? points / media->fontSize() : 0;
}

// Builds the style in three steps: choose the label kind from the CSS, fill in the indents of the
// current level, then make the variation. Without a base style or a stylesheet the media state
// keeps the list style it had.
void PFXList::mapBulletWithOrientationState_readerState(PFXHtmlEntryMediaState* media, PFXHtmlReaderState* state) {
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    RVSStyle* base = document ? document->defaultNoneListStyle() : nullptr;
    if (!media || !base || !document->stylesheet()) return;
    const PFXHtmlStackEntry* entry = media->htmlStackEntry();
    // No label is the default, and it stays for an unordered list without a custom bullet and for
    // an ordered list whose type is unknown.
    int64_t kind = kLabelNone, numberType = 0;
    std::string bullet;
    if (document->orderedList()) {
        const PFSValueList* type = listValuesOf(entry, "list-style-type");
        const std::string* ident = type ? identOf(type->front().get()) : nullptr;
        if (std::optional<int64_t> known = ident ? listTypeFromCssListStyleType(*ident) : std::nullopt) {
            kind = kLabelNumber;
            numberType = *known;
            const PFSValueList* format = listValuesOf(entry, "-folians-list-numeric-format");
            // The format is taken from the last value of the property, whereas the type above
            // comes from the first.
            const std::string* f = format ? identOf(format->back().get()) : nullptr;
            // The format moves the type within its group of three: lower-roman is 6, so a double
            // parenthesis gives 7 and a right parenthesis 8.
            if (f && *f == "-folians-double-paren") numberType += 1;
            if (f && *f == "-folians-right-paren") numberType += 2;
        }
    } else if (const PFSValueList* custom = listValuesOf(entry, "-folians-custom-bullet")) {
        kind = kLabelBullet;
        const PFSPair& value = *custom->front();
        // A value of another type leaves the string empty, but the kind remains a bullet.
        if ((value.type() == U::kString || value.type() == U::kIdent) && value.stringValue()) bullet = *value.stringValue();
    }
    const int64_t level = document->listLevel();
    OBArray labelIndents = levelsOf(base->valueForProperty(kLabelIndents), 0);
    OBArray textIndents = levelsOf(base->valueForProperty(kTextIndents), 0);
    if (level >= 0) {
        // Only the paragraph's own level is replaced; the other levels keep what the base style
        // had. The call also records the indent for deeper lists, so it is not a plain read.
        labelIndents[size_t(level)] = OBValue(labelIndentWithState(state));
        textIndents[size_t(level)] = OBValue(textIndentWithOrientationState(media, state));
    }
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    // Kind, number type and bullet are repeated on all nine levels, so the label is the same
    // whichever level the paragraph sits at.
    map->setObject_forProperty(OBValue(OBArray(kLevels, OBValue(kind))), kLabelTypes);
    map->setObject_forProperty(OBValue(OBArray(kLevels, OBValue(numberType))), kNumberTypes);
    map->setObject_forProperty(OBValue(OBArray(kLevels, OBValue(bullet))), kLabelStrings);
    map->setObject_forProperty(OBValue(std::move(labelIndents)), kLabelIndents);
    map->setObject_forProperty(OBValue(std::move(textIndents)), kTextIndents);
    // The document's number has already been advanced for this item, so it is written as it
    // stands: 5 for the first item after a reset to 4.
    if (kind == kLabelNumber) map->setIntValue_forProperty(document->listStart(), kLabelNumberProperty);
    // The base is shared by the whole document, so the changes go into a variation and never into
    // the base itself.
    media->setListStyle(document->stylesheet()->variationOfStyle_propertyMap(base, map.get()));
}

void PFXList::mapNonListStyleWithOrientationState_readerState(PFXHtmlEntryMediaState* media, PFXHtmlReaderState* state) {
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    RVSStyle* base = document ? document->defaultNoneListStyle() : nullptr;
    const double indent = textIndentWithOrientationState(media, state);
    // Zero stands both for a missing property and for an explicit zero indent. Neither needs a
    // variation, and the paragraph keeps the default list style.
    if (!base || !document->stylesheet() || indent == 0) return;
    OBArray textIndents = levelsOf(base->valueForProperty(kTextIndents), 0);
    // A paragraph outside a list sits at the first level, so only that level gets the indent.
    textIndents[0] = OBValue(indent);
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(std::move(textIndents)), kTextIndents);
    media->setListStyle(document->stylesheet()->variationOfStyle_propertyMap(base, map.get()));
}

bool PFXList::mapListStyleForHtmlEntry(PFXHtmlStackEntry* entry) {
    PFXHtmlReaderState* state = entry ? entry->htmlReaderState() : nullptr;
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    PFXHtmlEntryMediaState* media = entry->currentEntryMediaState();
    if (!document || !media) return false;
    // Inside a list only li gets a label. Another paragraph element there falls through both
    // branches and has no list style set, and the result is still true.
    if (document->inList() && xmlStrEqual(entry->xmlElementName(), BAD_CAST "li"))
        mapBulletWithOrientationState_readerState(media, state);
    else if (!document->inList())
        mapNonListStyleWithOrientationState_readerState(media, state);
    return true;
}

namespace {
bool mapListStyle(OBObject*, OBSel, OBObject* entry) {
    return PFXList::mapListStyleForHtmlEntry(dynamic_cast<PFXHtmlStackEntry*>(entry));
}
}  // namespace

void PFXList::obRegister(OBRegistry& r) {
    r.def<PFXList, PFXElementReader>("PFXList")
        .factory([] { return Ref<OBObject>(make()); })
        .classFunction("mapListStyleForHtmlEntry:", &mapListStyle);
}
