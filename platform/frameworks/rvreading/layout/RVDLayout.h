#pragma once
// The layout of one info: its geometry from the info (or from a parent that
// provides it), its children from the info's child infos, and its state of
// validation. The controller validates a layout after the layouts it depends on;
// invalidating a layout invalidates those that depend on it.
//
// Made by class name: the info's layoutClass answers the class, the runtime
// makes it and "initWithInfo:" gives it its info.

#include "platform/frameworks/rvreading/layout/RVDAbstractLayout.h"
#include "platform/frameworks/rvreading/layout/RVDWrappable.h"

#include <string>
#include <vector>

class OBClass;
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
class RVDInfoGeometry;

class RVDBezierPath;

class RVDLayout : public RVDAbstractLayout, public RVDWrappable {
public:
    // A new layout of the info's layoutClass; none when the info names none, the class is not
    // registered or is not a layout (reported).
    static Ref<RVDLayout> newLayoutForInfo(RVDInfo* info);
    static Ref<RVDLayout> makeWithInfo(RVDInfo* info);  // a plain RVDLayout

    void initWithInfo(RVDInfo* info);  // "initWithInfo:", dispatched
    RVDInfo* info() const noexcept { return _info.get(); }  // "info"
    // The info's geometry; what an inspector shows and edits.
    RVDInfoGeometry* inspectorGeometry() const;  // "inspectorGeometry"

    // Dispatched. Builds the children from childInfosForLayout: a child info's layout under this
    // one is kept, others are made; the children change (and the layout is invalidated) only when
    // the list does. Past the nesting bound there are none.
    void updateChildrenFromInfo();                           // "updateChildrenFromInfo"
    std::vector<Ref<RVDInfo>> childInfosForLayout();         // "childInfosForLayout", dispatched
    // Dispatched: the geometry to take on validation.
    Ref<RVDLayoutGeometry> computeLayoutGeometry();           // "computeLayoutGeometry"
    // The info's geometry as a layout geometry, empty (and flagged) when it is not sane.
    Ref<RVDLayoutGeometry> layoutGeometryFromInfo();          // "layoutGeometryFromInfo"
    // The parent when it provides its children's geometry.
    OBObject* i_layoutGeometryProvider();                     // "i_layoutGeometryProvider"
    // Dispatched: the largest frame a child may take; the drawing limits by default.
    GFSize maximumFrameSizeForChild(RVDLayout* child);        // "maximumFrameSizeForChild:"

    // Validation. validate is dispatched: children from the info when they are invalid, then
    // the geometry.
    void validate();                                          // "validate"
    void invalidate();                                        // "invalidate": this and its dependants
    void invalidateSize();                                    // "invalidateSize": dependants only when they rely on it
    void invalidateFrame();                                   // "invalidateFrame": the frame anew, dependants told
    void invalidateChildren();                                // "invalidateChildren"
    bool needsValidation() const noexcept { return _needsValidation; }
    bool dependentsRelyOnSize();                              // "dependentsRelyOnSize", dispatched, false
    // Dispatched: layouts a child must be validated after (text wraps around its siblings).
    std::vector<Ref<RVDLayout>> additionalDependenciesForChildLayout(RVDLayout* child);
    // True once the info's geometry was found hostile and laid out as nothing.
    bool hasUnusableGeometry() const noexcept { return _unusableGeometry; }

    // Dispatched hooks.
    OBClass* repClassOverride();                              // "repClassOverride": none
    void wasAddedToLayoutController(RVDLayoutController* controller);        // "wasAddedToLayoutController:"
    void willBeRemovedFromLayoutController(RVDLayoutController* controller);  // "willBeRemovedFromLayoutController:"
    void processChangedProperty(int32_t property);            // "processChangedProperty:": invalidates

    // Moving by hand: an offset in the parent's coordinates on top of the info's place.
    void dragBy(GFPoint delta);                               // "dragBy:"
    bool isBeingManipulated() const noexcept { return _manipulated; }  // "isBeingManipulated"
    void endManipulation();                                   // back to the info's place
    GFPoint manipulationOffset() const noexcept { return _dragOffset; }

    // Wrap: the drawable info's exterior wrap, the polygon of the outline (wrapPath, dispatched: none
    // means the box) in root coordinates; none without a wrap or with an unusable geometry.
    Ref<RVDWrapPolygon> wrapPolygon() override;    // "wrapPolygon"
    RVDExteriorTextWrap* exteriorTextWrap() override;  // "exteriorTextWrap"
    Ref<RVDBezierPath> wrapPath();                  // "wrapPath"
    // Dispatched: whether the layout holds text that flows around its wrappable siblings.
    bool wrapsAroundSiblings();                     // "wrapsAroundSiblings"

    static void obRegister(OBRegistry&);

protected:
    RVDLayout() = default;
    friend class RVDLayoutController;
    void markValid() { _needsValidation = false; }
    void markInvalid() { _needsValidation = true; }
    // For a subclass that builds its own children: validation need not rebuild them.
    void markChildrenValid() { _childrenValid = true; }

private:
    void markInvalidAndTell(bool dependentsAlways);
    void impl_initWithInfo(RVDInfo* info);
    void impl_updateChildrenFromInfo();
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    GFSize impl_maximumFrameSizeForChild(RVDLayout* child);
    void impl_validate();
    bool impl_dependentsRelyOnSize() { return false; }
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout*) { return {}; }
    OBClass* impl_repClassOverride() { return nullptr; }
    void impl_wasAddedToLayoutController(RVDLayoutController*) {}
    void impl_willBeRemovedFromLayoutController(RVDLayoutController*) {}
    void impl_processChangedProperty(int32_t) { invalidate(); }
    Ref<RVDBezierPath> impl_wrapPath();
    bool impl_wrapsAroundSiblings() { return false; }

    Ref<RVDInfo> _info;
    bool _needsValidation = true;
    bool _childrenValid = false;
    bool _unusableGeometry = false;
    bool _manipulated = false;
    GFPoint _dragOffset{};
};
