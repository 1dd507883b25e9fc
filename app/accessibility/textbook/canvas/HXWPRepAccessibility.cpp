// The textbook's text rep: three rotors (links, glossary terms, highlights)
// whose items follow a link or open a highlight; the same walk marks those
// ranges as special tokens in the spoken text; a page-number text box speaks as
// a page number; a touch on a link lands on the link.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/textbook/canvas/HXAXRotorMenus.h"
#include "app/accessibility/textbook/canvas/HXWPRepHighlightItemAccessibilityElement.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityAttributes.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <array>
#include <functional>
#include <vector>

namespace {

using Menus = HXAXRotorMenus;
using TextBlock = std::function<void(uint64_t, std::string, OBRange, bool*)>;
using HighlightBlock = std::function<void(uint64_t, OBObject*, bool*)>;
using TokenBlock = std::function<void(OBRange, OBValue, OBValue, bool*)>;
using Items = std::vector<Ref<OBObject>>;

// The super calls in this category look up from here, so it is set as registration ends.
OBClass* category = nullptr;
// Only the addresses of these three count, as keys for the values kept on a rep; their contents
// are never read.
const char kLinkItems = 0, kGlossaryItems = 0, kHighlightItems = 0;
// Indexed by menu number, as kTitles is, so both tables have to stay in the order of the Menus
// constants.
const char* const kCaches[Menus::Count] = {&kLinkItems, &kGlossaryItems, &kHighlightItems};
const char* const kTitles[Menus::Count] = {"links.menu.title", "glossary.terms.menu.title", "highlights.menu.title"};
constexpr int32_t kHyperlinkFieldKind = 6;

// Counted in the storage's characters, not from the rep's own start; items need it turned into a
// rep range first.
OBRange repRange(OBObject* self) { return obSend<OBRange>(self, obSel("rvaxStorageRangeOfRep")); }
Ref<OBObject> storageOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxStorage")); }
Ref<OBObject> canvasControllerOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxInteractiveCanvasController")); }

// --- Links, glossary terms and highlights of a storage range ---------------------------------------------

void enumerateHyperlinks(OBObject* self, OBRange range, bool glossary, const TextBlock& block) {
    // One walk serves links and glossary terms; the glossary flag picks which of the two kinds is
    // told.
    Ref<OBObject> icc = canvasControllerOf(self);
    OBObject* textbook = icc ? rvaxTextCast("HXInteractiveCanvasControllerAccessibility", icc.get(), false) : nullptr;
    Ref<OBObject> storage = storageOf(self);
    // Without a canvas controller of the right category, a range that fits the storage and a
    // block, nothing is walked.
    const std::optional<OBRange> inStorage = hxaxRangeInStorage(storage.get(), range);
    if (!textbook || !inStorage || !block) return;
    uint64_t count = 0;
    // Captures locals by reference, so it is good only while the send below is running.
    std::function<void(OBObject*, OBRange, bool*)> each = [&](OBObject* field, OBRange fieldRange, bool* stop) {
        // Counted before the filters, so n is the place among all fields walked. With a link, a
        // glossary term and a link, the links are told as 0 and 2.
        const uint64_t n = count++;
            if (!rvaxTextCast("HXRVWPHyperlinkFieldAccessibility", field, false)) return;
        if (obSend<bool>(textbook, obSel("hxaxHyperlinkFieldRepresentsAGlossaryTerm:"), field) != glossary) return;
        block(n, rvaxTextBounded(obSend<std::string>(storage.get(), obSel("rvaxSubstringWithRange:"), fieldRange)), fieldRange, stop);
    };
    obSend<void>(storage.get(), obSel("rvaxEnumerateSmartFieldsWithAttributeKind:inRange:usingBlock:"), kHyperlinkFieldKind, *inStorage, each);
}

void enumerateLinks(OBObject* self, OBSel, OBRange range, TextBlock block) { enumerateHyperlinks(self, range, false, block); }
void enumerateGlossaryTerms(OBObject* self, OBSel, OBRange range, TextBlock block) { enumerateHyperlinks(self, range, true, block); }

// A cached annotation's answers: its category's once the annotations layer brings one, else its own.
OBRange annotationRange(OBObject* a) {
    static const OBSel own = obSel("hxaxAnnotationStorageRange");
    return obRespondsToSelector(a, own) ? obSend<OBRange>(a, own) : rvaxRangeValueForKey(a, "annotationStorageRange");
}
std::string annotationNote(OBObject* a) {
    static const OBSel own = obSel("hxaxNoteText");
    // The cached annotation keeps its note in an instance variable; it answers no "annotationNote".
    return obRespondsToSelector(a, own) ? obSend<std::string>(a, own) : rvaxIvarValueForKey<std::string>(a, "_annotationNote");
}
std::string annotationStyleDescription(OBObject* a) {
    static const OBSel own = obSel("hxaxHighlightStyleDescription");
    // An annotation that cannot describe its own style is spoken with the general word for a
    // highlight.
    return obRespondsToSelector(a, own) ? rvaxTextBounded(obSend<std::string>(a, own)) : HXAccessibilityLocalizedString("highlight");
}

// The cache's entries in its own order; each entry's annotation told when its range meets the asked one.
void enumerateHighlights(OBObject* self, OBSel, OBRange range, HighlightBlock block) {
    Ref<OBObject> controller = obSend<Ref<OBObject>>(self, obSel("hxaxHighlightController"));
    if (!controller || !block) return;
    const OBDictionary cache = obSend<OBDictionary>(controller.get(), obSel("hxaxAnnotationCache"));
    uint64_t count = 0;
    bool stop = false;
    for (const auto& [key, entry] : cache) {
        // Counted before any entry is skipped, so the numbers told to the block can have gaps, as
        // with hyperlinks.
        const uint64_t n = count++;
        Ref<OBObject> record = entry.object();
        Ref<OBObject> annotation = record ? rvaxValueForKey(record.get(), "annotation").object() : nullptr;
        OBObject* cached = hxaxCastToCategoryOrTarget("HXCachedAnnotationAccessibility", "HXCachedAnnotation", annotation.get());
        if (!cached) continue;
        // One shared character is enough: an annotation at {10, 5} meets {14, 3} in one character
        // and is told, but only touches {15, 3} and is not. An annotation with an empty range is
        // never told.
        if (OBIntersectionRange(annotationRange(cached), range).length) block(n, cached, &stop);
        if (stop) break;
    }
}

// --- Rotor items ---------------------------------------------------------------------------------------------

Items buildHyperlinkItems(OBObject* self, bool glossary) {
    Items items;
    const std::string hint = glossary ? HXAccessibilityLocalizedString("glossary.term.rotor.element.hint.vyn") : std::string();
    enumerateHyperlinks(self, repRange(self), glossary, [&](uint64_t, std::string text, OBRange range, bool*) {
        // The walk gives storage ranges, while the item's element takes a range within the rep.
        const OBRange local = obSend<OBRange>(self, obSel("rvaxRepRangeWithStorageRange:"), range);
        auto item = HXWPRepCustomRotorItemAccessibilityElement::makeWithParentRep_rangeInRep_label_hint(self, local, text, hint);
        // A glossary term is told apart by its role description, a link by its trait; neither gets
        // both here.
        if (glossary) item->setRoleDescription(HXAccessibilityLocalizedString("glossary.term"));
        else obSend<void>(item.get(), obSel("setAccessibilityTraits:"), uint64_t(UXAccessibilityTraitLink));
        items.emplace_back(std::move(item));
    });
    return items;
}

// Makes one item for each annotation that meets the rep's range. An annotation reaching beyond the
// rep still gives its whole range, so the text is read from the storage and not from the rep.
Items buildHighlightItems(OBObject* self) {
    Items items;
    const std::string hint = HXAccessibilityLocalizedString("highlight.rotor.element.hint.vyn");
    const std::string noteFormat = HXAccessibilityLocalizedString("note.format");
    enumerateHighlights(self, {}, repRange(self), [&](uint64_t, OBObject* annotation, bool*) {
        const OBRange range = annotationRange(annotation);
        const OBRange local = obSend<OBRange>(self, obSel("rvaxRepRangeWithStorageRange:"), range);
        // The substring arrives as a value that may carry attributes; the label needs the bare
        // characters.
        const std::string text = UXAccessibilityAttributedString::plainText(obSend<OBValue>(self, obSel("rvaxSubstringInStorageWithRange:"), range));
        const std::string note = annotationNote(annotation);
        items.emplace_back(HXWPRepHighlightItemAccessibilityElement::makeWithParentRep_rangeInRep_label_hint(
            self, local, Menus::highlightLabel(text, note, noteFormat), hint));
    });
    return items;
}

// A menu's items, built once and kept until dropped.
Items itemsForMenu(OBObject* self, uint64_t menu) {
    // Keeps a number that is no menu from indexing past the tables; rotorItemsAtIndex passes on
    // whatever menuForIndex answers.
    if (menu >= Menus::Count) return {};
    const OBValue kept = __RVAccessibilityGetAssociatedValue(self, kCaches[menu]);
    // An empty array counts as kept too, so a menu without items is not walked again on each
    // request. Only a dropped or never built menu goes on to the build below.
    if (kept.isArray()) {
        Items items;
        for (const OBValue& v : kept.array()) items.push_back(v.object());
        return items;
    }
    Items built = menu == Menus::Highlights ? buildHighlightItems(self) : buildHyperlinkItems(self, menu == Menus::GlossaryTerms);
    OBArray boxed;
    for (const Ref<OBObject>& item : built) boxed.emplace_back(item);
    // From here on, changes to the text or its highlights show in the menu only after dropItems
    // has cleared this value.
    __RVAccessibilitySetAssociatedCopiedObject(self, kCaches[menu], OBValue(std::move(boxed)));
    return built;
}

Items itemsForMenuSel(OBObject* self, OBSel, uint64_t menu) { return itemsForMenu(self, menu); }

std::array<bool, Menus::Count> nonEmptyMenus(OBObject* self) {
    std::array<bool, Menus::Count> nonEmpty{};
    // Whether a menu is empty is known only by building it, so the first call walks the storage
    // for links and glossary terms and the cache for highlights; later calls use the kept items.
    for (uint64_t m = 0; m < Menus::Count; ++m) nonEmpty[m] = !itemsForMenu(self, m).empty();
    return nonEmpty;
}

std::vector<std::string> rotorTitles(OBObject* self, OBSel) {
    std::vector<std::string> titles;
    // Empty menus get no title, so a title's position is not its menu number. With links and
    // highlights but no glossary terms, the highlights title is at position 1 though its place in
    // kTitles is 2.
    const auto nonEmpty = nonEmptyMenus(self);
    for (uint64_t m = 0; m < Menus::Count; ++m)
        if (nonEmpty[m]) titles.push_back(HXAccessibilityLocalizedString(kTitles[m]));
    return titles;
}

// Turns a position among the titles back into a menu number, using the same flags as rotorTitles
// so that the two agree.
uint64_t menuForIndex(OBObject* self, OBSel, uint64_t index) { return Menus::menuForIndex(nonEmptyMenus(self), index); }

Items rotorItemsAtIndex(OBObject* self, OBSel, int64_t index) {
    // Checked before the cast, which would turn -1 into a huge unsigned index.
    if (index < 0) return {};
    return itemsForMenu(self, Menus::menuForIndex(nonEmptyMenus(self), uint64_t(index)));
}

std::string titleOfMenu(OBObject*, OBSel, uint64_t menu) { return menu < Menus::Count ? HXAccessibilityLocalizedString(kTitles[menu]) : std::string(); }

void dropItems(OBObject* self, uint64_t menu) {
    const OBValue kept = __RVAccessibilityGetAssociatedValue(self, kCaches[menu]);
    // itemsForMenu hands out refs to these items, so some can outlive the cache; with the
    // container cleared they no longer lead back to this rep.
    for (const OBValue& v : kept.array())
        if (Ref<OBObject> item = v.object()) UXAccessibilityAttributes::of(item.get())->container = nullptr;
    // A null value, not an empty array: an empty array would pass as a built menu without items
    // and stop the rebuild.
    __RVAccessibilitySetAssociatedCopiedObject(self, kCaches[menu], OBValue());
}

// Links and glossary terms do not depend on the highlights, so their kept items stay.
void highlightsDidChange(OBObject* self, OBSel) { dropItems(self, Menus::Highlights); }

void childWillBeRemoved(OBObject* self, OBSel sel, OBObject* child) {
    // All menus are dropped before the base class hears of the removal, so none of the old items
    // stays cached while it does its work.
    for (uint64_t m = 0; m < Menus::Count; ++m) dropItems(self, m);
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, child);
}

// --- Spoken tokens ---------------------------------------------------------------------------------------------

void enumerateSpecialTokens(OBObject* self, OBSel sel, OBRange range, TokenBlock block) {
    // The base class's tokens come first, then highlights, glossary terms and links. Once the
    // block asks to stop, none of the later walks begins.
    if (!block) return;
    bool stop = false;
    // Wraps the block for the base class's walk. That walk's own stop flag cannot be seen after it
    // returns, so the wish to stop is also kept in the local one, which the steps below check.
    TokenBlock shared = [&](OBRange r, OBValue key, OBValue value, bool* s) {
        block(r, std::move(key), std::move(value), &stop);
        if (stop && s) *s = true;
    };
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, range, shared);
    const std::string highlighted(UXAccessibilityTokenHighlightedText);
    if (!stop)
        enumerateHighlights(self, {}, range, [&](uint64_t, OBObject* annotation, bool* s) {
            // The block writes to the shared flag, which is then copied to the walk's own; without
            // the copy this walk would go on after a stop.
            block(annotationRange(annotation), OBValue(highlighted), OBValue(annotationStyleDescription(annotation)), &stop);
            *s = stop;
        });
    if (!stop)
        enumerateHyperlinks(self, range, true, [&](uint64_t, std::string, OBRange r, bool* s) {
            block(r, OBValue(highlighted), OBValue(HXAccessibilityLocalizedString("glossary.term")), &stop);
            *s = stop;
        });
    if (!stop)
        enumerateHyperlinks(self, range, false, [&](uint64_t, std::string, OBRange r, bool* s) {
            // A link is told twice for the same range, first as a trait and then as a token. The
            // check between the two keeps a block that has just stopped from being called again.
            block(r, OBValue(RVAccessibilityTraitLink), OBValue(true), &stop);
            if (!stop) block(r, OBValue(std::string(UXAccessibilityTokenLink)), OBValue(true), &stop);
            *s = stop;
        });
}

// --- The page-number text box --------------------------------------------------------------------------------------

uint64_t currentPageIndex(OBObject* self) {
    static const OBSel current = obSel("hxaxCurrentAbsolutePageIndex"), pageController = obSel("hxaxPageController");
    // The page controller is asked first, when the rep can name one that knows the page; otherwise
    // the canvas controller is asked, and NotFound means that neither could tell.
    Ref<OBObject> controller = obRespondsToSelector(self, pageController) ? obSend<Ref<OBObject>>(self, pageController) : nullptr;
    if (controller && obRespondsToSelector(controller.get(), current)) return obSend<uint64_t>(controller.get(), current);
    Ref<OBObject> icc = canvasControllerOf(self);
    OBObject* textbook = icc ? rvaxTextCast("HXInteractiveCanvasControllerAccessibility", icc.get(), false) : nullptr;
    return textbook && obRespondsToSelector(textbook, current) ? obSend<uint64_t>(textbook, current) : Menus::NotFound;
}

bool isPageNumberTextRep(OBObject* self, OBSel) {
    Ref<OBObject> storage = storageOf(self);
    if (!storage) return false;
    const uint64_t page = currentPageIndex(self);
    // Without a current page there is no number to compare the text with, so the text is not even
    // read.
    if (page == Menus::NotFound) return false;
    const OBRange range = repRange(self);
    // Read only as far as the number could go: a long text is not a page number.
    if (range.length > 20) return false;
    return Menus::isPageNumberText(obSend<std::string>(storage.get(), obSel("rvaxSubstringWithRange:"), range), range, page);
}

std::string accessibilityLabel(OBObject* self, OBSel) {
    // Asked through the selector and not by a direct call, so a category deriving from this one
    // can give its own answer. Any other text gets an empty label.
    return obSend<bool>(self, obSel("hxaxIsPageNumberTextRep")) ? HXAccessibilityLocalizedString("page.number.no.format") : std::string();
}

bool includeDuringContentReading(OBObject* self, OBSel sel) {
    // A page number is left out when the content is read through; for other text the base class
    // decides, with true as the fallback.
    if (obSend<bool>(self, obSel("hxaxIsPageNumberTextRep"))) return false;
    return RVAccessibilitySuperOr<bool>(true, category, self, sel);
}

Ref<OBObject> highlightController(OBObject* self, OBSel) {
    Ref<OBObject> controller = rvaxValueForKey(self, "highlightController").object();
    // Null unless the controller carries the highlight category, since enumerateHighlights sends
    // it that category's selectors.
    return controller ? Ref<OBObject>(rvaxTextCast("HXWPHighlightControllerAccessibility", controller.get())) : nullptr;
}

// A touch over a link lands on the link's element.
Ref<OBObject> hitTest(OBObject* self, OBSel sel, GFPoint screen, OBObject* event) {
    // The link search is tried only on a rep that is itself an element; in every other case the
    // base class's hit test answers.
    if (obSend<bool>(self, obSel("isAccessibilityElement"))) {
        Ref<OBObject> icc = canvasControllerOf(self);
        Ref<OBObject> storage = storageOf(self);
        if (icc && storage) {
            // The point goes through two spaces in this order, from the screen to the unscaled
            // canvas and from there to the rep's own; the character index is found from the last
            // one.
            const GFPoint unscaled = obSend<GFPoint>(icc.get(), obSel("rvaxConvertBoundsToUnscaledPoint:"), screen);
            const GFPoint natural = obSend<GFPoint>(self, obSel("rvaxConvertNaturalPointFromUnscaledCanvas:"), unscaled);
            // If the guarded send fails, the index is OBNotFound and the search for a field is
            // skipped.
            const uint64_t index = rvaxTextGuardedSend<uint64_t>(self, "charIndexForPointWithPinning:", OBNotFound, natural);
            const std::optional<OBRange> inStorage = hxaxRangeInStorage(storage.get(), repRange(self));
            if (index != OBNotFound && inStorage) {
                // The search is held to the rep's own part of the storage, so a field in another
                // part of the text cannot be hit from here.
                Ref<OBObject> field =
                    obSend<Ref<OBObject>>(storage.get(), obSel("rvaxSmartFieldNearestToCharIndex:inStorageRange:"), index, *inStorage);
                if (field) return field;
            }
        }
    }
    return RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel, screen, event);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWPRepAccessibility);
void obRegisterHXRVWPRepAccessibility(OBRegistry&);

// Runs once, whoever calls it first: the body text's category derives from this one.
void obRegisterHXWPRepAccessibility(OBRegistry& r) {
    static bool done = false;
    if (done) return;
    // Set before the base is registered, so a call that came back here meanwhile would return at
    // once and not define the category twice.
    done = true;
    obRegisterHXRVWPRepAccessibility(r);  // the base first
    // Names HXRVWPRepAccessibility as its base, which is why that category is registered on the
    // line before.
    RVAccessibilitySafeCategoryDefinition d("HXWPRepAccessibility", "HXWPRep", "HXRVWPRepAccessibility");
    d.method("accessibilityCustomRotorTitles", &rotorTitles)
        .method("accessibilityCustomRotorItemsAtIndex:", &rotorItemsAtIndex)
        .method("_hxaxCustomRotorMenuForIndex:", &menuForIndex)
        .method("_hxaxCustomRotorItemsForMenu:", &itemsForMenuSel)
        .method("_hxaxTitleOfCustomRotorMenu:", &titleOfMenu)
        .method("_hxaxLinksCustomRotorItems", +[](OBObject* self, OBSel) { return itemsForMenu(self, Menus::Links); })
        .method("_hxaxGlossaryTermsCustomRotorItems", +[](OBObject* self, OBSel) { return itemsForMenu(self, Menus::GlossaryTerms); })
        .method("_hxaxHighlightsCustomRotorItems", +[](OBObject* self, OBSel) { return itemsForMenu(self, Menus::Highlights); })
        .method("hxaxEnumerateLinksInRange:usingBlock:", &enumerateLinks)
        .method("hxaxEnumerateGlossaryTermsInRange:usingBlock:", &enumerateGlossaryTerms)
        .method("hxaxEnumerateHighlightsInRange:usingBlock:", &enumerateHighlights)
        .method("rvaxEnumerateSpecialTextTokensInRange:usingBlock:", &enumerateSpecialTokens)
        .method("hxaxHighlightsDidChange", &highlightsDidChange)
        .method("rvaxChildWillBeRemoved:", &childWillBeRemoved)
        .method("hxaxHighlightController", &highlightController)
        .method("_hxaxHighlightController", &highlightController)
        .method("hxaxIsPageNumberTextRep", &isPageNumberTextRep)
        .method("accessibilityLabel", &accessibilityLabel)
        .method("_accessibilityIncludeDuringContentReading", &includeDuringContentReading)
        .method("_accessibilityHitTest:withEvent:", &hitTest);
    // Taken once the methods are defined. The functions above that call or probe the base class
    // pass this class, so each finds the method below its own.
    category = d.categoryClass();
}
