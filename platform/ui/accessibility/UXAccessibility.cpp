/*
 * Asks objects their accessibility questions by selector and builds the tree walks on the answers.
 * children() picks an object's listed elements or its filtered subviews, visibleChildren() narrows
 * them to a modal one, and Walk hands out objects from a stack for both the reading order and the
 * hit test. Separately, posts reach the registered observers through deliver(), which runs on the
 * main thread and shares the observer list and the ignore marks with the functions that change
 * them.
 */
#include "platform/ui/accessibility/UXAccessibility.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <unordered_set>

namespace {

// The token identifies an entry because two std::function values cannot be compared with each
// other.
struct ObserverEntry {
    int token;
    UXAccessibility::Observer observer;
};

// Touched on the main thread only.
std::vector<ObserverEntry>& observers() {
    // Allocated once and never freed, so code that runs while the process exits can still reach
    // the list.
    static auto* list = new std::vector<ObserverEntry>();
    return *list;
}
std::unordered_set<UXAccessibilityNotifications>& ignored() {
    static auto* set = new std::unordered_set<UXAccessibilityNotifications>();
    return *set;
}
std::atomic<bool> supportLoaded{false};

const std::map<UXAccessibilityNotifications, std::string_view>& names() {
    static const auto* table = new std::map<UXAccessibilityNotifications, std::string_view>{
        {UXAccessibilityScreenChangedNotification, "UXAccessibilityScreenChangedNotification"},
        {UXAccessibilityLayoutChangedNotification, "UXAccessibilityLayoutChangedNotification"},
        {UXAccessibilityValueChangedNotification, "UXAccessibilityValueChangedNotification"},
        {UXAccessibilityWebPageLoadedNotification, "UXAccessibilityWebPageLoadedNotification"},
        {UXAccessibilityAnnouncementNotification, "UXAccessibilityAnnouncementNotification"},
        {UXAccessibilityPageScrolledNotification, "UXAccessibilityPageScrolledNotification"},
        {UXAccessibilityElementMovedNotification, "UXAccessibilityElementMovedNotification"},
        {UXAccessibilitySelectionChangedNotification, "UXAccessibilitySelectionChangedNotification"},
        {UXAccessibilityFirstResponderChangedNotification, "UXAccessibilityFirstResponderChangedNotification"},
        {UXAccessibilityMoveToElementNotification, "UXAccessibilityMoveToElementNotification"},
    };
    return *table;
}

// The ignore mark is used up before the observers are looked at, so it is spent even when nobody
// listens. Marking a number twice and posting it twice drops the first post and delivers the
// second.
void deliver(UXAccessibilityNotifications notification, const OBValue& argument) {
    if (ignored().erase(notification)) return;
    std::vector<ObserverEntry> now = observers();  // observers may come and go while hearing it
    for (auto& entry : now) {
        // Checked against the live list, so an observer removed by an earlier one in this round is
        // not called. One added during the round is missing from the copy and first hears the next
        // post.
        bool stillThere = std::any_of(observers().begin(), observers().end(),
                                      [&](const ObserverEntry& e) { return e.token == entry.token; });
        if (stillThere) entry.observer(notification, argument);
    }
}

// Subviews are read by their sort priority (higher first), then top to bottom, then leading to trailing,
// whatever their order in the tree (a table's cells are subviews in the order they were reused); listed
// elements keep their order.
void sortInReadingOrder(OBObject* container, std::vector<Ref<OBObject>>& kids) {
    // The cast to UXView in the loop below relies on this early return: with no listed elements,
    // the children of a view are its subviews.
    static const OBSel countSel = obSel("accessibilityElementCount");
    if (!dynamic_cast<UXView*>(container) || obSend<int64_t>(container, countSel) > 0) return;
    static const OBSel prioritySel = obSel("_accessibilitySortPriority");
    struct Keyed {
        int64_t priority;
        double y, x;
        Ref<OBObject> object;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(kids.size());
    for (auto& k : kids) {
        // Siblings share their superview's space, so their frames order them as the screen does.
        GFRect f = static_cast<UXView*>(k.get())->frame();
        // Rows are told apart by the exact middle line. Frames at y 0 with height 20 and at y -10
        // with height 40 both have middle 10, so x decides; middles 10 and 10.5 are two rows.
        double y = GFRectGetMidY(f), x = GFRectGetMinX(f);
        const int64_t priority = obSend<int64_t>(k.get(), prioritySel);
        // NaN becomes 0 because comparisons with NaN would break the strict ordering that
        // std::stable_sort requires.
        keyed.push_back({priority, std::isnan(y) ? 0 : y, std::isnan(x) ? 0 : x, std::move(k)});
    }
    // Priority 1 at y 300 comes before priority 0 at y 10. Views equal in priority, y and x keep
    // their tree order, which is why the sort is stable.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    for (size_t i = 0; i < keyed.size(); ++i) kids[i] = std::move(keyed[i].object);
}

// A subview that a sibling in front of it wholly covers is out of reach and passed over, unless that
// sibling lets the screen reader reach what it overlaps. A cover is a shown view that takes touches: one
// that takes none (a layer of drawing, such as a page curl's) hides nothing.
void passOverOvergrownSubviews(std::vector<Ref<OBObject>>& subviews) {
    static const OBSel allowsSel = obSel("_accessibilityAllowsSiblingsWhenOvergrown");
    struct Cover {
        size_t index;
        GFRect frame;
    };
    // Covers are gathered from the whole list before anything is dropped, so a view that is itself
    // covered still counts as a cover for those behind it.
    std::vector<Cover> covers;
    for (size_t i = 0; i < subviews.size(); ++i) {
        auto* view = static_cast<UXView*>(subviews[i].get());
        // Written as a negated test so that a NaN alpha also counts as not shown.
        if (view->isHidden() || !(view->alpha() > 0) || !view->isUserInteractionEnabled() || GFRectIsEmpty(view->frame())) continue;
        if (!obSend<bool>(view, allowsSel)) covers.push_back({i, view->frame()});
    }
    if (covers.empty()) return;
    std::vector<Ref<OBObject>> kept;
    kept.reserve(subviews.size());
    for (size_t i = 0; i < subviews.size(); ++i) {
        const GFRect frame = static_cast<UXView*>(subviews[i].get())->frame();
        // A higher index is further in front. With {0, 0, 100, 100} at index 1 and {10, 10, 20,
        // 20} at index 0, the small one is dropped; with the indexes swapped both stay. A view
        // with an empty frame is never taken as covered, as its own subviews may still show.
        const bool covered = !GFRectIsEmpty(frame) && std::any_of(covers.begin(), covers.end(), [&](const Cover& c) {
            return c.index > i && GFRectContainsRect(c.frame, frame);
        });
        if (!covered) kept.push_back(std::move(subviews[i]));
    }
    subviews = std::move(kept);
}

// A view that clips to its bounds shows nothing of a subview lying wholly outside them (a header furled above its
// container's edge), so the reader passes that subview over too. A scroll view is the exception: the reader
// scrolls to what lies outside.
void passOverClippedSubviews(UXView* view, std::vector<Ref<OBObject>>& subviews) {
    if (!view->clipsToBounds() || dynamic_cast<UXScrollView*>(view)) return;
    // Subview frames are in the space of the view's bounds, not of its frame, so the bounds are
    // what they are compared with.
    const GFRect bounds = view->bounds();
    std::erase_if(subviews, [&](const Ref<OBObject>& subview) {
        const GFRect frame = static_cast<UXView*>(subview.get())->frame();
        // Any overlap keeps the subview. In bounds {0, 0, 100, 50}, a frame {0, -60, 100, 40} is
        // dropped and {0, -30, 100, 40} stays for its lower 10 points.
        return !GFRectIsEmpty(frame) && GFRectIsEmpty(GFRectIntersection(bounds, frame));
    });
}

// The children to visit below a container: only the last modal one, when any is modal.
std::vector<Ref<OBObject>> visibleChildren(OBObject* object) {
    std::vector<Ref<OBObject>> kids = UXAccessibility::children(object);
    // Searched from the back, so of several modal children the last one wins. A hidden modal child
    // is skipped and does not silence its siblings.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (*it && !UXAccessibility::isHiddenFromReader(it->get()) && UXAccessibility::viewIsModal(it->get()))
            return {*it};
    }
    return kids;
}

// The element questions, looked up once.
struct Questions {
    OBSel isElement = obSel("isAccessibilityElement");
    OBSel label = obSel("accessibilityLabel");
    OBSel value = obSel("accessibilityValue");
    OBSel hint = obSel("accessibilityHint");
    OBSel traits = obSel("accessibilityTraits");
    OBSel frame = obSel("accessibilityFrame");
    OBSel activationPoint = obSel("accessibilityActivationPoint");
    OBSel elementsHidden = obSel("accessibilityElementsHidden");
    OBSel viewIsModal = obSel("accessibilityViewIsModal");
    OBSel container = obSel("accessibilityContainer");
};
const Questions& questions() {
    static const Questions* q = new Questions();
    return *q;
}

// The reference keeps the object alive while it waits on the stack. The root has depth 0.
struct Pending {
    Ref<OBObject> object;
    int depth;
};

// The objects of a walk, taken off an explicit stack: each once, hidden ones passed over.
class Walk {
public:
    explicit Walk(OBObject* root) : _stack{{Ref<OBObject>(root), 0}} {}
    // Marks an object as visited when it is taken off the stack, so a cycle ends and an object
    // reachable by two paths is handed out once. The content of out counts only when the answer is
    // true. Passing over a hidden object also drops its subtree, since the callers push children
    // only for objects they were handed.
    bool next(Pending& out) {
        while (!_stack.empty()) {
            out = std::move(_stack.back());
            _stack.pop_back();
            if (_visited.insert(out.object.get()).second && !UXAccessibility::isHiddenFromReader(out.object.get()))
                return true;
        }
        return false;
    }
    void push(Ref<OBObject> object, int depth) { _stack.push_back({std::move(object), depth}); }

private:
    std::vector<Pending> _stack;
    std::unordered_set<const OBObject*> _visited;
};

}  // namespace

bool UXAccessibility::isElement(OBObject* o) { return obSend<bool>(o, questions().isElement); }
std::string UXAccessibility::label(OBObject* o) { return obSend<std::string>(o, questions().label); }
std::string UXAccessibility::value(OBObject* o) { return obSend<std::string>(o, questions().value); }
std::string UXAccessibility::hint(OBObject* o) { return obSend<std::string>(o, questions().hint); }
UXAccessibilityTraits UXAccessibility::traits(OBObject* o) { return obSend<uint64_t>(o, questions().traits); }
GFRect UXAccessibility::frame(OBObject* o) { return obSend<GFRect>(o, questions().frame); }
GFPoint UXAccessibility::activationPoint(OBObject* o) { return obSend<GFPoint>(o, questions().activationPoint); }
bool UXAccessibility::elementsHidden(OBObject* o) { return obSend<bool>(o, questions().elementsHidden); }
bool UXAccessibility::viewIsModal(OBObject* o) { return obSend<bool>(o, questions().viewIsModal); }
Ref<OBObject> UXAccessibility::container(OBObject* o) { return obSend<Ref<OBObject>>(o, questions().container); }

std::vector<Ref<OBObject>> UXAccessibility::children(OBObject* o) {
    static const OBSel countSel = obSel("accessibilityElementCount");
    static const OBSel atSel = obSel("accessibilityElementAtIndex:");
    static const OBSel subviewsSel = obSel("_accessibleSubviews");
    std::vector<Ref<OBObject>> out;
    int64_t count = obSend<int64_t>(o, countSel);
    // Zero, a negative count and OBNotFound all mean that nothing is listed, and a view then falls
    // back to its subviews.
    if (count > 0 && uint64_t(count) != OBNotFound) {
        out.reserve(size_t(count));
        for (int64_t i = 0; i < count; ++i) {
            // Null answers are left out, so the result can be shorter than the count.
            if (Ref<OBObject> e = obSend<Ref<OBObject>>(o, atSel, i)) out.push_back(std::move(e));
        }
        return out;
    }
    if (auto* view = dynamic_cast<UXView*>(o)) {
        for (auto& v : obSend<std::vector<Ref<UXView>>>(o, subviewsSel)) out.push_back(v);
        passOverClippedSubviews(view, out);
        passOverOvergrownSubviews(out);
    }
    return out;
}

// Looks at this object alone; a hidden ancestor is not noticed here but by the walk, which never
// gets below it.
bool UXAccessibility::isHiddenFromReader(OBObject* o) {
    if (auto* view = dynamic_cast<UXView*>(o); view && view->isHidden()) return true;
    return elementsHidden(o);
}

std::vector<Ref<OBObject>> UXAccessibility::elementsInReadingOrder(OBObject* root) {
    std::vector<Ref<OBObject>> out;
    if (!root) return out;
    Walk walk(root);
    for (Pending next; walk.next(next);) {
        OBObject* o = next.object.get();
        // An element is a leaf: what it contains is not reported. The root is the exception, as it
        // is looked through and never reported itself.
        if (o != root && isElement(o)) {
            out.push_back(next.object);
            continue;
        }
        // An element at depth 256 is still reported, but a container there is not opened.
        if (next.depth >= MaximumDepth) continue;
        std::vector<Ref<OBObject>> kids = visibleChildren(o);
        sortInReadingOrder(o, kids);
        // Pushed in reverse because the stack gives back the last one first. For A, B, C the
        // pushes are C, B, A, and all of A's subtree comes out before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) walk.push(*it, next.depth + 1);
    }
    return out;
}

Ref<OBObject> UXAccessibility::hitTest(OBObject* root, GFPoint point) {
    if (!root) return {};
    // Children stay in tree order here, without the reading order sort, because what matters is
    // which one lies in front. Unlike in elementsInReadingOrder, the root itself can be the
    // answer.
    Walk walk(root);
    for (Pending next; walk.next(next);) {
        OBObject* o = next.object.get();
        bool inside = GFRectContainsPoint(frame(o), point);
        // An element that misses the point ends its branch; its children are not tried.
        if (isElement(o)) {
            if (inside) return next.object;
            continue;
        }
        // A view's subviews lie within it as touches see them; other containers are not pruned.
        if ((dynamic_cast<UXView*>(o) && !inside) || next.depth >= MaximumDepth) continue;
        // The frontmost child comes last, so it is tried first.
        for (auto& kid : visibleChildren(o)) walk.push(kid, next.depth + 1);
    }
    return {};
}

int UXAccessibility::addObserver(Observer observer) {
    static int lastToken = 0;
    // Tokens start at 1 and are not handed out again after removal, so 0 never names an observer.
    observers().push_back({++lastToken, std::move(observer)});
    return lastToken;
}

// An unknown token changes nothing.
void UXAccessibility::removeObserver(int token) {
    auto& list = observers();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const ObserverEntry& e) { return e.token == token; }),
               list.end());
}

// On the main thread the observers have run by the time this returns; from another thread they run
// later, and the ignore mark is looked up at that time, not at the post.
void UXAccessibility::postNotification(UXAccessibilityNotifications notification, const OBValue& argument) {
    if (OBThread::isMainThread()) {
        deliver(notification, argument);
        return;
    }
    // Copied because the caller's argument may be gone when the main queue runs the block.
    OBValue held = argument;
    obDispatchAsync(obDispatchGetMainQueue(), [notification, held] { deliver(notification, held); });
}

void UXAccessibility::ignoreNextNotification(UXAccessibilityNotifications notification) {
    ignored().insert(notification);
}

std::string UXAccessibility::notificationName(UXAccessibilityNotifications notification) {
    auto found = names().find(notification);
    return found == names().end() ? std::string() : std::string(found->second);
}

// True means that the name is known, not that an observer heard it: the post can still be dropped
// by an ignore mark.
bool UXAccessibility::postNotificationNamed(std::string_view name, const OBValue& argument) {
    for (auto& [number, known] : names()) {
        if (known == name) {
            postNotification(number, argument);
            return true;
        }
    }
    return false;
}

void UXAccessibility::loadSupport() {
    UXApplication* app = UXApplication::sharedApplication();
    // The application is checked first, so a call made before it exists does not use up the one
    // load. The flag is set before the send, so a nested call from accessibilityInitialize returns
    // at once.
    if (!app || supportLoaded.exchange(true)) return;
    static const OBSel sel = obSel("accessibilityInitialize");
    if (obRespondsToSelector(app, sel)) obSend<void>(app, sel);
}

bool UXAccessibility::isSupportLoaded() { return supportLoaded.load(); }
