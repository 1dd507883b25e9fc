#pragma once
// Runs the software library messages' operations (lookups of installed and
// removable applications, metadata changes) inside the request queue's
// stand-ins; installed when the program links this library.

#include "platform/core/OBValue.h"

class FrameServiceOperation;
class OBRegistry;

class SoftwareLibraryServiceRunners {
public:
    static void install();
    static OBDictionary runLookup(FrameServiceOperation* standIn);
    static OBDictionary runRemovableLookup(FrameServiceOperation* standIn);
    static OBDictionary runUpdate(FrameServiceOperation* standIn);
};

void obRegisterSoftwareLibraryServiceRunners(OBRegistry&);
