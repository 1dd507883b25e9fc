#pragma once
// Reads the store's answer to a book update parameters request: a JSON object
// whose "updates" maps store identifiers to {"buyParams"}. The output is that
// dictionary (empty when the answer has none); an answer that is no JSON object
// fails.

#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"

class OBRegistry;

class FLUpdatesDataProvider : public VIURLOperationDataProvider {
public:
    static Ref<FLUpdatesDataProvider> make() { return adopt(new FLUpdatesDataProvider()); }
    static OBValue _newUpdatesWithResponseData_error(const OBData& data, Ref<OBError>* outError);
    static void obRegister(OBRegistry&);

protected:
    FLUpdatesDataProvider() = default;
    OBValue decode(const OBData& data, Ref<OBError>* outError) override { return _newUpdatesWithResponseData_error(data, outError); }
};
