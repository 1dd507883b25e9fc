#pragma once
// The settable future: whoever makes the value sets it once.

#include "platform/frameworks/vxcommoncore/BCFutureValue.h"

class BCMutableFutureValue : public BCFutureValue {
public:
    static Ref<BCMutableFutureValue> make() { return adopt(new BCMutableFutureValue()); }

    // "set:error:": resolves the future; false when it was already resolved or cancelled (the first answer stands).
    bool set_error(OBValue value, OBError* error);

    static void obRegister(OBRegistry&);

private:
    BCMutableFutureValue() = default;
};
