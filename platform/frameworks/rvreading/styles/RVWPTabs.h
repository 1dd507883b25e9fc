#pragma once
// Tab stops (property 84), kept in position order.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;

enum RVWPTabAlignment : int32_t {
    RVWPTabAlignmentLeft = 0,
    RVWPTabAlignmentCenter = 1,
    RVWPTabAlignmentRight = 2,
    RVWPTabAlignmentDecimal = 3,
};

struct RVWPTab {
    double position = 0;
    RVWPTabAlignment alignment = RVWPTabAlignmentLeft;
    std::string leader;
    bool operator==(const RVWPTab&) const = default;
};

class RVWPTabs : public OBObject {
public:
    static constexpr uint64_t kNotFound = uint64_t(INT64_MAX);  // the platform's not-found index
    static Ref<RVWPTabs> make() { return adopt(new RVWPTabs()); }

    uint64_t count() const noexcept { return _tabs.size(); }
    const RVWPTab& tabAtIndex(uint64_t index) const { return _tabs.at(index); }
    // A tab at a position already held replaces it.
    void insertTab(RVWPTab tab);
    // "indexForTabWithPosition:alignment:leader:": the not-found index when none matches.
    uint64_t indexForTabWithPosition_alignment_leader(double position, RVWPTabAlignment alignment,
                                                      const std::string& leader) const;
    // "removeTabAtIndex:": an index past the end is reported and ignored.
    void removeTabAtIndex(uint64_t index);

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVWPTabs() = default;
    std::vector<RVWPTab> _tabs;
};
