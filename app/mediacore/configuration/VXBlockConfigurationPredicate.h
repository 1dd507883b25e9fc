#pragma once
// Holds when its block answers true for the context; a predicate without a
// block never holds.

#include "app/mediacore/configuration/VXConfigurationPredicate.h"

class VXBlockConfigurationPredicate : public VXConfigurationPredicate {
public:
    static Ref<VXBlockConfigurationPredicate> predicateWithBlock(std::function<bool(OBObject*)> block);

    const std::function<bool(OBObject*)>& block() const noexcept { return _block; }

    bool evaluateWithContext(OBObject* context) override;

    static void obRegister(OBRegistry&);

private:
    VXBlockConfigurationPredicate() = default;
    std::function<bool(OBObject*)> _block;
};
