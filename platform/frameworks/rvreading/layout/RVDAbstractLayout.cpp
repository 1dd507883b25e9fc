/*
 * Keeps a tree of layouts in which parents hold their children and children point back without
 * holding. Edits to a child list end in setChildren, which is sent through the runtime to
 * impl_setChildren; there leaving children are dropped, new ones are taken, and the controller is
 * told of both. Geometry is stored relative to the parent, and root coordinates are worked out on
 * request by walking up the parents, so nothing has to be refreshed when an ancestor moves. Walks
 * down the tree go through visitSubtree.
 */
#include "RVDAbstractLayout.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <algorithm>
#include <unordered_set>

OB_REGISTERS(RVDAbstractLayout);

// Starting from the empty geometry, and turning null into it in impl_setGeometry, lets the other
// methods use _geometry without a null check.
RVDAbstractLayout::RVDAbstractLayout() : _geometry(RVDLayoutGeometry::empty()) {}

// A child may outlive this layout if someone else holds it, so its unheld back pointer is cleared
// here.
RVDAbstractLayout::~RVDAbstractLayout() {
    for (const Ref<RVDAbstractLayout>& child : _children) child->_parent = nullptr;
}

void RVDAbstractLayout::setChildren(std::vector<Ref<RVDAbstractLayout>> children) {
    obSend<void>(this, OB_SEL("setChildren:"), std::move(children));
}

// The old parent lets go first, through its own setChildren, so that no two parents list the
// child. That step already sends parentDidChange with no parent; the second send comes once the
// new parent and controller are in place.
void RVDAbstractLayout::takeChild(RVDAbstractLayout* child) {
    if (child->_parent && child->_parent != this) child->removeFromParent();
    const bool moved = child->_parent != this;
    child->_parent = this;
    if (_controller && child->_controller != _controller) _controller->i_attachSubtree(child);
    if (moved) child->parentDidChange();
}

// The controller detaches the subtree while the parent link is still set; parentDidChange comes
// last and so sees no parent.
void RVDAbstractLayout::dropChild(RVDAbstractLayout* child) {
    if (child->_controller) child->_controller->i_detachSubtree(child);
    child->_parent = nullptr;
    child->parentDidChange();
}

void RVDAbstractLayout::parentDidChange() { obSend<void>(this, OB_SEL("parentDidChange")); }

// Going from [A, B] to [B, C] drops A, leaves B without any notice, and takes C. Callers may pass
// nulls, duplicates or ancestors; these are filtered out here.
void RVDAbstractLayout::impl_setChildren(std::vector<Ref<RVDAbstractLayout>> children) {
    children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
    // A layout at depth 255 may still have children, at depth 256; one at 256 gets an empty list,
    // which also drops the children it had.
    if (!children.empty() && depth() >= kMaxDepth) {
        OB_REPORT("-[RVDAbstractLayout setChildren:]", "layouts nested deeper than %zu levels are left empty", kMaxDepth);
        children.clear();
    }
    Ref<RVDAbstractLayout> keep(this);  // a child list holding an ancestor must not free us midway
    // Sets of the lists, so a layout of many children (a paragraph of many inline drawables) is changed
    // in one pass rather than searching every list for every child.
    std::unordered_set<const RVDAbstractLayout*> wanted;
    for (const Ref<RVDAbstractLayout>& child : children) wanted.insert(child.get());
    // _children still holds its references during this pass, so a dropped child stays alive while
    // it is detached and notified.
    for (const Ref<RVDAbstractLayout>& old : _children)
        if (!wanted.count(old.get())) dropChild(old.get());
    // The old list is kept until the method returns, so the raw pointers in the set below stay
    // valid.
    std::vector<Ref<RVDAbstractLayout>> previous = std::move(_children);
    std::unordered_set<const RVDAbstractLayout*> had;
    for (const Ref<RVDAbstractLayout>& child : previous) had.insert(child.get());
    _children.clear();
    std::unordered_set<const RVDAbstractLayout*> taken;
    for (const Ref<RVDAbstractLayout>& child : children) {
        // A layout cannot be its own ancestor.
        bool ancestor = false;
        // The walk starts at this layout itself, so it is refused as its own child too. Of
        // duplicates the first place counts: [A, B, A] becomes [A, B].
        for (RVDAbstractLayout* p = this; p; p = p->_parent) ancestor |= p == child.get();
        if (ancestor || !taken.insert(child.get()).second) continue;
        if (!had.count(child.get())) takeChild(child.get());
        _children.push_back(child);
    }
}

void RVDAbstractLayout::addChild(const Ref<RVDAbstractLayout>& child) { insertChild_atIndex(child, _children.size()); }

// A child already in the list is moved, and the index counts in the list without it: A put at 2 in
// [A, B, C] gives [B, C, A]. An index past the end appends, which addChild relies on.
void RVDAbstractLayout::insertChild_atIndex(const Ref<RVDAbstractLayout>& child, size_t index) {
    if (!child) return;
    std::vector<Ref<RVDAbstractLayout>> next = _children;
    next.erase(std::remove(next.begin(), next.end(), child), next.end());
    next.insert(next.begin() + std::min(index, next.size()), child);
    setChildren(std::move(next));
}

// Does nothing if the child is not in the list; a null replacement removes it. A replacement
// already listed ends up once, at the earlier place: replacing A by C in [A, B, C] gives [C, B].
void RVDAbstractLayout::replaceChild_with(RVDAbstractLayout* child, const Ref<RVDAbstractLayout>& replacement) {
    std::vector<Ref<RVDAbstractLayout>> next = _children;
    auto it = std::find(next.begin(), next.end(), Ref<RVDAbstractLayout>(child));
    if (it == next.end()) return;
    if (replacement) *it = replacement;
    else next.erase(it);
    setChildren(std::move(next));
}

void RVDAbstractLayout::removeFromParent() {
    if (!_parent) return;
    std::vector<Ref<RVDAbstractLayout>> next = _parent->_children;
    next.erase(std::remove(next.begin(), next.end(), Ref<RVDAbstractLayout>(this)), next.end());
    // The parent may have held the last reference, so no member may be touched after this call.
    _parent->setChildren(std::move(next));
}

size_t RVDAbstractLayout::depth() const {
    size_t d = 0;
    for (const RVDAbstractLayout* p = _parent; p; p = p->_parent) ++d;
    return d;
}

void RVDAbstractLayout::setGeometry(Ref<RVDLayoutGeometry> geometry) {
    obSend<void>(this, OB_SEL("setGeometry:"), std::move(geometry));
}

void RVDAbstractLayout::impl_setGeometry(Ref<RVDLayoutGeometry> geometry) {
    _geometry = geometry ? std::move(geometry) : RVDLayoutGeometry::empty();
}

// The order matters: the layout's own transform applies first. With a shift of 10 in a parent
// scaled by 2, the origin lands at 20. The root's own transform is included.
GFAffineTransform RVDAbstractLayout::transformInRoot() const {
    GFAffineTransform t = _geometry->transform();
    for (const RVDAbstractLayout* p = _parent; p; p = p->_parent) t = GFAffineTransformConcat(t, p->_geometry->transform());
    return t;
}

Ref<RVDLayoutGeometry> RVDAbstractLayout::geometryInRoot() const {
    return RVDLayoutGeometry::makeWithSize_transform(_geometry->size(), transformInRoot());
}

GFRect RVDAbstractLayout::frameInRoot() const { return rectInRoot({{0, 0}, _geometry->size()}); }

GFRect RVDAbstractLayout::rectInRoot(GFRect rect) const { return GFRectApplyAffineTransform(rect, transformInRoot()); }

GFRect RVDAbstractLayout::frameForCulling() { return obSend<GFRect>(this, OB_SEL("frameForCulling")); }

GFRect RVDAbstractLayout::impl_frameForCulling() {
    // The null rect adds nothing to a union, and it is the answer when the whole subtree is empty.
    // An empty layout adds no frame, but its children are still visited.
    GFRect out = GFRectNull;
    visitSubtree([&](RVDAbstractLayout* layout) {
        if (!layout->_geometry->isEmpty()) out = GFRectUnion(out, layout->frameInRoot());
        return true;
    });
    return out;
}

// The children are read after the visitor returns, so changes it makes to them are seen. The stack
// holds plain pointers, so a visitor must not free layouts still waiting on it.
void RVDAbstractLayout::visitSubtree(const std::function<bool(RVDAbstractLayout*)>& visitor) {
    std::vector<RVDAbstractLayout*> stack{this};
    while (!stack.empty()) {
        RVDAbstractLayout* layout = stack.back();
        stack.pop_back();
        if (!visitor(layout)) continue;
        // Pushed last to first, so that the first child is popped first, and its whole subtree
        // comes before the next sibling.
        for (auto it = layout->_children.rbegin(); it != layout->_children.rend(); ++it) stack.push_back(it->get());
    }
}

void RVDAbstractLayout::setLayoutControllerForSubtree(RVDLayoutController* controller) {
    visitSubtree([&](RVDAbstractLayout* layout) {
        layout->_controller = controller;
        return true;
    });
}

void RVDAbstractLayout::obRegister(OBRegistry& r) {
    r.def<RVDAbstractLayout, OBObject>("RVDAbstractLayout")
        .exposed("parent", &RVDAbstractLayout::parent)
        .exposed("children", &RVDAbstractLayout::children)
        .dispatched("setChildren:", &RVDAbstractLayout::impl_setChildren)
        .exposed("addChild:", &RVDAbstractLayout::addChild)
        .exposed("replaceChild:with:", &RVDAbstractLayout::replaceChild_with)
        .exposed("removeFromParent", &RVDAbstractLayout::removeFromParent)
        .exposed("geometry", &RVDAbstractLayout::geometry)
        .dispatched("setGeometry:", &RVDAbstractLayout::impl_setGeometry)
        .dispatched("parentDidChange", &RVDAbstractLayout::impl_parentDidChange)
        .exposed("transformInRoot", &RVDAbstractLayout::transformInRoot)
        .exposed("fullTransform", &RVDAbstractLayout::fullTransform)
        .exposed("geometryInRoot", &RVDAbstractLayout::geometryInRoot)
        .exposed("frameInRoot", &RVDAbstractLayout::frameInRoot)
        .exposed("rectInRoot:", &RVDAbstractLayout::rectInRoot)
        .dispatched("frameForCulling", &RVDAbstractLayout::impl_frameForCulling)
        .exposed("layoutController", &RVDAbstractLayout::layoutController);
}
