#pragma once
// The equation kit's typesetting environment of a book: the environment bytes
// the book ships (its fonts' metrics and rules, read by the kit) or the kit's
// default. The bytes come from the book, so they are kept only when there are
// some and they are at most 1 MiB; otherwise the book gets none and its
// caller takes the default.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

class OBRegistry;

class FormulonEnvironment : public OBObject {
public:
    static constexpr size_t kMaximumDataLength = 1 << 20;

    // "environmentFromData:": none for no bytes or more than the limit.
    static Ref<FormulonEnvironment> environmentFromData(const OBData& data);
    // "defaultEnvironment": one for the process, holding no book bytes.
    static Ref<FormulonEnvironment> defaultEnvironment();

    const OBData& data() const noexcept { return _data; }
    bool isDefault() const noexcept { return _isDefault; }

    static void obRegister(OBRegistry&);

private:
    FormulonEnvironment(OBData data, bool isDefault) : _data(std::move(data)), _isDefault(isDefault) {}
    OBData _data;
    bool _isDefault;
};
