#include "RVDCanvasSelection.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(RVDCanvasSelection);

Ref<RVDCanvasSelection> RVDCanvasSelection::makeWithInfos(std::vector<Ref<RVDInfo>> infos) {
    Ref<RVDCanvasSelection> s = adopt(new RVDCanvasSelection());
    for (Ref<RVDInfo>& info : infos)
        if (info && !s->containsInfo(info.get())) s->_infos.push_back(std::move(info));
    return s;
}

bool RVDCanvasSelection::containsInfo(const RVDInfo* info) const {
    return std::any_of(_infos.begin(), _infos.end(), [&](const Ref<RVDInfo>& i) { return i.get() == info; });
}

void RVDCanvasSelection::obRegister(OBRegistry& r) {
    r.def<RVDCanvasSelection, OBObject>("RVDCanvasSelection")
        .factory([] { return Ref<OBObject>(RVDCanvasSelection::makeWithInfos({})); })
        .exposed("infos", &RVDCanvasSelection::infos)
        .exposed("isEmpty", &RVDCanvasSelection::isEmpty)
        .exposed("containsInfo:", &RVDCanvasSelection::containsInfo);
}
