/*
 * Joins several providers into one run of indexes by adding up their counts. Everything starts
 * from locate, which turns an index of the run into a provider, an index within it and the number
 * of targets before it. Counting and visiting pass the inner index on, and searching adds the
 * number before to a provider's hit. No counts are kept between calls, so a provider whose count
 * changes is picked up on the next call.
 */
#include "RVKAggregateSearchTargetProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVKAggregateSearchTargetProvider);

Ref<RVKAggregateSearchTargetProvider> RVKAggregateSearchTargetProvider::makeWithSearchTargetProviders(
    const std::vector<Ref<OBObject>>& providers) {
    Ref<RVKAggregateSearchTargetProvider> a = adopt(new RVKAggregateSearchTargetProvider());
    // This filter is what lets provider() be dereferenced elsewhere without a null check.
    for (const Ref<OBObject>& p : providers)
        if (dynamic_cast<RVKSearchTargetProvider*>(p.get())) a->_providers.push_back(p);
    return a;
}

// Providers are counted one after another, each only as far as the index needs.
size_t RVKAggregateSearchTargetProvider::locate(uint64_t index, uint64_t* local, uint64_t* offset) {
    uint64_t before = 0;
    for (size_t i = 0; i < _providers.size(); ++i) {
        const uint64_t within = index >= before ? index - before : 0;
        const uint64_t count = provider(i)->rootSearchTargetCountThroughIndex(within);
        // With counts 3, 4 and 2, index 4 is not below 3, so 3 is added to before. In the second
        // provider it becomes 1, which is below 4: the result is provider 1, local 1, offset 3.
        if (within < count) {
            *local = within;
            *offset = before;
            return i;
        }
        before += count;
    }
    *local = 0;
    *offset = before;
    return _providers.size();
}

uint64_t RVKAggregateSearchTargetProvider::rootSearchTargetCountThroughIndex(uint64_t index) {
    uint64_t local = 0, offset = 0;
    const size_t at = locate(index, &local, &offset);
    // No provider holds the index, so offset is by now the sum of all counts.
    if (at == _providers.size()) return offset;
    return offset + provider(at)->rootSearchTargetCountThroughIndex(local);
}

void RVKAggregateSearchTargetProvider::withRootSearchTargetAtIndex_executeBlock(uint64_t index,
                                                                                const std::function<void(OBObject*)>& block) {
    uint64_t local = 0, offset = 0;
    const size_t at = locate(index, &local, &offset);
    if (at < _providers.size()) provider(at)->withRootSearchTargetAtIndex_executeBlock(local, block);
}

uint64_t RVKAggregateSearchTargetProvider::wholeCount(size_t i) {
    // Asks through the largest index below the not-found marker, which makes the provider count to
    // its end.
    return provider(i)->rootSearchTargetCountThroughIndex(kRVKSearchTargetNotFound - 1);
}

uint64_t RVKAggregateSearchTargetProvider::nextRootSearchTargetIndexFromIndex_forString_options_inDirection(
    uint64_t start, const std::string& string, uint64_t options, int64_t direction) {
    // 0 is forwards and 1 backwards; other values find nothing. The check for no providers also
    // keeps size() - 1 below from wrapping round.
    if ((direction != 0 && direction != 1) || _providers.empty()) return kRVKSearchTargetNotFound;
    const bool forward = direction == 0;
    // Where the search begins: the start's provider, or the first (last) one from its edge.
    size_t at = 0;
    uint64_t local = kRVKSearchTargetNotFound, offset = 0;
    if (start != kRVKSearchTargetNotFound) at = locate(start, &local, &offset);
    if (at == _providers.size() || (start == kRVKSearchTargetNotFound && !forward)) {
        if (forward) return kRVKSearchTargetNotFound;
        // Backwards from past the end: from the last target of the last provider.
        offset = 0;
        // The offset is the number of targets before the last provider: 3 + 4 = 7 for counts 3, 4
        // and 2.
        for (size_t i = 0; i + 1 < _providers.size(); ++i) offset += wholeCount(i);
        at = _providers.size() - 1;
        local = kRVKSearchTargetNotFound;
    }
    while (true) {
        const uint64_t hit = provider(at)->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(local, string, options, direction);
        if (hit != kRVKSearchTargetNotFound) return offset + hit;
        if (forward ? at + 1 >= _providers.size() : at == 0) return kRVKSearchTargetNotFound;
        // Forwards adds the count of the provider being left, backwards subtracts that of the one
        // being entered, hence at++ against --at. Going back from the third provider at 7 into a
        // second one of 4 gives 3.
        if (forward) offset += wholeCount(at++);
        else offset -= wholeCount(--at);
        // The old inner index means nothing in the neighbour, which is searched from its own edge.
        local = kRVKSearchTargetNotFound;
    }
}

void RVKAggregateSearchTargetProvider::obRegister(OBRegistry& r) {
    r.def<RVKAggregateSearchTargetProvider, OBObject>("RVKAggregateSearchTargetProvider")
        .factory({})
        .adopts("RVKSearchTargetProvider")
        .exposed("rootSearchTargetCountThroughIndex:", &RVKAggregateSearchTargetProvider::rootSearchTargetCountThroughIndex)
        .exposed("withRootSearchTargetAtIndex:executeBlock:", &RVKAggregateSearchTargetProvider::withRootSearchTargetAtIndex_executeBlock)
        .exposed("nextRootSearchTargetIndexFromIndex:forString:options:inDirection:",
                 &RVKAggregateSearchTargetProvider::nextRootSearchTargetIndexFromIndex_forString_options_inDirection);
}
