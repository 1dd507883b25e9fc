#pragma once
// A class with nothing of its own: the import utilities find their resource bundle as the one that holds it.

#include "platform/core/OBObject.h"

class OBRegistry;

class QCBundleLookupClass : public OBObject {
public:
    static void obRegister(OBRegistry&);

private:
    QCBundleLookupClass() = default;
};
