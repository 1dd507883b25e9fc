#include "platform/frameworks/tradewell/VSWyreEncodedValue.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"

OB_REGISTERS(VSWyreEncodedValue);

Ref<VSWyreEncodedValue> VSWyreEncodedValue::makeWithBytes(std::string bytes) { return adopt(new VSWyreEncodedValue(std::move(bytes))); }

OBValue VSWyreEncodedValue::decodedValue() const { return VSWyreCoding::decodeValue(_bytes).value_or(OBValue()); }

std::string VSWyreEncodedValue::description() const {
    return obStringWithFormat("<VSWyreEncodedValue: %p; %zu bytes> %@", this, _bytes.size(), decodedValue());
}

void VSWyreEncodedValue::obRegister(OBRegistry& r) { r.def<VSWyreEncodedValue, OBObject>("VSWyreEncodedValue"); }
