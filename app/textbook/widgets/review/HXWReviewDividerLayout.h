#pragma once
// The thin rule a review's question page draws between its prompt and its
// answers; the page's stack places it and its delegate gives its size.

#include "platform/frameworks/rvreading/layout/RVDLayout.h"

class HXWReviewDividerLayout : public RVDLayout {
public:
    static Ref<HXWReviewDividerLayout> make();  // "init"
    static void obRegister(OBRegistry&);

private:
    HXWReviewDividerLayout() = default;
    OBClass* impl_repClassOverride();
};
