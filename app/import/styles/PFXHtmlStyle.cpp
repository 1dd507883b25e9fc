/*
 * Resolves the CSS of one element on the reader's stack and stores the result for each layout in
 * the entry's media states. Loading runs in a fixed order: unloaded ancestors, the selector chain,
 * the matching rules of each layout, the style attribute on top, and white space last because it
 * reads the finished sets. One selector serves all layouts, while property sets and white-space
 * modes are kept per layout. The reader's current layout is shared state that these steps switch
 * and put back, so the helpers named for the current orientation answer for whichever layout is
 * current.
 */
#include "app/import/styles/PFXHtmlStyle.h"

#include "app/import/css/PFSStyleCache.h"
#include "app/import/css/PFSUtilities.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXUtilities.h"
#include "app/import/styles/PFXHtmlStylePropertyInfo.h"
#include "app/import/styles/PFXStylesheet.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <vector>

OB_REGISTERS(PFXHtmlStyle);

namespace {

bool isElement(const PFXXmlStackEntry* entry, const char* name) {
    return entry && entry->xmlElementName() && xmlStrEqual(entry->xmlElementName(), BAD_CAST name);
}

// Null when there is no state, no current layout or no cache of this type. Callers either test for
// that or pass it to createStylesWithSelector, which then answers with an empty set.
PFSStyleCache* currentStyleCache(PFXHtmlReaderState* state) {
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    return document ? dynamic_cast<PFSStyleCache*>(document->styleCache().get()) : nullptr;
}

// Runs `act` with each layout current, in order, then makes the caller's layout current again: a reader
// that asks for its element's CSS goes on in the layout it was reading.
template <class Act>
void forEachOrientation(PFXHtmlReaderState* state, Act act) {
    if (!state) return;
    const PFXHtmlDocMediaState* caller = state->currentHtmlDocMediaState();
    const unsigned count = state->orientationCount();
    // The count doubles as the not-found mark. The caller's index is learned by comparing pointers
    // after each switch: with two layouts and the second one current, it becomes 1 on the second
    // pass. If no layout matches, the last one visited stays current.
    unsigned callerIndex = count;
    for (unsigned i = 0; i < count; ++i) {
        state->switchToOrientation(i);
        if (state->currentHtmlDocMediaState() == caller && callerIndex == count) callerIndex = i;
        act();
    }
    if (callerIndex < count) state->switchToOrientation(callerIndex);
}

}  // namespace

Ref<PFSPropertySet> PFXHtmlStyle::createStylesWithSelector_styleCache_isLeaf(const Ref<PFSStyleSelector>& selector,
                                                                            PFSStyleCache* cache, bool isLeaf) {
    if (!cache || !selector) return PFSPropertySet::make();
    Ref<PFSPropertySet> set = cache->createPropertySetWithSelector(selector);
    // A leaf keeps everything that matched. Otherwise only inherited properties stay: border goes,
    // color remains.
    if (!isLeaf) set->removeUninheritedProperties(&PFXHtmlStylePropertyInfo::propertyIsInherited);
    return set;
}

bool PFXHtmlStyle::isAtCollapseBorder(const PFXHtmlStackEntry* entry) {
    const PFXHtmlStackEntry* parent = entry ? entry->parentHtmlStackEntry() : nullptr;
    // A false answer also means that the parent is not null, which the loop building the chain
    // depends on when it steps up.
    return !parent || isElement(entry, "body") || isElement(parent, "body");
}

void PFXHtmlStyle::addSimpleSelectorForEntry(const PFXHtmlStackEntry* entry, PFSStyleSelector* selector,
                                             const char* identifier) {
    PFSStyleSimpleSelector* compound = selector->addSimpleSelector();
    PFSSelectorAddElementName(compound, reinterpret_cast<const char*>(entry->xmlElementName()));
    if (PFXString* classes = entry->classAttribute()) {
        std::string_view text = classes->nsString();
        size_t at = 0;
        while (at < text.size()) {
            // Clamping npos to the size ends the last name at the end of the text. For "note  big"
            // the passes cover 0 to 4 (note), 5 to 5 (a gap, skipped) and 6 to 9 (big).
            const size_t end = std::min(text.find_first_of(" \t\n\r\f", at), text.size());
            if (end > at) PFSSelectorAddClassName(compound, text.substr(at, end - at));
            at = end + 1;
        }
    }
    if (identifier) PFSSelectorAddIdentifier(compound, identifier);
    std::string attribute;
    for (const auto& [name, value] : entry->xmlAttributes()) {
        attribute.assign(reinterpret_cast<const char*>(name)).append(" = ").append(value ? value->nsString() : "");
        PFSSelectorAddAttribute(compound, attribute);
    }
}

void PFXHtmlStyle::insertElementAttributes_intoSelector_identifier(const PFXHtmlStackEntry* entry,
                                                                   PFSStyleSelector* selector, const char* identifier,
                                                                   size_t positions) {
    if (!entry || !selector || positions == 0) return;
    std::vector<const PFXHtmlStackEntry*> chain{entry};
    // The entry itself is the first position, so the size is tested before each step up. With a
    // limit of 3, a p in a div in body collects p and div, then stops at the div with two
    // positions.
    for (const PFXHtmlStackEntry* at = entry; chain.size() < positions && !isAtCollapseBorder(at);) {
        at = at->parentHtmlStackEntry();
        chain.push_back(at);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) addSimpleSelectorForEntry(*it, selector, identifier);
}

int32_t PFXHtmlStyle::whiteSpacePropertyForCurrentOrientation(const PFXHtmlStackEntry* entry) {
    for (const PFXHtmlStackEntry* at = entry; at; at = at->parentHtmlStackEntry()) {
        const PFXHtmlEntryMediaState* media = at->currentEntryMediaState();
        if (media && media->whitespace() != kNotSet) return media->whitespace();
        // Tested after the table's own mode, so a mode set on the table still reaches its cells,
        // while a table without one ends the search.
        if (isElement(at, "table")) return kNormal;
    }
    return kNormal;
}

int32_t PFXHtmlStyle::whiteSpaceModeOfValue(const PFSValueListRef& values) {
    // The last value of the list decides. A null or empty list, or a last value that is not an
    // identifier, gives kNormal.
    const std::string* ident = values && !values->empty() ? PFSUtilities::identValueOrNilFromPair(*values->back()) : nullptr;
    if (!ident) return kNormal;
    if (*ident == "pre") return kPre;
    if (*ident == "nowrap") return kNoWrap;
    if (*ident == "pre-wrap") return kPreWrap;
    if (*ident == "pre-line") return kPreLine;
    return kNormal;
}

void PFXHtmlStyle::setupWhiteSpaceForCurrentOrientation(PFXHtmlStackEntry* entry) {
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return;
    auto* set = dynamic_cast<PFSPropertySet*>(media->propertySet().get());
    const PFSValueListRef* values = set ? set->valueForProperty("white-space") : nullptr;
    // A declared value settles the mode even when its identifier is unknown; only an undeclared
    // property is looked up through the ancestors.
    media->setWhitespace(values ? whiteSpaceModeOfValue(*values) : whiteSpacePropertyForCurrentOrientation(entry));
}

void PFXHtmlStyle::loadAncestorsOfEntry(const PFXHtmlStackEntry* entry) {
    std::vector<const PFXHtmlStackEntry*> unloaded;
    for (const PFXHtmlStackEntry* at = entry ? entry->parentHtmlStackEntry() : nullptr; at && !at->propertiesLoaded();
         at = at->parentHtmlStackEntry())
        unloaded.push_back(at);
    // The walk collected innermost first, so it is replayed backwards. For a span in an unloaded p
    // in an unloaded div, div loads before p, and each finds its own parent already loaded instead
    // of starting another climb.
    for (auto it = unloaded.rbegin(); it != unloaded.rend(); ++it) (*it)->loadPropertiesIfNecessary();
}

void PFXHtmlStyle::loadCssPropertiesForHtmlEntry(PFXHtmlStackEntry* entry) {
    PFXHtmlReaderState* state = entry ? entry->htmlReaderState() : nullptr;
    if (!state) return;
    // White space comes from the nearest ancestor with a mode: ancestors no reader asked load first.
    loadAncestorsOfEntry(entry);
    // The identifier only when some layout's sheets name it; the chain only as long as the longest rule.
    const char* identifier = nullptr;
    // Starts at 1 so that the chain holds the element itself even when no layout has a cache. The
    // largest length over all layouts is taken because they share one selector.
    size_t positions = 1;
    forEachOrientation(state, [&] {
        PFSStyleCache* cache = currentStyleCache(state);
        if (!cache) return;
        positions = std::max(positions, cache->longestSelectorLength());
        if (!identifier && entry->xmlElementId() && cache->hasAnyRulesForIdentifier(entry->xmlElementId()))
            identifier = entry->xmlElementId();
    });
    Ref<PFSStyleSelector> selector = PFSStyleSelector::makeWithParseOrder();
    insertElementAttributes_intoSelector_identifier(entry, selector.get(), identifier, positions);
    // The chain is complete before it is frozen, since from here the entry and each layout's
    // lookup share this one object.
    selector->freeze();
    entry->setStyleSelector(selector);
    forEachOrientation(state, [&] {
        // A layout without a cache still receives an empty set, which gives the style attribute
        // something to write into.
        if (PFXHtmlEntryMediaState* media = entry->currentEntryMediaState())
            media->setPropertySet(createStylesWithSelector_styleCache_isLeaf(selector, currentStyleCache(state), true));
    });
    // The element's own declarations win over every sheet's rule, in every layout.
    if (PFXString* style = entry->styleAttribute(); style && !style->nsString().empty()) {
        PFSRuleDictionary rules;
        PFSFontDictionary fonts;
        PFXStylesheet::readStylesheetFromStyleAttributeContents(style->nsString(), state->entryURI(), rules, fonts, state);
        PFXStylesheet::registerFontsFromDictionary_readerState(fonts, state);
        // A throwaway cache turns the parsed declarations into a property set. They are parsed
        // once, and the same set is then laid over each layout's own.
        Ref<PFSStyleCache> own = PFSStyleCache::make();
        own->addEntriesFromDictionary(&rules);
        Ref<PFSPropertySet> declared = createStylesWithSelector_styleCache_isLeaf(
            Ref<PFSStyleSelector>(PFSStyleSelector::allElementsSelector()), own.get(), true);
        forEachOrientation(state, [&] {
            PFXHtmlEntryMediaState* media = entry->currentEntryMediaState();
            if (auto* set = media ? dynamic_cast<PFSPropertySet*>(media->propertySet().get()) : nullptr)
                set->setPropertiesFromPropertySet(*declared);
        });
    }
    // Must come after the overlay, or a white-space declaration in the style attribute would be
    // missed.
    forEachOrientation(state, [&] { setupWhiteSpaceForCurrentOrientation(entry); });
}

bool PFXHtmlStyle::shouldTextInheritNodeProps(const PFXHtmlStackEntry* entry) {
    return !entry || !PFXUtilities::elementIsTableRelated(entry->xmlElementName());
}

bool PFXHtmlStyle::isDisplayed(const PFSPropertySet* set) {
    const PFSValueListRef* values = set ? set->valueForProperty("display") : nullptr;
    if (!values || !*values || (*values)->empty()) return true;
    // Only an identifier hides the element: the quoted string 'none' yields no identifier and
    // stays displayed.
    const std::string* ident = PFSUtilities::identValueOrNilFromPair(*(*values)->back());
    return !ident || *ident != "none";
}

void PFXHtmlStyle::obRegister(OBRegistry& r) {
    r.def<PFXHtmlStyle, OBObject>("PFXHtmlStyle")
        .factory(nullptr)
        .classMethod("loadCssPropertiesForHtmlEntry:", +[](OBObject* entry) {
            // An object of another type casts to null, and the loader then returns without doing
            // anything.
            loadCssPropertiesForHtmlEntry(dynamic_cast<PFXHtmlStackEntry*>(entry));
        });
}
