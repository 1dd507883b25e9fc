#pragma once
// The search targets of several providers (the page controllers of a
// navigation unit's content nodes) as one run in their order: the first
// provider's targets, then the second's, and so on. A search that finds nothing
// more in one provider goes on in the next one (or, backwards, the previous).

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/persistence/RVKSearchTargetProvider.h"

#include <vector>

class OBRegistry;

class RVKAggregateSearchTargetProvider : public OBObject, public RVKSearchTargetProvider {
public:
    // "initWithSearchTargetProviders:": objects that are search-target providers; others are left out.
    static Ref<RVKAggregateSearchTargetProvider> makeWithSearchTargetProviders(const std::vector<Ref<OBObject>>& providers);

    const std::vector<Ref<OBObject>>& searchTargetProviders() const noexcept { return _providers; }

    uint64_t rootSearchTargetCountThroughIndex(uint64_t index) override;
    void withRootSearchTargetAtIndex_executeBlock(uint64_t index, const std::function<void(OBObject*)>& block) override;
    uint64_t nextRootSearchTargetIndexFromIndex_forString_options_inDirection(uint64_t start, const std::string& string,
                                                                              uint64_t options, int64_t direction) override;

    static void obRegister(OBRegistry&);

private:
    RVKAggregateSearchTargetProvider() = default;
    RVKSearchTargetProvider* provider(size_t i) const { return dynamic_cast<RVKSearchTargetProvider*>(_providers[i].get()); }
    // The provider holding the index and the index within it; the count of providers when none does.
    size_t locate(uint64_t index, uint64_t* local, uint64_t* offset);
    uint64_t wholeCount(size_t i);

    std::vector<Ref<OBObject>> _providers;
};
