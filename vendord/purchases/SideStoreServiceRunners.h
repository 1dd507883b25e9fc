#pragma once
// Makes the frame's stand-ins for the store's side operations run the real
// ones: the family (143), the purchase history (68), ask to buy (142) and the
// lookup (87). Installed when the library registers, so every program that
// links the purchases runs them.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class FrameServiceOperation;
class OBRegistry;

class SideStoreServiceRunners : public OBObject {
public:
    static void install();

    // Each builds its operation from the stand-in's arguments and settings, runs it inside the
    // stand-in and answers its results by property name.
    static OBDictionary runKinring(FrameServiceOperation* standIn);
    static OBDictionary runPurchaseHistory(FrameServiceOperation* standIn);
    static OBDictionary runAskPermission(FrameServiceOperation* standIn);
    static OBDictionary runLookup(FrameServiceOperation* standIn);
    // Runs the operation inside the stand-in; its error is the outcome's.
    static OBDictionary outcomeOfRun(FrameServiceOperation* standIn, class VIOperation* operation);

    static void obRegister(OBRegistry&);

private:
    SideStoreServiceRunners() = default;
};

void obRegisterSideStoreServiceRunners(OBRegistry&);
