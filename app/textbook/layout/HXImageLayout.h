#pragma once
// A textbook picture's layout: the engine's picture layout, which a widget host
// (its delegate, not held) can show expanded or as an intro movie's still. An
// expanded picture at the top of a canvas fills the host's bounds, inset.
// The delegate is a widget layout delegate; besides its modes it answers 2 for
// an intro movie's still.

#include "app/textbook/widgets/HXWWidgetLayout.h"
#include "platform/frameworks/rvreading/layout/RVDImageLayout.h"

class HXImageLayout : public RVDImageLayout, public HXWWidgetLayout {
public:
    static constexpr int64_t kModeExpanded = 1;
    static constexpr int64_t kModeIntroMedia = 2;

    static Ref<HXImageLayout> makeWithInfo(RVDInfo* info);

    OBObject* delegate() const override { return _delegate.lock().get(); }  // "delegate"
    void setDelegate(OBObject* delegate) override;                          // "setDelegate:": invalidates the frame
    bool isExpanded() const override;                 // "isExpanded": mode 1 or 2
    bool isIntroMedia() const;                        // "isIntroMedia": mode 2
    bool isCompactFlowPresentation() const override;  // "isCompactFlowPresentation"
    bool isReflowablePresentation() const override;   // "isReflowablePresentation"
    bool isInRoot() const;                   // "isInRoot": the parent is the canvas's root layout
    // "layoutGeometryFromProvider": expanded in the root, the host's bounds; otherwise the picture's own.
    Ref<RVDLayoutGeometry> layoutGeometryFromProvider() { return computeLayoutGeometry(); }
    double p_insetAmount() const;            // "p_insetAmount": 0, 10 or 32 points
    Ref<RVDLayoutGeometry> p_expandedLayoutGeometryForFrame(GFRect frame);  // "p_expandedLayoutGeometryForFrame:"
    // "scaleForCenteredAutoRotateFromSize:toSize:scale:": how much the expanded picture grows on rotation.
    double scaleForCenteredAutoRotateFromSize_toSize_scale(GFSize from, GFSize to, double scale);

    static void obRegister(OBRegistry&);

protected:
    HXImageLayout() = default;

private:
    int64_t mode() const;
    Ref<RVDLayoutGeometry> baseGeometry();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();

    Weak<OBObject> _delegate;
};
