#pragma once
// A section's one tall page in the flow presentation; it autosizes to its content.

#include "app/textbook/model/HXModelPageInfo.h"

class HXModelFlowPageInfo : public HXModelPageInfo {
public:
    // "initWithContext:"
    static Ref<HXModelFlowPageInfo> makeWithContext(RVPObjectContext* context) {
        return adopt(new HXModelFlowPageInfo(context));
    }

    // Whether the node's body text flows through the page.
    bool hasBodyFlow() const noexcept { return _hasBodyFlow; }
    void setHasBodyFlow(bool flows) { _hasBodyFlow = flows; }

    static void obRegister(OBRegistry&);

private:
    explicit HXModelFlowPageInfo(RVPObjectContext* context) : HXModelPageInfo(context) {}
    OBClass* impl_layoutClass() { return classNamed("HXFlowPageLayout"); }
    OBClass* impl_repClass() { return classNamed("HXFlowPageRep"); }

    bool _hasBodyFlow = false;
};
