/*
 * Keeps a canvas's layout tree valid: it indexes attached layouts by info, records which layouts
 * depend on which, and validates the stale ones again. An invalidation raises a count and can
 * spread to recorded dependants; validateLayouts walks the tree until the count stays at zero or
 * the passes run out, taking dependencies before the layouts that need them. Methods here take the
 * tree lock and call one another while holding it, so it has to be re-entrant. The index and the
 * dependants hold bare pointers, so a layout must be detached before it goes away.
 */
#include "RVDLayoutController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"

#include <algorithm>
#include <unordered_set>

OB_REGISTERS(RVDLayoutController);

// Attaching the root marks it invalid and counts it, so the first validateLayouts has work to do
// even when no infos were set.
RVDLayoutController::RVDLayoutController(OBObject* canvas) : _canvas(canvas), _root(RVDRootLayout::make()) {
    i_attachSubtree(_root.get());
}

Ref<RVDLayoutController> RVDLayoutController::makeWithCanvas(OBObject* canvas) {
    return adopt(new RVDLayoutController(canvas));
}

// Clears the back pointers, since a layout held elsewhere can outlive the controller.
RVDLayoutController::~RVDLayoutController() {
    i_detachSubtree(_root.get());
}

void RVDLayoutController::setInfos(std::vector<Ref<RVDInfo>> infos) {
    auto lock = lockTree();
    infos.erase(std::remove(infos.begin(), infos.end(), nullptr), infos.end());
    // Nulls are removed before the comparison, so a list that differs from the present one only by
    // nulls invalidates nothing.
    if (infos == _infos) return;
    _infos = std::move(infos);
    _root->invalidateChildren();
}

RVDLayout* RVDLayoutController::layoutForInfo(const RVDInfo* info) const {
    auto lock = lockTree();
    auto it = _byInfo.find(info);
    return it == _byInfo.end() || it->second.empty() ? nullptr : it->second.front();
}

// One info can have several layouts under different parents, so the parent decides which of them
// is reused when children are matched.
RVDLayout* RVDLayoutController::layoutForInfo_childOfLayout(const RVDInfo* info, const RVDAbstractLayout* parent) const {
    auto lock = lockTree();
    auto it = _byInfo.find(info);
    if (it == _byInfo.end()) return nullptr;
    for (RVDLayout* layout : it->second)
        if (layout->parent() == parent) return layout;
    return nullptr;
}

std::vector<RVDLayout*> RVDLayoutController::layoutsForInfo(const RVDInfo* info) const {
    auto lock = lockTree();
    auto it = _byInfo.find(info);
    return it == _byInfo.end() ? std::vector<RVDLayout*>{} : it->second;
}

// The lock is held across both steps, so no other thread changes the tree in between. Asked during
// a running validation, validateLayouts returns at once and the layout is answered in its present
// state.
RVDLayout* RVDLayoutController::validatedLayoutForInfo(const RVDInfo* info) {
    auto lock = lockTree();
    validateLayouts();
    return layoutForInfo(info);
}

void RVDLayoutController::i_attachSubtree(RVDAbstractLayout* subtree) {
    auto lock = lockTree();
    std::vector<RVDLayout*> added;
    subtree->visitSubtree([&](RVDAbstractLayout* node) {
        node->_controller = this;
        if (auto* layout = dynamic_cast<RVDLayout*>(node)) {
            if (layout->info()) _byInfo[layout->info()].push_back(layout);
            layout->markInvalid();
            ++_invalidCount;
            added.push_back(layout);
        }
        return true;
    });
    // The hooks run after the walk, so they find the whole subtree indexed and may change the tree
    // without disturbing the visit.
    for (RVDLayout* layout : added) layout->wasAddedToLayoutController(this);
    // The canvas's owner hears of each new layout (an expanded view makes itself its widgets' delegate).
    static const OBSel registered = obSel("layoutRegistered:");
    if (Ref<OBObject> canvas = _canvas.lock(); canvas && obRespondsToSelector(canvas.get(), registered))
        for (RVDLayout* layout : added) obSend<void>(canvas.get(), registered, static_cast<OBObject*>(layout));
    // Inside a pass of validateLayouts the raised count already brings another round, so the owner
    // is told only outside validation.
    if (_onInvalidate && !_validating) _onInvalidate();
}

// Removes the layout both as a key and from the other layouts' lists, since i_layoutInvalidated
// would otherwise follow a stale pointer. Its info must still be the one it was attached with, as
// that is the key looked up.
void RVDLayoutController::forget(RVDLayout* layout) {
    if (layout->info()) {
        auto it = _byInfo.find(layout->info());
        if (it != _byInfo.end()) {
            std::erase(it->second, layout);
            if (it->second.empty()) _byInfo.erase(it);
        }
    }
    _dependents.erase(layout);
    for (auto& [_, list] : _dependents) std::erase(list, layout);
}

// The order matters: the hooks run while the subtree is still indexed and has its controller, then
// the records go, then the back pointers. The references in leaving keep the layouts alive should
// a hook drop them.
void RVDLayoutController::i_detachSubtree(RVDAbstractLayout* subtree) {
    auto lock = lockTree();
    std::vector<Ref<RVDLayout>> leaving;
    subtree->visitSubtree([&](RVDAbstractLayout* node) {
        if (auto* layout = dynamic_cast<RVDLayout*>(node)) leaving.emplace_back(layout);
        return true;
    });
    for (const Ref<RVDLayout>& layout : leaving) layout->willBeRemovedFromLayoutController(this);
    for (const Ref<RVDLayout>& layout : leaving) forget(layout.get());
    subtree->visitSubtree([](RVDAbstractLayout* node) {
        node->_controller = nullptr;
        return true;
    });
}

void RVDLayoutController::i_layoutInvalidated(RVDLayout* layout, bool dependents) {
    auto lock = lockTree();
    ++_invalidCount;
    if (dependents) {
        // Breadth first over the recorded dependants, each once, so a cycle ends.
        std::unordered_set<const RVDLayout*> seen{layout};
        std::vector<RVDLayout*> queue{layout};
        // Goes by index because push_back may move the queue's storage. If B depends on A and C on
        // B, invalidating A marks B and then C, and the count rises by three.
        for (size_t i = 0; i < queue.size(); ++i) {
            auto it = _dependents.find(queue[i]);
            if (it == _dependents.end()) continue;
            for (RVDLayout* d : it->second)
                if (seen.insert(d).second) {
                    d->markInvalid();
                    ++_invalidCount;
                    queue.push_back(d);
                }
        }
    }
    if (_onInvalidate && !_validating) _onInvalidate();
}

// Only the direct parent is asked. Nulls, the layout itself and layouts of another controller are
// dropped, so the caller can follow the rest within this tree.
std::vector<RVDLayout*> RVDLayoutController::dependenciesOf(RVDLayout* layout) {
    std::vector<RVDLayout*> out;
    auto* parent = dynamic_cast<RVDLayout*>(layout->parent());
    if (!parent) return out;
    for (const Ref<RVDLayout>& d : parent->additionalDependenciesForChildLayout(layout))
        if (d && d.get() != layout && d->layoutController() == this) out.push_back(d.get());
    return out;
}

void RVDLayoutController::validateOne(RVDLayout* layout, const std::vector<RVDLayout*>& dependencies) {
    // Recorded before validate runs, so a dependency invalidated during it already reaches this
    // layout. The search keeps a repeated validation from adding the same entry twice.
    for (RVDLayout* d : dependencies) {
        std::vector<RVDLayout*>& list = _dependents[d];
        if (std::find(list.begin(), list.end(), layout) == list.end()) list.push_back(layout);
    }
    // Validation can change the tree and drop its reference to this layout, which markValid still
    // needs.
    Ref<RVDLayout> keep(layout);
    layout->validate();
    layout->markValid();
}

void RVDLayoutController::validateLayoutWithDependencies(RVDLayout* layout) {
    auto lock = lockTree();
    if (!layout || layout->layoutController() != this) return;
    // Depth first over the dependencies with an explicit stack: 1 on the path, 2 done.
    struct Frame {
        Ref<RVDLayout> layout;
        std::vector<RVDLayout*> dependencies;
        bool expanded;
    };
    std::unordered_map<const RVDLayout*, int> state;
    std::vector<Frame> stack;
    stack.push_back({Ref<RVDLayout>(layout), {}, false});
    bool wasValidating = _validating;
    _validating = true;
    while (!stack.empty()) {
        Frame& top = stack.back();
        // The second visit to a frame, when the dependencies pushed above it are finished. For
        // text T that depends on a stale image S: T expands and pushes S, S expands and is
        // validated, then T is. The checks are made again because validating a dependency may have
        // validated or removed this layout.
        if (top.expanded) {
            Frame done = std::move(top);
            stack.pop_back();
            state[done.layout.get()] = 2;
            if (done.layout->needsValidation() && done.layout->layoutController() == this)
                validateOne(done.layout.get(), done.dependencies);
            continue;
        }
        // A layout can be on the stack twice. If A needs B and C, and C needs B, then C is popped
        // first and finishes B, and the older frame of B ends here.
        if (state[top.layout.get()] == 2) {
            stack.pop_back();
            continue;
        }
        state[top.layout.get()] = 1;
        top.expanded = true;
        top.dependencies = dependenciesOf(top.layout.get());
        // Collected first and pushed after the loop, because a push may move the stack's storage
        // and leave top and its dependency list dangling.
        std::vector<RVDLayout*> next;
        for (RVDLayout* d : top.dependencies) {
            int s = state[d];
            // The dependency is itself waiting for this layout, so it is not pushed; this layout
            // goes first and uses that one's geometry as it stands.
            if (s == 1) {
                ++_brokenCycles;
                OB_REPORT("-[RVDLayoutController validateLayoutWithDependencies:]",
                          "a cycle of layout dependencies was broken");
            } else if (s == 0 && d->needsValidation()) {
                next.push_back(d);
            }
        }
        for (RVDLayout* d : next) stack.push_back({Ref<RVDLayout>(d), {}, false});
    }
    // Restored and not simply cleared, since this can be called from within a validation already
    // running.
    _validating = wasValidating;
}

// The count is of invalidations, not of stale layouts: one layout invalidated twice counts twice,
// so only zero or not zero has a meaning.
bool RVDLayoutController::needsValidation() const {
    auto lock = lockTree();
    return _invalidCount > 0;
}

void RVDLayoutController::validateLayouts() {
    auto lock = lockTree();
    if (_validating) return;  // a layout's validate asking again: the running pass covers it
    for (int pass = 0; pass < kMaxValidationPasses; ++pass) {
        if (_invalidCount == 0) return;
        // Zeroed before the walk, so whatever is counted afterwards was invalidated during it.
        // Children attached while their parent validates are reached in the same walk, but their
        // count still brings another pass, which ends the loop if it finds nothing new.
        _invalidCount = 0;
        std::vector<Ref<RVDAbstractLayout>> stack{Ref<RVDAbstractLayout>(_root.get())};
        while (!stack.empty()) {
            Ref<RVDAbstractLayout> node = std::move(stack.back());
            stack.pop_back();
            if (node->layoutController() != this) continue;  // removed by an earlier validation
            auto* layout = dynamic_cast<RVDLayout*>(node.get());
            if (layout && layout->needsValidation()) validateLayoutWithDependencies(layout);
            // Read after the node's validation, so children it has just made are walked too. They
            // are pushed in reverse so that the first child is popped first.
            const auto& children = node->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
    if (_invalidCount > 0)
        OB_REPORT("-[RVDLayoutController validateLayouts]", "layouts kept invalidating themselves; validation stopped");
    // Reset even when the passes ran out, so needsValidation answers false until something is
    // invalidated again.
    _invalidCount = 0;
}

bool RVDLayoutController::isLayoutOffscreen() { return obSend<bool>(this, OB_SEL("isLayoutOffscreen")); }

OBObject* RVDLayoutController::ancestorLayoutOfLayout_orDelegateConformingToProtocol(RVDAbstractLayout* layout,
                                                                                     const std::string& protocol) {
    return obSend<OBObject*>(this, OB_SEL("ancestorLayoutOfLayout:orDelegateConformingToProtocol:"), layout, protocol);
}

// The search starts at the parent, so the layout itself is not a candidate, and the nearest
// conforming ancestor wins over the canvas. A null layout goes straight to the canvas.
OBObject* RVDLayoutController::impl_ancestorLayout(RVDAbstractLayout* layout, const std::string& protocol) {
    for (RVDAbstractLayout* p = layout ? layout->parent() : nullptr; p; p = p->parent())
        if (obConformsToProtocol(p, protocol)) return p;
    // Then what the canvas's owner answers (a document's page host provider); offscreen there is none.
    static const OBSel ask = obSel("delegateConformingToProtocol:");
    // The locked reference keeps the canvas alive through the call; it is null once the canvas is
    // gone.
    Ref<OBObject> canvas = _canvas.lock();
    if (!canvas || !obRespondsToSelector(canvas.get(), ask)) return nullptr;
    return obSend<OBObject*>(canvas.get(), ask, protocol);
}

void RVDLayoutController::obRegister(OBRegistry& r) {
    r.def<RVDLayoutController, OBObject>("RVDLayoutController")
        .classMethod("initWithCanvas:", &RVDLayoutController::makeWithCanvas)
        .exposed("canvas", &RVDLayoutController::canvas)
        .exposed("rootLayout", &RVDLayoutController::rootLayout)
        .exposed("setInfos:", &RVDLayoutController::setInfos)
        .exposed("infos", &RVDLayoutController::infos)
        .exposed("layoutForInfo:", &RVDLayoutController::layoutForInfo)
        .exposed("layoutForInfo:childOfLayout:", &RVDLayoutController::layoutForInfo_childOfLayout)
        .exposed("validatedLayoutForInfo:", &RVDLayoutController::validatedLayoutForInfo)
        .exposed("validateLayoutWithDependencies:", &RVDLayoutController::validateLayoutWithDependencies)
        .exposed("validateLayouts", &RVDLayoutController::validateLayouts)
        .dispatched("isLayoutOffscreen", &RVDLayoutController::impl_isLayoutOffscreen)
        .dispatched("ancestorLayoutOfLayout:orDelegateConformingToProtocol:", &RVDLayoutController::impl_ancestorLayout);
}
