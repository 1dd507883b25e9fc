#pragma once
// What in-book search walks: root search targets (pages, for a page controller)
// by index. Counting through an index may lay out up to it; the next target
// with a hit is found forwards (direction 0) or backwards (1) from a start, or
// from an end when the start is the not-found index.

#include <cstdint>
#include <functional>
#include <string>

class OBObject;
class OBRegistry;

inline constexpr uint64_t kRVKSearchTargetNotFound = UINT64_MAX >> 1;

class RVKSearchTargetProvider {
public:
    virtual ~RVKSearchTargetProvider() = default;
    // "rootSearchTargetCountThroughIndex:": the number of targets, known at least through the index.
    virtual uint64_t rootSearchTargetCountThroughIndex(uint64_t index) = 0;
    // "withRootSearchTargetAtIndex:executeBlock:": the block with the target (none past the end).
    virtual void withRootSearchTargetAtIndex_executeBlock(uint64_t index, const std::function<void(OBObject*)>& block) = 0;
    // "nextRootSearchTargetIndexFromIndex:forString:options:inDirection:"
    virtual uint64_t nextRootSearchTargetIndexFromIndex_forString_options_inDirection(uint64_t start, const std::string& string,
                                                                                      uint64_t options, int64_t direction) = 0;
};

void obRegisterSearchTargetProviderProtocol(OBRegistry& r);
