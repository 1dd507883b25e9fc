#pragma once
// The animation resources (shader files, images, parameter files): the bundle of the library that holds
// SWBundleLookupClass, found once for the process.

#include "platform/core/OBObject.h"

class OBBundle;
class OBRegistry;

class SWBundleLookupClass : public OBObject {
public:
    static void obRegister(OBRegistry&);
};

OBBundle* SWBundle();
