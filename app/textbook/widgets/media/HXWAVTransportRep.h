#pragma once
// The rep of the transport bar's layout: it draws nothing and gives the
// canvas the bar's views to show over it, making the bar on first need.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

#include <vector>

class HXWAVTransportLayout;
class OBRegistry;
class UXView;

class HXWAVTransportRep : public RVDContainerRep {
public:
    HXWAVTransportLayout* transportLayout() const;
    void addChildViewsToArray(std::vector<Ref<UXView>>* views);  // "addChildViewsToArray:"

    static void obRegister(OBRegistry&);

private:
    HXWAVTransportRep() = default;
    void impl_viewScaleDidChange();
};
