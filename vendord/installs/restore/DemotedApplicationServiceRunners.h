#pragma once
// Makes the frame's stand-ins for offloading (168) and for the check for
// offloaded applications (176) run the real operations. Installed when the
// library registers, so every program that links the restores runs them.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class FrameServiceOperation;
class OBRegistry;

class DemotedApplicationServiceRunners : public OBObject {
public:
    static void install();
    // Each runs its operation inside the stand-in and answers its results by property name.
    static OBDictionary runDemoteApplication(FrameServiceOperation* standIn);
    static OBDictionary runCheckForDemotedApplications(FrameServiceOperation* standIn);

    static void obRegister(OBRegistry&);

private:
    DemotedApplicationServiceRunners() = default;
};

void obRegisterDemotedApplicationServiceRunners(OBRegistry&);
