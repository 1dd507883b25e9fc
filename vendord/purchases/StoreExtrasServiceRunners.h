#pragma once
// Makes the frame's stand-ins of code redemption (93 and the "redeem-codes"
// action URL) and of the server prompt (70) run the real operations.
// Installed when the library registers.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class FrameServiceOperation;
class OBRegistry;

class StoreExtrasServiceRunners : public OBObject {
public:
    static void install();

    static OBDictionary runRedeemCodes(FrameServiceOperation* standIn);
    static OBDictionary runShowServerPrompt(FrameServiceOperation* standIn);

    static void obRegister(OBRegistry&);

private:
    StoreExtrasServiceRunners() = default;
};

void obRegisterStoreExtrasServiceRunners(OBRegistry&);
