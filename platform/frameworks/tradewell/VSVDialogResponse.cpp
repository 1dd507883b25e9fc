#include "platform/frameworks/tradewell/VSVDialogResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVDialogResponse);

Ref<VSVDialogResponse> VSVDialogResponse::make(int64_t selectedButtonIndex, std::vector<std::string> textFieldValues) {
    Ref<VSVDialogResponse> response = adopt(new VSVDialogResponse());
    response->_selectedButtonIndex = selectedButtonIndex;
    response->_textFieldValues = std::move(textFieldValues);
    return response;
}

OBValue VSVDialogResponse::copyWyreEncoding() const {
    OBArray values;
    for (const std::string& value : _textFieldValues) values.push_back(OBValue(value));
    return OBValue(OBDictionary{{"selectedButtonIndex", OBValue(_selectedButtonIndex)}, {"textFieldValues", OBValue(std::move(values))}});
}

void VSVDialogResponse::obRegister(OBRegistry& r) {
    r.def<VSVDialogResponse, OBObject>("VSVDialogResponse")
        .exposed("copyWyreEncoding", &VSVDialogResponse::copyWyreEncoding)
        .exposed("selectedButtonIndex", &VSVDialogResponse::selectedButtonIndex);
}
