#pragma once
// Usage statistics of a run: how many files and bytes went by, in all and per
// usage group (the group a domain gives a file's relative path).

#include "platform/core/OBObject.h"

#include <cstdint>
#include <map>
#include <string>

class OBRegistry;

class RKTallyfold : public OBObject {
public:
    struct Count {
        uint64_t files = 0;
        uint64_t bytes = 0;
    };

    static Ref<RKTallyfold> tallyfold() { return adopt(new RKTallyfold()); }

    // One file of the size, counted in the group too when it has one.
    void addCountAndSize(uint64_t size, const std::string& group = {});
    const Count& total() const noexcept { return _total; }
    Count countForGroup(const std::string& group) const;
    const std::map<std::string, Count>& groups() const noexcept { return _groups; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKTallyfold() = default;
    Count _total;
    std::map<std::string, Count> _groups;
};
