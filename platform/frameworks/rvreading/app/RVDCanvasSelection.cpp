/*
 * Builds a selection once from a list of infos and then only answers questions about it; no method
 * here changes it afterwards. An editor that wants another selection makes a new object.
 */
#include "RVDCanvasSelection.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(RVDCanvasSelection);

Ref<RVDCanvasSelection> RVDCanvasSelection::makeWithInfos(std::vector<Ref<RVDInfo>> infos) {
    Ref<RVDCanvasSelection> s = adopt(new RVDCanvasSelection());
    // Nulls and repeats are dropped and the first occurrence keeps its place: {a, null, b, a}
    // becomes {a, b}. Each info is checked against those already kept, so the cost grows with the
    // square of the count.
    for (Ref<RVDInfo>& info : infos)
        if (info && !s->containsInfo(info.get())) s->_infos.push_back(std::move(info));
    return s;
}

bool RVDCanvasSelection::containsInfo(const RVDInfo* info) const {
    return std::any_of(_infos.begin(), _infos.end(), [&](const Ref<RVDInfo>& i) { return i.get() == info; });
}

void RVDCanvasSelection::obRegister(OBRegistry& r) {
    // What a canvas selection answers as the runtime knows it: the selected infos a reader may change.
    r.protocol("RVDCanvasSelection").required<std::vector<Ref<OBObject>>()>("unlockedInfos");
    r.def<RVDCanvasSelection, OBObject>("RVDCanvasSelection")
        .function("unlockedInfos", +[](OBObject* self, OBSel) {
            static const OBSel locked = obSel("isLocked");
            std::vector<Ref<OBObject>> unlocked;
            // An info that does not respond to isLocked counts as unlocked. The respondsTo check
            // comes first so that the message is sent only to infos that have the method.
            for (const Ref<RVDInfo>& info : static_cast<RVDCanvasSelection*>(self)->infos())
                if (!(obRespondsToSelector(info.get(), locked) && obSend<bool>(info.get(), locked))) unlocked.emplace_back(info.get());
            return unlocked;
        })
        .adopts("RVDCanvasSelection")
        .factory([] { return Ref<OBObject>(RVDCanvasSelection::makeWithInfos({})); })
        .exposed("infos", &RVDCanvasSelection::infos)
        .exposed("isEmpty", &RVDCanvasSelection::isEmpty)
        .exposed("containsInfo:", &RVDCanvasSelection::containsInfo);
}
