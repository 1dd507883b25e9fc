#pragma once
// Stands in for a flow page's one body text box as one chunk of it: made with
// the box's context and geometry, it answers the box's storage, autosizing,
// column style and line hints, and is laid out by a flow body layout.

#include "app/textbook/model/HXModelBodyTextInfo.h"

class OBRegistry;

class HXFlowBodyChunkInfo : public HXModelBodyTextInfo {
public:
    // "initWithBodyInfo:": the box is held. Its autosizing, column style and line hints are taken now for
    // callers reading the fields; sends by name read the box's current ones.
    static Ref<HXFlowBodyChunkInfo> makeWithBodyInfo(HXModelBodyTextInfo* bodyInfo);

    HXModelBodyTextInfo* bodyInfo() const noexcept { return _bodyInfo.get(); }

    static void obRegister(OBRegistry&);

private:
    explicit HXFlowBodyChunkInfo(HXModelBodyTextInfo* bodyInfo);
    RVDInfo* impl_parentInfo();
    bool impl_autosizes();
    RVWPColumnStyle* impl_columnStyle();
    RVWPLineHintCollection* impl_lineHints();
    OBClass* impl_layoutClass() { return classNamed("HXFlowBodyLayout"); }
    OBClass* impl_repClass() { return classNamed("HXFlowBodyRep"); }

    Ref<HXModelBodyTextInfo> _bodyInfo;
};
