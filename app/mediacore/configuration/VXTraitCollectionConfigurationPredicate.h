#pragma once
// Holds when the context's trait collection has every trait the predicate's
// collection specifies (size classes, display scale, idiom …).

#include "app/mediacore/configuration/VXConfigurationPredicate.h"

class VXTraitCollectionConfigurationPredicate : public VXConfigurationPredicate {
public:
    static Ref<VXTraitCollectionConfigurationPredicate> predicateWithTraitCollection(UXTraitCollection* traitCollection);

    UXTraitCollection* traitCollection() const noexcept { return _traitCollection.get(); }

    bool evaluateWithContext(OBObject* context) override;

    static void obRegister(OBRegistry&);

private:
    VXTraitCollectionConfigurationPredicate() = default;
    Ref<UXTraitCollection> _traitCollection;
};
