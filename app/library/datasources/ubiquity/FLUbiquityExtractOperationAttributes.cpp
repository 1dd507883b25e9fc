/*
 * Registers the extraction record with the runtime, exposing its asset ID and destination by
 * selector; the completion is left to C++ callers.
 */
#include "FLUbiquityExtractOperationAttributes.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLUbiquityExtractOperationAttributes);

void FLUbiquityExtractOperationAttributes::obRegister(OBRegistry& r) {
    r.def<FLUbiquityExtractOperationAttributes, OBObject>("FLUbiquityExtractOperationAttributes")
        .exposed("assetID", &FLUbiquityExtractOperationAttributes::assetID)
        .exposed("destURL", &FLUbiquityExtractOperationAttributes::destURL);
}
