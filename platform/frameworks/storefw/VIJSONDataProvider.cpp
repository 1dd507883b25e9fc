/*
 * Decodes a body by passing it whole to the JSON reader with no options; the reader gets outError
 * to report a failure.
 */
#include "platform/frameworks/storefw/VIJSONDataProvider.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VIJSONDataProvider);

OBValue VIJSONDataProvider::decode(const OBData& data, Ref<OBError>* outError) { return OBJSONSerialization::JSONObjectWithData_options_error(data, 0, outError); }

void VIJSONDataProvider::obRegister(OBRegistry& r) { r.def<VIJSONDataProvider, VIURLOperationDataProvider>("VIJSONDataProvider"); }
