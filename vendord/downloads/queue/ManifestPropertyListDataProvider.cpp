#include "vendord/downloads/queue/ManifestPropertyListDataProvider.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"

OB_REGISTERS(ManifestPropertyListDataProvider);

bool ManifestPropertyListDataProvider::beginStream(Ref<OBError>*) {
    _body = OBData();
    return true;
}

bool ManifestPropertyListDataProvider::appendStreamData(const OBData& data, Ref<OBError>* outError) {
    if (_body.length() + data.length() > kMaximumBytes) {
        if (outError) *outError = VSError(VSErrorUnknown, "The manifest is larger than 4 MiB");
        _body = OBData();
        return false;
    }
    _body.append(data);
    return true;
}

OBValue ManifestPropertyListDataProvider::finishStreamOutput(Ref<OBError>*) {
    OBValue list = OBPropertyListSerialization::propertyListWithData_options_format_error(_body, 0, nullptr, nullptr);
    _body = OBData();
    // A body that is no property list loaded all the same: the caller finds no manifest in it.
    return list.isNull() ? OBValue(false) : list;
}

void ManifestPropertyListDataProvider::obRegister(OBRegistry& r) {
    r.def<ManifestPropertyListDataProvider, VIURLOperationDataProvider>("ManifestPropertyListDataProvider");
}
