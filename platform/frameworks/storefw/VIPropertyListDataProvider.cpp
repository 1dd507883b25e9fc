#include "platform/frameworks/storefw/VIPropertyListDataProvider.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VIPropertyListDataProvider);

OBValue VIPropertyListDataProvider::decode(const OBData& data, Ref<OBError>* outError) { return OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, outError); }

void VIPropertyListDataProvider::obRegister(OBRegistry& r) { r.def<VIPropertyListDataProvider, VIURLOperationDataProvider>("VIPropertyListDataProvider"); }
