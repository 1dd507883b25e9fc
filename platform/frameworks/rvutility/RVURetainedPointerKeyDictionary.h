#pragma once
// An identity-keyed dictionary that retains its keys as well as its values.

#include "platform/frameworks/rvutility/RVUPointerKeyDictionary.h"

class RVURetainedPointerKeyDictionary : public RVUPointerKeyDictionary {
public:
    static Ref<RVURetainedPointerKeyDictionary> make() { return adopt(new RVURetainedPointerKeyDictionary()); }
    static void obRegister(OBRegistry&);

private:
    RVURetainedPointerKeyDictionary() : RVUPointerKeyDictionary(true) {}
};
