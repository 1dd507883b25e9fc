#include "platform/frameworks/rekeep/RKTallyfold.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(RKTallyfold);

void RKTallyfold::addCountAndSize(uint64_t size, const std::string& group) {
    _total.files += 1;
    _total.bytes += size;
    if (group.empty()) return;
    Count& c = _groups[group];
    c.files += 1;
    c.bytes += size;
}

RKTallyfold::Count RKTallyfold::countForGroup(const std::string& group) const {
    auto it = _groups.find(group);
    return it == _groups.end() ? Count{} : it->second;
}

std::string RKTallyfold::description() const {
    return obStringWithFormat("<RKTallyfold: files=%llu, bytes=%llu, groups=%lu>", _total.files, _total.bytes,
                              uint64_t(_groups.size()));
}

void RKTallyfold::obRegister(OBRegistry& r) { r.def<RKTallyfold, OBObject>("RKTallyfold").factory({}); }
