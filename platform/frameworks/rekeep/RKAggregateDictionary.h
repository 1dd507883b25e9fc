#pragma once
// The framework's usage counters of one run: named whole numbers that a run
// adds to or sets, handed at its end to whoever keeps the device's statistics.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class OBRegistry;

class RKAggregateDictionary : public OBObject {
public:
    static Ref<RKAggregateDictionary> make() { return adopt(new RKAggregateDictionary); }

    void addValue_forScalarKey(int64_t value, const std::string& key);
    void setValue_forScalarKey(int64_t value, const std::string& key);
    // 0 for a key never counted.
    int64_t valueForScalarKey(const std::string& key) const;
    // Key → number, every counter.
    OBDictionary dictionary() const;

    static void obRegister(OBRegistry&);

private:
    RKAggregateDictionary() = default;
    mutable std::mutex _lock;
    std::map<std::string, int64_t> _scalars;
};
