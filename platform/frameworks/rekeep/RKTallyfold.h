#pragma once
// Usage statistics of a run: how many files and bytes went by, in all and per
// usage group (the group a domain gives a file's relative path), and the run's
// named counters (scalars). `save` adds all of them to the device's usage
// counters and starts again from zero, so saving twice counts once. The
// engines' aggregate dictionary is this object.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;

// The prefix of the device counters a save adds the file counts to.
inline constexpr std::string_view RKTallyfoldKeyPrefix = "com.orivane.Rekeep.";

class RKTallyfold : public OBObject {
public:
    struct Count {
        uint64_t files = 0;
        uint64_t bytes = 0;
    };

    static Ref<RKTallyfold> tallyfold() { return adopt(new RKTallyfold()); }

    // One file of the size, counted in the group too when it has one.
    void addCountAndSize(uint64_t size, const std::string& group = {});
    Count total() const;
    Count countForGroup(const std::string& group) const;
    std::map<std::string, Count> groups() const;

    void incrementScalarKey(const std::string& key) { addValue_forScalarKey(1, key); }
    void addValue_forScalarKey(int64_t value, const std::string& key);
    void setValue_forScalarKey(int64_t value, const std::string& key);
    // 0 for a key never counted.
    int64_t valueForScalarKey(const std::string& key) const;
    // Key → number, every scalar.
    OBDictionary scalars() const;
    // Adds the scalars and the file counts ("<prefix>FileCount", "<prefix>FileBytes", and
    // "<prefix><group>.FileCount" … per group) to the device's counters, then starts from zero.
    // False when a counter could not be added (what was not added is kept for the next save).
    bool save();

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RKTallyfold() = default;
    mutable std::mutex _lock;
    Count _total;
    std::map<std::string, Count> _groups;
    std::map<std::string, int64_t> _scalars;
};
