#pragma once
// The pair the parser's callers may make over a value they keep alive themselves. An unowned
// object could be read after it is freed, so this one owns its value like any pair; nothing
// here makes one, it is kept for callers that name the class.

#include "app/import/css/PFSPair.h"

class PFSPairNonRetainedValue : public PFSPair {
public:
    static Ref<PFSPairNonRetainedValue> pairWithType_value(int64_t type, OBValue value);
    void p_SetValue(OBValue value) { PFSPair::p_SetValue(std::move(value)); }
    static void obRegister(OBRegistry&);

private:
    using PFSPair::PFSPair;
};
