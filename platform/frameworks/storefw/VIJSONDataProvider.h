#pragma once
// A data provider that reads the body as JSON.

#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"

class OBRegistry;

class VIJSONDataProvider : public VIURLOperationDataProvider {
public:
    static Ref<VIJSONDataProvider> make() { return adopt(new VIJSONDataProvider()); }
    static void obRegister(OBRegistry&);

protected:
    VIJSONDataProvider() = default;
    OBValue decode(const OBData& data, Ref<OBError>* outError) override;
};
