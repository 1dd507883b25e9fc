#pragma once
// A selection of whole drawables on the canvas (as opposed to a text selection):
// the infos, in the order given, each once.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"

#include <vector>

class OBRegistry;

class RVDCanvasSelection : public OBObject {
public:
    static Ref<RVDCanvasSelection> makeWithInfos(std::vector<Ref<RVDInfo>> infos);  // "initWithInfos:"

    const std::vector<Ref<RVDInfo>>& infos() const noexcept { return _infos; }  // "infos"
    bool isEmpty() const noexcept { return _infos.empty(); }                     // "isEmpty"
    bool containsInfo(const RVDInfo* info) const;                               // "containsInfo:"

    static void obRegister(OBRegistry&);

private:
    RVDCanvasSelection() = default;
    std::vector<Ref<RVDInfo>> _infos;
};
