#pragma once
// A data provider that reads the body as a property list (XML or binary).

#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"

class OBRegistry;

class VIPropertyListDataProvider : public VIURLOperationDataProvider {
public:
    static Ref<VIPropertyListDataProvider> make() { return adopt(new VIPropertyListDataProvider()); }
    static void obRegister(OBRegistry&);

protected:
    VIPropertyListDataProvider() = default;
    OBValue decode(const OBData& data, Ref<OBError>* outError) override;
};
