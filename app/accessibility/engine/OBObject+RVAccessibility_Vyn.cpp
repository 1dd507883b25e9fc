/*
 * Loads a container's children through its protocol selectors, keeps them as an associated value
 * on the container, and drops them again on invalidation. rvaxChildren fills the cache that
 * rvaxInvalidateChildrenImmediately later walks and clears, while rvaxInvalidateChildrenEventually
 * delays that same walk behind a timer held by the object. The registration function must run
 * before the first container check, and it also exposes the free functions as selectors on the
 * root class. The remaining functions search up or down the tree, unregister elements and announce
 * text operations.
 */
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityTimer.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityElement.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace {

// Only the addresses of these act as keys for associated values, so their equal contents do not
// matter. Each must stay a separate variable: with a shared key the timer would overwrite the
// cached children.
const char kChildrenCache = 0, kBuilding = 0, kInvalidating = 0, kTimer = 0, kCompletions = 0;

// The first lookup is kept for the life of the process, a null result included, so the protocol
// has to be registered before anything asks whether an object is a container.
OBProtocol* containerProtocol() {
    static OBProtocol* p = OBRegistry::shared().protocolNamed("RVAccessibilityContainer");
    return p;
}

// An optional container answer, or the default when it does not answer.
bool optionalAnswer(OBObject* object, const char* selector, bool fallback) {
    const OBSel sel = obSel(selector);
    return obRespondsToSelector(object, sel) ? obSend<bool>(object, sel) : fallback;
}

// Gives an empty list for a value that is not an array and drops entries that hold no object. The
// result owns its objects, so a caller can go on iterating after the cache it came from has been
// cleared.
std::vector<Ref<OBObject>> objectsOf(const OBValue& value) {
    std::vector<Ref<OBObject>> out;
    if (!value.isArray()) return out;
    for (const OBValue& e : value.array())
        if (Ref<OBObject> o = e.object()) out.push_back(std::move(o));
    return out;
}

OBArray boxed(const std::vector<Ref<OBObject>>& objects) {
    OBArray out;
    out.reserve(objects.size());
    for (const Ref<OBObject>& o : objects) out.emplace_back(o);
    return out;
}

bool isView(const OBObject* object) { return dynamic_cast<const UXView*>(object) != nullptr; }

// What an invalidation visits below the object.
std::vector<Ref<OBObject>> childrenToInvalidate(OBObject* object) {
    // A caching container is read from its cache alone, so invalidating one that was never loaded
    // does not load it just to throw the result away. A container that does not cache has to be
    // asked again through rvaxChildren.
    if (!rvaxIsContainer(object)) return rvaxElementAccessibilityChildren(object);
    if (optionalAnswer(object, "rvaxShouldCacheChildren", true))
        return objectsOf(obGetAssociatedObject(object, &kChildrenCache));
    return rvaxChildren(object);
}

// The cache goes before the notification, so a listener that asks for the children gets a fresh
// load. The invalidating flag is cleared last, so a listener that invalidates the same object
// again returns at once instead of recursing.
void finishInvalidation(OBObject* object) {
    if (rvaxIsContainer(object)) {
        obSetAssociatedObject(object, &kChildrenCache, OBValue());
        static const OBSel did = obSel("rvaxDidInvalidateChildren");
        if (obRespondsToSelector(object, did)) obSend<void>(object, did);
    }
    __RVAccessibilitySetAssociatedBool(object, &kInvalidating, false);
}

void registerContainerProtocol(OBRegistry& r) {
    r.protocol("RVAccessibilityContainer")
        .required<OBArray(OBArray)>("rvaxLoadChildrenIntoCollection:")
        .optional<bool()>("rvaxIsReadyToLoadChildren")
        .optional<bool()>("rvaxShouldCacheChildren")
        .optional<bool()>("rvaxShouldSortChildrenUsingStandardAlgorithm")
        .optional<void(OBObject*)>("rvaxChildWillBeRemoved:")
        .optional<void()>("rvaxDidInvalidateChildren");
}

}  // namespace

OB_REGISTERS_FN(obRegisterOBObjectRVAccessibility_Vyn);

// The methods go on the root class, so any object answers these selectors, container or not. Each
// lambda captures nothing, which lets the unary plus turn it into a plain function pointer.
void obRegisterOBObjectRVAccessibility_Vyn(OBRegistry& r) {
    registerContainerProtocol(r);
    // The tree operations of every object, so category code found by name reaches them.
    OBClass* root = obClassOf<OBObject>();
    auto add = [root](const char* selector, const OBImp* imp) { root->addMethod(obSel(selector), imp); };
    add("rvaxAccessibilityUnregister", obImpFromFunction(+[](OBObject* self, OBSel) { rvaxAccessibilityUnregister(self); }));
    add("rvaxAncestorView", obImpFromFunction(+[](OBObject* self, OBSel) { return rvaxAncestorView(self); }));
    add("rvaxAncestorOfType:",
        obImpFromFunction(+[](OBObject* self, OBSel, OBClass* cls) { return rvaxAncestorOfType(self, cls); }));
    add("rvaxViewAncestorOfType:",
        obImpFromFunction(+[](OBObject* self, OBSel, OBClass* cls) { return rvaxViewAncestorOfType(self, cls); }));
    add("rvaxIsDescendantOfElement:", obImpFromFunction(+[](OBObject* self, OBSel, OBObject* element) {
            return rvaxIsDescendantOfElement(self, element);
        }));
    add("rvaxFindDescendantPassingTest:",
        obImpFromFunction(+[](OBObject* self, OBSel, std::function<bool(OBObject*)> test) {
            return rvaxFindDescendantPassingTest(self, test);
        }));
    add("rvaxChildren", obImpFromFunction(+[](OBObject* self, OBSel) { return rvaxChildren(self); }));
    add("rvaxEnsureChildrenAreLoaded", obImpFromFunction(+[](OBObject* self, OBSel) { rvaxEnsureChildrenAreLoaded(self); }));
    add("rvaxInvalidateChildrenEventuallyWithCompletion:",
        obImpFromFunction(+[](OBObject* self, OBSel, std::function<void()> completion) {
            rvaxInvalidateChildrenEventually(self, std::move(completion));
        }));
    // A selector carries no default argument, so the form without a completion needs an entry of
    // its own.
    add("rvaxInvalidateChildrenEventually",
        obImpFromFunction(+[](OBObject* self, OBSel) { rvaxInvalidateChildrenEventually(self); }));
    add("rvaxInvalidateChildrenImmediately",
        obImpFromFunction(+[](OBObject* self, OBSel) { rvaxInvalidateChildrenImmediately(self); }));
    // The receiver is ignored here; the children returned are those of the argument.
    add("_rvaxElementAccessibilityChildren:", obImpFromFunction(+[](OBObject*, OBSel, OBObject* element) {
            return rvaxElementAccessibilityChildren(element);
        }));
    add("rvaxHandleTextOperationAction:usingBlock:",
        obImpFromFunction(+[](OBObject* self, OBSel, std::string action, std::function<void()> block) {
            rvaxHandleTextOperationAction(self, action, block);
        }));
}

// Null is accepted and is not a container, and while the protocol is unknown nothing is.
bool rvaxIsContainer(const OBObject* object) {
    return object && containerProtocol() && obConformsToProtocol(object, containerProtocol());
}

// Tests for a stored value, not for a non-empty one: a container that loaded zero children counts
// as cached, and so does one whose load is still running.
bool rvaxHasCachedChildren(const OBObject* object) { return !obGetAssociatedObject(object, &kChildrenCache).isNull(); }

// Answers from the cache when there is one; otherwise loads, optionally sorts, and stores. A
// container that is not ready returns before anything is stored, so the next request tries again.
std::vector<Ref<OBObject>> rvaxChildren(OBObject* object) {
    if (!rvaxIsContainer(object)) return {};
    OBValue cached = obGetAssociatedObject(object, &kChildrenCache);
    if (!cached.isNull()) return objectsOf(cached);
    if (!optionalAnswer(object, "rvaxIsReadyToLoadChildren", true)) return {};
    // The earlier value is put back at the end, so a nested load of the same object does not clear
    // the flag while the outer load is still running.
    const bool wasBuilding = __RVAccessibilityGetAssociatedBool(object, &kBuilding);
    __RVAccessibilitySetAssociatedBool(object, &kBuilding, true);
    const bool caches = optionalAnswer(object, "rvaxShouldCacheChildren", true);
    // Stored before loading, so a request made while loading does not start another load.
    if (caches) obSetAssociatedObject(object, &kChildrenCache, OBValue(OBArray()));
    static const OBSel load = obSel("rvaxLoadChildrenIntoCollection:");
    std::vector<Ref<OBObject>> children = objectsOf(OBValue(obSend<OBArray>(object, load, OBArray())));
    // Orders by top edge, then by left edge: origins (50,10), (0,40), (10,10) become (10,10),
    // (50,10), (0,40). The sort is stable, so children with equal origins keep the order they were
    // loaded in.
    if (optionalAnswer(object, "rvaxShouldSortChildrenUsingStandardAlgorithm", false))
        std::stable_sort(children.begin(), children.end(), [](const Ref<OBObject>& a, const Ref<OBObject>& b) {
            GFRect fa = UXAccessibility::frame(a.get()), fb = UXAccessibility::frame(b.get());
            return fa.origin.y != fb.origin.y ? fa.origin.y < fb.origin.y : fa.origin.x < fb.origin.x;
        });
    // A null here means the children were invalidated during the load, which removed the
    // placeholder. The result is still returned but not stored, so the next request loads again.
    if (caches && !obGetAssociatedObject(object, &kChildrenCache).isNull())
        obSetAssociatedObject(object, &kChildrenCache, OBValue(boxed(children)));
    __RVAccessibilitySetAssociatedBool(object, &kBuilding, wasBuilding);
    return children;
}

// Walks depth first with its own stack and finishes an object only after the children below it, so
// a parent's cache is cleared last. The flag on each visited object turns away a second
// invalidation started from one of the callbacks.
void rvaxInvalidateChildrenImmediately(OBObject* root) {
    struct Frame {
        Ref<OBObject> object;
        std::vector<Ref<OBObject>> children;
        size_t next = 0;
    };
    if (!root || __RVAccessibilityGetAssociatedBool(root, &kInvalidating)) return;
    std::unordered_set<const OBObject*> visited{root};
    std::vector<Frame> stack;
    __RVAccessibilitySetAssociatedBool(root, &kInvalidating, true);
    stack.push_back({root, childrenToInvalidate(root)});
    static const OBSel willRemove = obSel("rvaxChildWillBeRemoved:");
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.children.size()) {
            finishInvalidation(top.object.get());
            stack.pop_back();
            continue;
        }
        // The child is copied out as an owning reference because the callback below may run code
        // that releases it. After the push at the end of the loop, top may dangle and must not be
        // used again.
        Ref<OBObject> child = top.children[top.next++];
        if (rvaxIsContainer(top.object.get()) && obRespondsToSelector(top.object.get(), willRemove))
            obSend<void>(top.object.get(), willRemove, child.get());
        // The parent has already been told about the child, even when the child is skipped here.
        // The root takes the first of the 256 frames, so 255 levels below it are visited. The
        // depth test comes before the insert, so a child that is too deep is not marked and can
        // still be reached by a shorter path.
        if (!child || stack.size() >= RVAccessibilityMaximumTreeDepth || !visited.insert(child.get()).second ||
            __RVAccessibilityGetAssociatedBool(child.get(), &kInvalidating))
            continue;
        __RVAccessibilitySetAssociatedBool(child.get(), &kInvalidating, true);
        // Fetched in a separate statement because the braces below are evaluated left to right,
        // and child would already be moved from.
        std::vector<Ref<OBObject>> grandchildren = childrenToInvalidate(child.get());
        stack.push_back({std::move(child), std::move(grandchildren)});
    }
}

// Each request replaces the pending block, so the delay counts from the latest one: requests at 0
// s and 0.1 s give a single invalidation at 0.35 s.
void rvaxInvalidateChildrenEventually(OBObject* object, std::function<void()> completion) {
    if (!object) return;
    Ref<RVAccessibilityTimer> timer = obGetAssociatedObject(object, &kTimer).objectAs<RVAccessibilityTimer>();
    if (!timer) {
        timer = RVAccessibilityTimer::makeWithTargetSerialQueue(obDispatchGetMainQueue());
        timer->setAutomaticallyCancelPendingBlockUponSchedulingNewBlock(true);
        obSetAssociatedObject(object, &kTimer, OBValue(timer));
    }
    if (completion) {
        // Completions are kept on the object rather than in the block, because a replaced block
        // would take its completion with it.
        OBArray waiting = obGetAssociatedObject(object, &kCompletions).array();
        waiting.emplace_back(OBBlock::make(std::move(completion)));
        obSetAssociatedObject(object, &kCompletions, OBValue(std::move(waiting)));
    }
    Weak<OBObject> weak(object);
    // The weak reference keeps a pending block from prolonging the object's life. If the object is
    // gone by then, neither the invalidation nor the completions run.
    timer->afterDelay(0.25, [weak] {
        Ref<OBObject> self = weak.lock();
        if (!self) return;
        if (RVAccessibilityShouldPerformValidationChecks() && !OBThread::isMainThread())
            RVAccessibilityReportAfterLaunch("This must only be called on the main thread.");
        rvaxInvalidateChildrenImmediately(self.get());
        // The list is emptied before the completions run, so one that requests another
        // invalidation adds to a new list and is not lost or run twice.
        OBArray waiting = obGetAssociatedObject(self.get(), &kCompletions).array();
        obSetAssociatedObject(self.get(), &kCompletions, OBValue());
        for (const OBValue& block : waiting)
            if (Ref<OBBlock> b = block.objectAs<OBBlock>()) b->invoke<void>();
    });
}

// A null class matches nothing, and the walk then ends with null. The set of seen objects stops a
// looping container chain before the depth limit does.
Ref<OBObject> rvaxAncestorOfType(OBObject* object, const OBClass* cls) {
    std::unordered_set<const OBObject*> seen{object};
    Ref<OBObject> at = object ? UXAccessibility::container(object) : nullptr;
    for (size_t depth = 0; at && depth < RVAccessibilityMaximumTreeDepth && seen.insert(at.get()).second; ++depth) {
        if (cls && obIsKindOfClass(at.get(), cls)) return at;
        at = UXAccessibility::container(at.get());
    }
    return nullptr;
}

// Unlike rvaxAncestorOfType, this returns the object itself when it is already a view.
Ref<OBObject> rvaxAncestorView(OBObject* object) {
    if (isView(object)) return Ref<OBObject>(object);
    return rvaxAncestorOfType(object, obClassOf<UXView>());
}

// An object counts as its own descendant.
bool rvaxIsDescendantOfElement(OBObject* object, const OBObject* element) {
    if (!object || !element) return false;
    if (object == element) return true;
    std::unordered_set<const OBObject*> seen{object};
    Ref<OBObject> at = UXAccessibility::container(object);
    for (size_t depth = 0; at && depth < RVAccessibilityMaximumTreeDepth && seen.insert(at.get()).second; ++depth) {
        if (at.get() == element) return true;
        at = UXAccessibility::container(at.get());
    }
    return false;
}

Ref<OBObject> rvaxFindDescendantPassingTest(OBObject* object, const std::function<bool(OBObject*)>& test) {
    if (!object || !test) return nullptr;
    std::vector<std::pair<Ref<OBObject>, size_t>> stack{{Ref<OBObject>(object), 0}};
    std::unordered_set<const OBObject*> visited{object};
    while (!stack.empty()) {
        // Moved out before the pop, so element owns the object during the test. A match returns
        // before the children are requested.
        auto [element, depth] = std::move(stack.back());
        stack.pop_back();
        if (test(element.get())) return element;
        if (depth + 1 >= RVAccessibilityMaximumTreeDepth) continue;
        std::vector<Ref<OBObject>> children = UXAccessibility::children(element.get());
        // Pushed in reverse so the first child is popped first: for children a and b the stack
        // holds b, a, and everything below a is tested before b. Marking on push keeps an object
        // with two parents from being stacked twice.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (*it && visited.insert(it->get()).second) stack.push_back({*it, depth + 1});
    }
    return nullptr;
}

std::vector<Ref<OBObject>> rvaxElementAccessibilityChildren(OBObject* object) {
    if (!object || dynamic_cast<UXAccessibilityElement*>(object)) return {};
    return UXAccessibility::children(object);
}

void rvaxEnsureChildrenAreLoaded(OBObject* object) { (void)rvaxChildren(object); }

// Follows superviews rather than accessibility containers, so the two ancestor searches can give
// different answers for the same view.
Ref<OBObject> rvaxViewAncestorOfType(OBObject* object, const OBClass* cls) {
    auto* view = dynamic_cast<UXView*>(object);
    if (!view || !cls) return nullptr;
    size_t depth = 0;
    for (UXView* at = view->superview(); at && depth < RVAccessibilityMaximumTreeDepth; at = at->superview(), ++depth)
        if (obIsKindOfClass(at, cls)) return Ref<OBObject>(at);
    return nullptr;
}

// The platform selector differs from the one registered on the root class, so sending it does not
// come back here.
void rvaxAccessibilityUnregister(OBObject* object) {
    static const OBSel unregister = obSel("_accessibilityUnregister");
    if (!object || !obRespondsToSelector(object, unregister)) return;
    if (__RVAccessibilityPerformSafeBlock([object] { obSend<void>(object, unregister); })) RVAccessibilityAbort();
}

// The time of the last announcement is shared by all objects and actions, so a copy on one object
// also silences a cut on another within the window.
void rvaxHandleTextOperationAction(OBObject* object, const std::string& action, const std::function<void()>& block) {
    static std::optional<double> lastAnnounced;  // main thread only
    if (!block) return;
    const double now = OBClock::shared().now();
    // A clock that has gone backwards counts as outside the window; otherwise announcements would
    // stay silent until it caught up. This path leaves the stored time alone, so rapid repeats
    // cannot extend the silence.
    if (lastAnnounced && now >= *lastAnnounced && now - *lastAnnounced < 0.2) {
        block();
        return;
    }
    lastAnnounced = now;
    block();
    // Read after the block has run, so a copy speaks the text it has just placed there. With no
    // text nothing is spoken, though the window has already started.
    const std::string text = UXPasteboard::generalPasteboard()->string();
    if (text.empty()) return;
    const std::string spoken =
        action.empty() ? text
                       : __RVAccessibilityStringForVariables(true, {OBValue(text), OBValue(RVAccessibilityGetPanekitLocalizedString(action)),
                                                                    OBValue(__RVAccessibilityStringForVariablesSentinel)});
    RVAccessibilityPostHighPriorityAnnouncementNotification(object, spoken);
}
