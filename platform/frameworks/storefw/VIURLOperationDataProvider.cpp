#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VIURLOperationDataProvider);

OBValue VIURLOperationDataProvider::decode(const OBData& data, Ref<OBError>*) { return OBValue(data); }

bool VIURLOperationDataProvider::parseData_error(const OBData& data, Ref<OBError>* outError) {
    Ref<OBError> error;
    OBValue output = decode(data, &error);
    if (output.isNull()) {
        if (outError) *outError = error;
        return false;
    }
    _output = output;
    _dialog = output.isDictionary() ? VIDialog::initWithDialogDictionary(output[kVIDialogKey]) : nullptr;
    return true;
}

void VIURLOperationDataProvider::obRegister(OBRegistry& r) {
    r.def<VIURLOperationDataProvider, OBObject>("VIURLOperationDataProvider").exposed("output", &VIURLOperationDataProvider::output);
}
