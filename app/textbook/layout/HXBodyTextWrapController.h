#pragma once
// The text wrapper of page bodies: the drawables are the body's page's floating
// drawables, their order the page's drawing order.

#include "app/textbook/layout/HXTextWrapController.h"

class OBRegistry;

class HXBodyTextWrapController : public HXTextWrapController {
public:
    static Ref<HXBodyTextWrapController> make() { return adopt(new HXBodyTextWrapController()); }

    std::vector<Ref<RVDLayout>> floatingDrawableLayoutsForTarget(RVWPLayoutTarget* target) override;
    uint64_t zOrderOfDrawable_forTarget(OBObject* drawableInfo, RVWPLayoutTarget* target) override;

    static void obRegister(OBRegistry&);

private:
    HXBodyTextWrapController() = default;
};
