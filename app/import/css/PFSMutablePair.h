#pragma once
// A CSS value whose kind and value can be set after it is made.

#include "app/import/css/PFSPair.h"

class PFSMutablePair : public PFSPair {
public:
    static Ref<PFSMutablePair> pairWithType_value(int64_t type, OBValue value);
    void setType(int64_t type) { p_SetType(type); }
    void setValue(OBValue value) { p_SetValue(std::move(value)); }
    static void obRegister(OBRegistry&);

private:
    using PFSPair::PFSPair;
};
