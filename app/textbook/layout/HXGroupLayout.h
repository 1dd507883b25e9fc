#pragma once
// A textbook group's layout: the engine's group layout, which a widget host (its
// delegate, not held) can show expanded. In compact flow a group standing in a
// flow body is drawn scaled down to the body's width: its children are scaled
// with it.

#include "app/textbook/widgets/HXWWidgetLayout.h"
#include "platform/frameworks/rvreading/layout/RVDGroupLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class HXGroupLayout : public RVDGroupLayout, public RVDLayoutGeometryProvider, public HXWWidgetLayout {
public:
    static Ref<HXGroupLayout> makeWithInfo(RVDInfo* info);

    OBObject* delegate() const override { return _delegate.lock().get(); }  // "delegate"
    void setDelegate(OBObject* delegate) override { _delegate = Weak<OBObject>(delegate); }  // "setDelegate:"
    bool isExpanded() const override;                 // "isExpanded": mode 1 only
    bool isCompactFlowPresentation() const override;  // "isCompactFlowPresentation"
    bool isReflowablePresentation() const override;   // "isReflowablePresentation"

    // "adjustLayoutGeometry:forLayout:": unchanged unless the group is in compact flow inside a flow body;
    // then scaled by the body's width for the group over the group's own width.
    Ref<RVDLayoutGeometry> adjustLayoutGeometry_forLayout(RVDLayoutGeometry* geometry, RVDLayout* child);
    // "adjustImageGeometry:withLayoutGeometry:forLayout:"
    Ref<RVDLayoutGeometry> adjustImageGeometry_withLayoutGeometry_forLayout(RVDLayoutGeometry* image,
                                                                           RVDLayoutGeometry* layout,
                                                                           RVDLayout* child);
    // RVDLayoutGeometryProvider: none (children keep their own) unless the group is scaled; then the
    // child's own geometry adjusted, since the engine asks its parent nothing else.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

protected:
    HXGroupLayout() = default;

private:
    bool isScaledIntoFlowBody() const;
    Weak<OBObject> _delegate;
};
