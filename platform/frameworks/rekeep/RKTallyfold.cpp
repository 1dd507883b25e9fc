/*
 * Gathers file counts and named counters in memory and passes them to the device's statistics on
 * save. Files go into a running total and, when they have a group, into that group as well;
 * scalars are kept apart until save merges everything into one map of counter names. One mutex
 * guards all three stores, and since it is not recursive, code holding it must not call another
 * locking method of the object.
 */
#include "platform/frameworks/rekeep/RKTallyfold.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/system/PSAggregateStatistics.h"

OB_REGISTERS(RKTallyfold);

void RKTallyfold::addCountAndSize(uint64_t size, const std::string& group) {
    std::lock_guard lock(_lock);
    _total.files += 1;
    _total.bytes += size;
    // A file without a group still counts in the total, so the groups may add up to less than the
    // total.
    if (group.empty()) return;
    Count& c = _groups[group];
    c.files += 1;
    c.bytes += size;
}

RKTallyfold::Count RKTallyfold::total() const {
    std::lock_guard lock(_lock);
    return _total;
}

RKTallyfold::Count RKTallyfold::countForGroup(const std::string& group) const {
    std::lock_guard lock(_lock);
    auto it = _groups.find(group);
    // find is used because operator[] would insert an empty group, which groups() would then list.
    return it == _groups.end() ? Count{} : it->second;
}

std::map<std::string, RKTallyfold::Count> RKTallyfold::groups() const {
    std::lock_guard lock(_lock);
    return _groups;
}

void RKTallyfold::addValue_forScalarKey(int64_t value, const std::string& key) {
    std::lock_guard lock(_lock);
    _scalars[key] += value;
}

void RKTallyfold::setValue_forScalarKey(int64_t value, const std::string& key) {
    std::lock_guard lock(_lock);
    _scalars[key] = value;
}

int64_t RKTallyfold::valueForScalarKey(const std::string& key) const {
    std::lock_guard lock(_lock);
    auto it = _scalars.find(key);
    return it == _scalars.end() ? 0 : it->second;
}

OBDictionary RKTallyfold::scalars() const {
    std::lock_guard lock(_lock);
    OBDictionary out;
    for (const auto& [key, value] : _scalars) out.set(key, OBValue(value));
    return out;
}

bool RKTallyfold::save() {
    std::lock_guard lock(_lock);
    // What a save adds, counter by counter; each is taken out once it is added.
    std::map<std::string, int64_t> pending = _scalars;
    auto addCount = [&](const std::string& prefix, const Count& count) {
        // With a total of 3 files and 4096 bytes, "<prefix>FileCount" gains 3 and
        // "<prefix>FileBytes" 4096. += matters because a scalar may already use that name, such as
        // one kept from a failed save.
        if (count.files) pending[prefix + "FileCount"] += int64_t(count.files);
        if (count.bytes) pending[prefix + "FileBytes"] += int64_t(count.bytes);
    };
    std::string prefix(RKTallyfoldKeyPrefix);
    addCount(prefix, _total);
    for (const auto& [group, count] : _groups) addCount(prefix + group + ".", count);
    // Everything is now in pending, so the stores are emptied first and the loop puts back just
    // what could not be added.
    _total = {};
    _groups.clear();
    _scalars.clear();
    bool saved = true;
    for (const auto& [key, value] : pending) {
        if (value == 0 || PSAggregateStatistics::addValue_forScalarKey(value, key)) continue;
        // A failed file count returns as a scalar under its full counter name, so the next save
        // retries it, though total() no longer includes it.
        _scalars[key] += value;
        saved = false;
    }
    return saved;
}

std::string RKTallyfold::description() const {
    // total() and groups() each lock on their own, so _lock is not taken here; files counted
    // between the two calls may show in just one of them.
    Count t = total();
    return obStringWithFormat("<RKTallyfold: files=%llu, bytes=%llu, groups=%lu>", t.files, t.bytes,
                              uint64_t(groups().size()));
}

void RKTallyfold::obRegister(OBRegistry& r) {
    r.def<RKTallyfold, OBObject>("RKTallyfold")
        .factory({})
        .exposed("incrementScalarKey:", &RKTallyfold::incrementScalarKey)
        .exposed("addValue:forScalarKey:", &RKTallyfold::addValue_forScalarKey)
        .exposed("setValue:forScalarKey:", &RKTallyfold::setValue_forScalarKey)
        .exposed("save", &RKTallyfold::save);
}
