#pragma once
// A view that paints the engine's gradient behind its content (a widget's
// background); never opaque, so what is behind shows through the gradient's
// clear parts.

#include "platform/ui/UXView.h"

class OBRegistry;
class RVDGradient;

class RVWBackgroundView : public UXView {
public:
    static Ref<RVWBackgroundView> make(GFRect frame = GFRectZero);

    RVDGradient* gradient() const noexcept { return mGradient.get(); }
    void setGradient(RVDGradient* gradient);  // redraws

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    RVWBackgroundView() = default;
    void impl_drawRect(GFRect rect);

private:
    Ref<RVDGradient> mGradient;
};
