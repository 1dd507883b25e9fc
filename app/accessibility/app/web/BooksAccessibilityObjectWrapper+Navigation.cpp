// Page turns and where the reader is, the three rotors and the notes of the page.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapper.h"
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapperInternal.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/web/view/UXWebView.h"

namespace booksax {
namespace {

// The associations are keyed by the addresses of these two objects, not by their zero values, so
// each list needs an object of its own or links and headings would overwrite each other.
const char linkListKey = 0;
const char headerListKey = 0;

// The non-empty parts joined by the common core's joiner.
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    // Folds from the left: the text so far is joined with the next part, so an empty part adds no
    // separator.
    for (const std::string& s : parts)
        out = __VXAccessibilityStringForVariables({OBValue(out), OBValue(s), OBValue(__VXAccessibilityStringForVariablesSentinel)});
    return out;
}

// ---- gathering

// Every element of the page with the trait, in reverse document order (one pass, bounded).
std::vector<Ref<OBObject>> collect(OBObject* self, uint64_t trait) {
    // Depth-first walk with an explicit stack. Children are pushed in page order and popped last
    // first, which gives the reverse order: for roots A and B, where A holds a1 and a2, the visits
    // are B, A, a2, a1. gatherTypes relies on this and reads the list backwards.
    std::vector<Ref<OBObject>> out;
    Ref<OBObject> top = obSend<Ref<OBObject>>(self, obSel("_accessibilityTopLevelWebArea"));
    if (!top) return out;
    struct Entry {
        Ref<OBObject> object;
        size_t depth;
    };
    std::vector<Entry> stack;
    for (Ref<OBObject>& c : obSend<std::vector<Ref<OBObject>>>(top.get(), obSel("accessibilityElements"))) stack.push_back({c, 1});
    size_t visited = 0;
    // At most 1,048,576 elements are visited. Past that the walk stops and what was found so far
    // is returned, so the elements missed are the earliest ones of the document.
    while (!stack.empty() && visited++ < (size_t(1) << 20)) {
        Entry e = std::move(stack.back());
        stack.pop_back();
        // A link or a heading is one element here, though the page lists its text under it.
        if (obSend<uint64_t>(e.object.get(), obSel("accessibilityTraits")) & trait) {
            out.push_back(e.object);
            continue;
        }
        std::vector<Ref<OBObject>> children = obSend<std::vector<Ref<OBObject>>>(e.object.get(), obSel("accessibilityElements"));
        // The top level counts as depth 1. An element at the maximum depth is still tested for the
        // trait, but its children are not followed.
        if (e.depth < kBooksAXMaximumDepth) {
            for (Ref<OBObject>& c : children) stack.push_back({std::move(c), e.depth + 1});
        }
    }
    return out;
}

// Both releases' rects are in the document view's coordinates; the screen's are wanted.
GFRect elementRect(OBObject* element) {
    // The release decides where the rect is read from. An element whose document view is absent,
    // or not in a window, keeps its unconverted document rect.
    const GFRect inDocument = VXAccessibilityIsReleaseVOrLater() ? vxaxGFRectValueForKey(element, "accessibilityElementRect")
                                                                 : UXAccessibility::frame(element);
    auto* view = dynamic_cast<UXView*>(documentView(element).get());
    return view && view->window() ? view->convertRect_toView(inDocument, nullptr) : inDocument;
}

std::vector<Ref<OBObject>> gatherTypes(OBObject* self, OBSel, uint64_t trait) {
    // Only a trait exactly equal to link or heading has a cache key. Any other value, a
    // combination of bits included, walks the page again on each call.
    const void* key = trait == UXAccessibilityTraitLink ? &linkListKey : trait == UXAccessibilityTraitHeader ? &headerListKey : nullptr;
    std::vector<Ref<OBObject>> all;
    OBValue cached = key ? obGetAssociatedObject(self, key) : OBValue();
    // The cached list covers the whole page, not just the visible part, so it can be reused after
    // a page turn while the visibility filter below runs afresh on every call.
    if (cached.isArray()) {
        for (const OBValue& v : cached.array()) all.push_back(v.object());
    } else {
        all = collect(self, trait);
        if (key) {
            OBArray kept;
            for (const Ref<OBObject>& o : all) kept.emplace_back(o);
            obSetAssociatedObject(self, key, OBValue(std::move(kept)));
        }
    }
    UXWebView* paginated = paginatedWebView(self);
    const GFRect visible = paginated ? UXAccessibility::frame(paginated) : GFRect{};
    std::vector<Ref<OBObject>> run;
    // Reading backwards restores document order. Only the first unbroken run of visible elements
    // is kept: with hidden, visible, visible, hidden, visible, the result is the second and third,
    // and the loop ends at the fourth.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const bool inside = GFRectIntersectsRect(elementRect(it->get()), visible);
        if (inside) run.push_back(*it);
        else if (!run.empty()) break;
    }
    return run;
}

std::vector<Ref<OBObject>> gatherNotes(OBObject* self, OBSel) {
    std::vector<Ref<OBObject>> notes;
    // Each lookup depends on the one before, from web view to content to controller to primary
    // content. A missing link leaves the list empty, and a non-null primary implies a non-null
    // controller, so the selector test can use it.
    FLAccessibilityPerformSafeBlock([&] {
        UXWebView* paginated = paginatedWebView(self);
        Ref<OBObject> content = paginated ? vxaxValueForKey(paginated, "flWebViewDelegate").object() : nullptr;
        Ref<OBObject> controller = content ? vxaxValueForKey(content.get(), "delegate").object() : nullptr;
        Ref<OBObject> primary = controller ? vxaxValueForKey(controller.get(), "primaryContentController").object() : nullptr;
        static const OBSel stickies = obSel("stickiesForContent:");
        if (primary && obRespondsToSelector(controller.get(), stickies))
            notes = obSend<std::vector<Ref<OBObject>>>(controller.get(), stickies, primary.get());
    });
    return notes;
}

OBValue rotorItems(OBObject* self, OBSel, int64_t index) {
    std::vector<Ref<OBObject>> items;
    // The indices follow the order of rotorTitles, so a change to one must be made in the other. A
    // known rotor with nothing on the page gives an empty array, while an unknown index gives an
    // empty value.
    if (index == 0) items = gatherTypes(self, {}, UXAccessibilityTraitLink);
    else if (index == 1) items = gatherNotes(self, {});
    else if (index == 2) items = gatherTypes(self, {}, UXAccessibilityTraitHeader);
    else return {};
    OBArray out;
    for (Ref<OBObject>& o : items) out.emplace_back(std::move(o));
    return OBValue(std::move(out));
}

std::vector<std::string> rotorTitles(OBObject*, OBSel) {
    return {FLAXLocString("links"), FLAXLocString("annotations"), FLAXLocString("headings")};
}

// ---- where the reader is

std::string countPart(size_t count, const char* singular, const char* plural) {
    // A zero count gives an empty string, which drops that kind out of the joined summary instead
    // of announcing "0 links".
    if (count == 0) return {};
    return obStringWithFormat(FLAXLocString(count == 1 ? singular : plural), vxaxLocalizedUnsignedInteger(count));
}

std::string pageScrollString(OBObject* self, OBSel) {
    // The counts come from the same gathering functions as the rotor items, so the summary agrees
    // with what the rotors list.
    return joined({countPart(gatherTypes(self, {}, UXAccessibilityTraitLink).size(), "link.count.singular", "link.count.plural"),
                   countPart(gatherTypes(self, {}, UXAccessibilityTraitHeader).size(), "header.count.singular", "header.count.plural"),
                   countPart(gatherNotes(self, {}).size(), "note.count.singular", "note.count.plural")});
}

std::string scrollStatus(OBObject* self, OBSel) {
    Ref<OBObject> controller = bookViewController(self);
    int64_t page = FLAccessibilityCurrentPageNumberOfController(controller.get());
    const int64_t count = FLAccessibilityPageCountOfController(controller.get());
    // The count is tested before any page arithmetic, since no "page of" text can be formed until
    // the book has a page count.
    if (count == int64_t(OBNotFound)) return FLAXLocString("loading.book");
    // The controller's number is raised by one for the right page's root, and again below when a
    // spread is shown and the last text bounds are centred in the right half of the view. With
    // page 4 and only the latter true, the status says 5.
    if (rightPageRoot(self).get() == self) ++page;
    UXWebView* paginated = paginatedWebView(self);
    if (controller && paginated && vxaxBoolValueForKey(controller.get(), "hasSpreadPages") &&
        GFRectGetMidX(BooksAccessibilityLastTextBounds()) >= GFRectGetMidX(paginated->frame()))
        ++page;
    // The clamp comes before the unsigned cast, because a page of -1 would otherwise read as
    // 18446744073709551615.
    const std::string status = obStringWithFormat(FLAXLocString("page.num.of"), vxaxLocalizedUnsignedInteger(uint64_t(std::max<int64_t>(page, 0))),
                                                  vxaxLocalizedNumber(OBValue(count)));
    return joined({status, obSend<std::string>(self, obSel("_axPageScrollString"))});
}

// The reader's operations through its accessibility category when it is installed, else its own.
OBRange currentPages(OBObject* c) {
    static const OBSel flax = obSel("flaxCurrentPages");
    return obRespondsToSelector(c, flax) ? obSend<OBRange>(c, flax) : vxaxRangeValueForKey(c, "currentPages");
}
int64_t pageCount(OBObject* c) {
    static const OBSel flax = obSel("flaxPageCount");
    return obRespondsToSelector(c, flax) ? obSend<int64_t>(c, flax) : FLAccessibilityPageCountOfController(c);
}
void turnTo(OBObject* c, int64_t page) {
    static const OBSel flax = obSel("flaxTurnToPageNumber:animated:");
    // Turns without animation; turnBookPage reads the page range again as soon as this returns.
    obSend<void>(c, obRespondsToSelector(c, flax) ? flax : obSel("turnToPageNumber:animated:"), page, false);
}
std::string localizedScrollStatus(OBObject* self, OBObject* c) {
    static const OBSel flax = obSel("flaxLocalizedScrollStatus");
    return obRespondsToSelector(c, flax) ? obSend<std::string>(c, flax) : obSend<std::string>(self, obSel("_accessibilityScrollStatus"));
}

void turnBookPage(OBObject* self, OBSel, bool forward) {
    // The abort needs all three: checks enabled, continuous mode, and a true result from the error
    // handler. Otherwise execution goes on into the page turn.
    if (VXAccessibilityShouldPerformValidationChecks() && inContinuousScrollMode(self) &&
        __VXAccessibilityHandleValidationErrorWithDescription(VXAccessibilityShouldCrashOnValidationErrorAfterLaunch(),
                                                              "This method does not handle scroll mode."))
        VXAccessibilityAbort();
    Ref<OBObject> c = bookViewController(self);
    if (!c) {
        post(UXAccessibilityPageScrolledNotification, OBValue(std::string(kFLAXPageScrollFailed)));
        return;
    }
    const OBRange pages = currentPages(c.get());
    const int64_t loc = int64_t(pages.location), len = int64_t(pages.length);
    // Moves by the number of pages showing: from location 4 with length 2, forward goes to 6 and
    // back goes to 2. Pages count from 1, so going back from page 1 with length 1 gives 0, which
    // is refused below.
    const int64_t target = forward ? loc + len : loc - len;
    if (pages.location != OBNotFound && target >= 1 && target <= pageCount(c.get())) {
        turnTo(c.get(), target);
        // The turn returns no result, so success is judged by whether the location moved. If it
        // did not, control falls through to the failure notification.
        if (currentPages(c.get()).location != pages.location) {
            const std::string status = localizedScrollStatus(self, c.get());
            const std::string summary = obSend<std::string>(self, obSel("_axPageScrollString"));
            // The comma is added only when both texts exist, so neither is announced with a stray
            // separator.
            const std::string lead = summary.empty() || status.empty() ? status : status + ", ";
            Ref<UXAccessibilityAttributedString> text = UXAccessibilityAttributedString::make(lead + summary);
            // The low pitch covers the summary alone. The range is in UTF-16 units, not bytes:
            // "Page 4 of 9" plus the separator is 13 units, so a summary of "2 links" gets the
            // range {13, 7}.
            if (!summary.empty())
                text->setAttribute(OBValue(true), std::string(UXAccessibilityTokenLowPitch),
                                   {obUTF16Length(lead), obUTF16Length(summary)});
            post(UXAccessibilityPageScrolledNotification, OBValue(text));
            return;
        }
    }
    // With an unknown location the status is posted first and the failure after it. A refused or
    // ineffective turn posts the failure alone.
    if (pages.location == OBNotFound) post(UXAccessibilityPageScrolledNotification, OBValue(localizedScrollStatus(self, c.get())));
    post(UXAccessibilityPageScrolledNotification, OBValue(std::string(kFLAXPageScrollFailed)));
}

bool accessibilityScroll(OBObject* self, OBSel, int64_t direction) {
    // Returning false leaves the scroll unhandled here, and keeps continuous mode away from
    // turnBookPage, which does not support it.
    if (inContinuousScrollMode(self)) return false;
    static const OBSel turn = obSel("_accessibilityTurnBookPage:");
    // Right and previous go back, left and next go forward. Other directions turn nothing but
    // still return true in paged mode; the outcome of a turn is reported by its notifications, not
    // by this result.
    if (direction == UXAccessibilityScrollDirectionRight || direction == UXAccessibilityScrollDirectionPrevious)
        obSend<void>(self, turn, false);
    else if (direction == UXAccessibilityScrollDirectionLeft || direction == UXAccessibilityScrollDirectionNext)
        obSend<void>(self, turn, true);
    return true;
}

bool scrollPage(OBObject* self, OBSel sel, const char* platformScroll) {
    // Continuous mode uses the platform's own scroll method. Paged mode defers to the superclass
    // under the same selector, so callers must pass on the one they were invoked with, and the
    // answer is false if the superclass lacks it.
    if (inContinuousScrollMode(self)) return obSend<bool>(self, obSel(platformScroll));
    return VXAccessibilitySuperResponds(category(), sel) ? super<bool>(self, sel) : false;
}
bool scrollNextPage(OBObject* self, OBSel sel) { return scrollPage(self, sel, "accessibilityScrollDownPage"); }
bool scrollPreviousPage(OBObject* self, OBSel sel) { return scrollPage(self, sel, "accessibilityScrollUpPage"); }

}  // namespace

// Some of these methods are also sent by name within this code, such as _axPageScrollString,
// _accessibilityTurnBookPage: and _accessibilityScrollStatus, so a selector renamed here must be
// renamed at those calls too.
void addNavigationMethods(VXAccessibilitySafeCategoryDefinition& d) {
    d.method("_accessibilityGatherTypes:", &gatherTypes)
        .method("_accessibilityGatherNotes", &gatherNotes)
        .method("_accessibilityAllCustomRotorItemsAtIndex:", &rotorItems)
        .method("accessibilityCustomRotorTitles", &rotorTitles)
        .method("_axPageScrollString", &pageScrollString)
        .method("_accessibilityTurnBookPage:", &turnBookPage)
        .method("_accessibilityScrollNextPage", &scrollNextPage)
        .method("_accessibilityScrollPreviousPage", &scrollPreviousPage)
        .method("accessibilityScroll:", &accessibilityScroll)
        .method("_accessibilityScrollStatus", &scrollStatus);
}

}  // namespace booksax
