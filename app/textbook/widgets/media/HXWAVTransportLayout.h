#pragma once
// The layout that carries an audio widget's transport bar: it covers the
// widget and, on every validation, places the bar's views at the widget's
// frame on the canvas view (nothing when the frame did not move).

#include "platform/frameworks/rvreading/layout/RVDLayout.h"

class HXWAVTransportController;
class OBRegistry;

class HXWAVTransportLayout : public RVDLayout {
public:
    static Ref<HXWAVTransportLayout> make();
    ~HXWAVTransportLayout() override;

    HXWAVTransportController* transportController() const;
    void setTransportController(HXWAVTransportController* controller);
    void layoutTransportUI();  // "layoutTransportUI"

    static void obRegister(OBRegistry&);

private:
    HXWAVTransportLayout() = default;
    OBClass* impl_repClassOverride();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    void impl_parentDidChange();
    void impl_validate();

    Weak<HXWAVTransportController> _transportController;
};
