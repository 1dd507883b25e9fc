/*
 * A whole body comes in through parseData_error and a streamed one ends in finishStream; both hand
 * a good result to takeOutput, which stores it and derives the dialog. A null value from decode or
 * finishStreamOutput means failure, and the previous output and dialog then stay as they were.
 */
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
    takeOutput(std::move(output));
    return true;
}

bool VIURLOperationDataProvider::finishStream(Ref<OBError>* outError) {
    Ref<OBError> error;
    OBValue output = finishStreamOutput(&error);
    if (output.isNull()) {
        if (outError) *outError = error;
        return false;
    }
    takeOutput(std::move(output));
    return true;
}

void VIURLOperationDataProvider::takeOutput(OBValue output) {
    _output = std::move(output);
    // Assigned on each success, so raw bytes after a dictionary clear the earlier dialog.
    _dialog = _output.isDictionary() ? VIDialog::initWithDialogDictionary(_output[kVIDialogKey]) : nullptr;
}

void VIURLOperationDataProvider::obRegister(OBRegistry& r) {
    r.def<VIURLOperationDataProvider, OBObject>("VIURLOperationDataProvider").exposed("output", &VIURLOperationDataProvider::output);
}
