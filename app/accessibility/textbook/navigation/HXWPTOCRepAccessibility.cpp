// A chapter page's table of contents: one element per linked line, speaking the entry and following its link;
// a text without links stays one plain text element.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/navigation/HXWPTOCRepEntryAccessibilityElement.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The inherited traits, value and load calls below are looked up from this class, so it has to be
// set before any of them runs.
OBClass* category = nullptr;
constexpr int32_t kHyperlinkAttributeKind = 6;
using FieldBlock = std::function<void(OBObject*, OBRange, bool*)>;

Ref<OBObject> storageOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxStorage")); }

// A rep that doesn't answer rvaxColumns gives an empty list, which leads to a line count of 0 and
// no entries.
std::vector<Ref<OBObject>> columnsOf(OBObject* self) {
    static const OBSel columns = obSel("rvaxColumns");
    return obRespondsToSelector(self, columns) ? obSend<std::vector<Ref<OBObject>>>(self, columns) : std::vector<Ref<OBObject>>();
}

uint64_t countLines(OBObject* column) { return obSend<uint64_t>(column, obSel("rvaxCountLines")); }

// Adds up the lines of the columns, linked or not: columns of 6 and 3 lines give 9.
uint64_t lineCount(OBObject* self, OBSel) {
    uint64_t lines = 0;
    for (const Ref<OBObject>& column : columnsOf(self)) {
        const uint64_t more = countLines(column.get());
        // Stops at the largest value instead of wrapping round. With lines at UINT64_MAX - 2 and 5
        // more to add, 5 > 2 holds and the sum becomes UINT64_MAX.
        lines = more > UINT64_MAX - lines ? UINT64_MAX : lines + more;
    }
    return lines;
}

// Any smart field counts, whatever its kind. This answer decides through isElement whether the rep
// is one plain element or a container.
bool containsSmartFields(OBObject* self, OBSel) {
    Ref<OBObject> storage = storageOf(self);
    static const OBSel each = obSel("rvaxEnumerateSmartFieldsUsingBlock:");
    if (!storage || !obRespondsToSelector(storage.get(), each)) return false;
    bool found = false;
    // The block writes to a local by reference, so it must not be kept beyond the enumeration.
    // Setting stop ends the walk at the first field, which is all the question needs.
    obSend<void>(storage.get(), each, FieldBlock([&](OBObject*, OBRange, bool* stop) {
                     found = true;
                     *stop = true;
                 }));
    return found;
}

// Gives the first field in the range that passes as a hyperlink, or nullptr if there is none, if
// the storage is missing or if it can't enumerate by kind.
Ref<OBObject> hyperlinkFieldForRange(OBObject* self, OBSel, OBRange range) {
    Ref<OBObject> storage = storageOf(self);
    static const OBSel each = obSel("rvaxEnumerateSmartFieldsWithAttributeKind:inRange:usingBlock:");
    if (!storage || !obRespondsToSelector(storage.get(), each)) return nullptr;
    OBClass* hyperlink = RVAccessibilitySafeCategoryClassNamed("RVWPHyperlinkFieldAccessibility");
    Ref<OBObject> found;
    obSend<void>(storage.get(), each, kHyperlinkAttributeKind, range, FieldBlock([&](OBObject* field, OBRange, bool* stop) {
                     // A field that is null or of another category is passed over without setting
                     // stop, so a later field in the same range can still be found.
                     if (!field || !__RVAccessibilityCastAsSafeCategory(hyperlink, field, false)) return;
                     found = Ref<OBObject>(field);
                     *stop = true;
                 }));
    return found;
}

// The label, value, traits and hit test all ask this, so they agree on the rep being either a leaf
// or a container. A change here moves all of them together.
bool isElement(OBObject* self, OBSel) { return !containsSmartFields(self, {}); }

OBArray loadChildren(OBObject* self, OBSel, OBArray collection) {
    for (const Ref<OBObject>& column : columnsOf(self)) {
        const uint64_t lines = countLines(column.get());
        for (uint64_t i = 0; i < lines; ++i) {
            const OBRange range = obSend<OBRange>(column.get(), obSel("rvaxRangeOfLineFragmentAtIndex:"), i);
            if (Ref<OBObject> field = hyperlinkFieldForRange(self, {}, range))
                collection.emplace_back(Ref<OBObject>(
                    HXWPTOCRepEntryAccessibilityElement::makeWithParentTOCRep_linkField_textRange_indexInTOC(self, field.get(), range, i)));
        }
    }
    return collection;
}

// Outwards from the rep, each step cast: its canvas controller, that one's owner (the scrollable canvas), its
// viewport rep, the viewport's canvas controller and its owner, the chapter page.
Ref<OBObject> chapterViewController(OBObject* self, OBSel) {
    // A null start gives a null result, as does a failed cast. The chain below can therefore run
    // on without checks: once one link is missing, the remaining steps yield null as well.
    auto step = [](const Ref<OBObject>& from, const char* selector, const char* categoryName, const char* target) -> Ref<OBObject> {
        return from ? hxaxCastAsCategory(categoryName, target, hxaxSafeSend(from.get(), selector)) : nullptr;
    };
    Ref<OBObject> icc = step(Ref<OBObject>(self), "rvaxInteractiveCanvasController", "HXInteractiveCanvasControllerAccessibility",
                             "HXInteractiveCanvasController");
    Ref<OBObject> scrollable = step(icc, "rvaxDelegate", "HXWScrollableCanvasControllerAccessibility", "HXWScrollableCanvasController");
    Ref<OBObject> viewport = step(scrollable, "hxaxDelegate", "HXWViewportRepAccessibility", "HXWViewportRep");
    Ref<OBObject> outer = step(viewport, "rvaxInteractiveCanvasController", "HXInteractiveCanvasControllerAccessibility",
                               "HXInteractiveCanvasController");
    return step(outer, "rvaxDelegate", "HXChapterViewControllerAccessibility", "HXChapterViewController");
}

// The browser is the chapter page's delegate. It is null when the rep is shown outside a chapter
// page or when that delegate is something else, and the entries then have no link to follow.
Ref<OBObject> chapterBrowser(OBObject* self, OBSel) {
    Ref<OBObject> chapter = chapterViewController(self, {});
    return chapter ? hxaxCastAsCategory("HXChapterBrowserControllerAccessibility", "HXChapterBrowserController",
                                        hxaxSafeSend(chapter.get(), "hxaxDelegate"))
                   : nullptr;
}

// The book, which is the browser's delegate, is asked for the tile at the chapter's index. Both
// the book and the chapter are needed, and the lookup is made afresh on each call, so no tile is
// kept here.
Ref<OBObject> tileModel(OBObject* self, OBSel) {
    Ref<OBObject> chapter = chapterViewController(self, {});
    Ref<OBObject> browser = chapterBrowser(self, {});
    Ref<OBObject> book = browser ? hxaxCastAsCategory("HXBookViewControllerAccessibility", "HXBookViewController",
                                                      hxaxSafeSend(browser.get(), "hxaxDelegate"))
                                 : nullptr;
    if (!book || !chapter) return nullptr;
    const OBValue index = hxaxSafeSend(chapter.get(), "hxaxChapterIndex");
    return hxaxSafeSend(book.get(), "hxaxChapterBrowserController:tocTileModelAtIndex:", {OBValue(browser), index}).object();
}

// The reader may still hold an entry after the rep has dropped it. The rep itself lives on at that
// point, so the entry's weak reference would not clear by itself and has to be cut here. Children
// of other types are left alone.
void childWillBeRemoved(OBObject*, OBSel, OBObject* child) {
    if (auto* entry = dynamic_cast<HXWPTOCRepEntryAccessibilityElement*>(child)) entry->setParentTOCRep(nullptr);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWPTOCRepAccessibility);

void obRegisterHXWPTOCRepAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWPTOCRepAccessibility", "HXWPTOCRep", "HXWPRepAccessibility");
    d.adopts("RVAccessibilityContainer")
        .method("hxaxLineCount", &lineCount)
        .method("hxaxChapterViewController", &chapterViewController)
        .method("hxaxChapterBrowserController", &chapterBrowser)
        .method("hxaxTileModel", &tileModel)
        .method("isAccessibilityElement", &isElement)
        .method("accessibilityElements", +[](OBObject* self, OBSel) { return rvaxChildren(self); })
        .method("accessibilityTraits", +[](OBObject* self, OBSel sel) {
            // The inherited traits are kept in both cases, or 0 if there are none; a container
            // gets the touch container bit on top.
            const uint64_t traits = RVAccessibilitySuperOr<uint64_t>(0, category, self, sel);
            return isElement(self, {}) ? traits : traits | RVAccessibilityTraitTouchContainer;
        })
        .method("accessibilityLabel", +[](OBObject* self, OBSel) {
            // A plain text has no label, since its text is spoken as the value.
            return isElement(self, {}) ? std::string() : HXAccessibilityLocalizedString("table.of.contents");
        })
        .method("accessibilityValue", +[](OBObject* self, OBSel sel) {
            // The reverse of the label: the plain element speaks the inherited value, while a
            // container speaks none, because its entries each speak their own line.
            return isElement(self, {}) ? RVAccessibilitySuperOr<std::string>({}, category, self, sel) : std::string();
        })
        .method("_accessibilityHitTestShouldFallbackToNearestChild", +[](OBObject* self, OBSel) { return !isElement(self, {}); })
        .method("rvaxLoadAccessibilityInformation", +[](OBObject* self, OBSel sel) {
            // The inherited loading comes first, then the entries are built, so they exist as soon
            // as the rep's information is loaded.
            if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel);
            rvaxEnsureChildrenAreLoaded(self);
        })
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .method("rvaxChildWillBeRemoved:", &childWillBeRemoved)
        // The entries in column and line order, kept until the rep drops them.
        .method("rvaxShouldSortChildrenUsingStandardAlgorithm", +[](OBObject*, OBSel) { return false; })
        .method("rvaxShouldCacheChildren", +[](OBObject*, OBSel) { return true; })
        .method("_hxaxContainsSmartFields", &containsSmartFields)
        .method("_hxaxHyperlinkFieldForRange:", &hyperlinkFieldForRange);
    category = d.categoryClass();
}
