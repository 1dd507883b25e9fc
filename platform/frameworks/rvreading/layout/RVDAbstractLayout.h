#pragma once
// A node of the layout tree: its children (held, in drawing order, back to
// front), its parent (not held), and its geometry in the parent. The layout
// controller holds the root, so the tree has one owner; the canvas reads it.
//
// Nesting is bounded (kMaxDepth): a book's groups within groups past it lay
// out empty, so every walk of the tree stays shallow. The walks that visit
// whole subtrees use explicit stacks all the same.

#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"

#include <functional>
#include <vector>

class OBRegistry;
class RVDLayoutController;
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

class RVDAbstractLayout : public OBObject {
public:
    static constexpr size_t kMaxDepth = 256;

    ~RVDAbstractLayout() override;

    RVDAbstractLayout* parent() const noexcept { return _parent; }  // "parent"
    const std::vector<Ref<RVDAbstractLayout>>& children() const noexcept { return _children; }  // "children"
    // Dispatched. Children leaving are told they leave the controller first; a layout already in
    // another parent is taken from it.
    void setChildren(std::vector<Ref<RVDAbstractLayout>> children);  // "setChildren:"
    void addChild(const Ref<RVDAbstractLayout>& child);              // "addChild:"
    void insertChild_atIndex(const Ref<RVDAbstractLayout>& child, size_t index);
    void replaceChild_with(RVDAbstractLayout* child, const Ref<RVDAbstractLayout>& replacement);  // "replaceChild:with:"
    void removeFromParent();                                          // "removeFromParent"
    // Levels above this one (the root is at 0).
    size_t depth() const;

    RVDLayoutGeometry* geometry() const noexcept { return _geometry.get(); }  // "geometry"
    void setGeometry(Ref<RVDLayoutGeometry> geometry);                        // "setGeometry:", dispatched
    // Dispatched: the layout was given another parent, or none; nothing here.
    void parentDidChange();                                                   // "parentDidChange"
    // From the layout's own coordinates to the root's: its transform, then each parent's.
    GFAffineTransform transformInRoot() const;  // "transformInRoot"
    GFAffineTransform fullTransform() const { return transformInRoot(); }  // "fullTransform"
    Ref<RVDLayoutGeometry> geometryInRoot() const;  // "geometryInRoot"
    GFRect frameInRoot() const;                     // "frameInRoot"
    GFRect rectInRoot(GFRect rect) const;           // "rectInRoot:": a rect of the layout's own space
    // Dispatched: what may draw, in root coordinates: this layout's frame and its descendants'.
    GFRect frameForCulling();                       // "frameForCulling"

    RVDLayoutController* layoutController() const noexcept { return _controller; }  // "layoutController"

    // Pre-order over the subtree (this first), with an explicit stack; the visitor answers false
    // to skip a node's children.
    void visitSubtree(const std::function<bool(RVDAbstractLayout*)>& visitor);

    static void obRegister(OBRegistry&);

protected:
    RVDAbstractLayout();
    // The controller attaching or detaching a subtree sets this.
    friend class RVDLayoutController;
    void setLayoutControllerForSubtree(RVDLayoutController* controller);

private:
    void impl_setChildren(std::vector<Ref<RVDAbstractLayout>> children);
    void impl_setGeometry(Ref<RVDLayoutGeometry> geometry);
    void impl_parentDidChange() {}
    GFRect impl_frameForCulling();
    void takeChild(RVDAbstractLayout* child);
    void dropChild(RVDAbstractLayout* child);

    RVDAbstractLayout* _parent = nullptr;
    std::vector<Ref<RVDAbstractLayout>> _children;
    Ref<RVDLayoutGeometry> _geometry;
    RVDLayoutController* _controller = nullptr;
};
