#pragma once
// Sends text messages over the cellular line. Nothing leaves the machine: a
// sent text lands in the root's outbox, where vyn-devicectl (the network's
// side) lists it. A send fails without cellular service, and a test may make
// the next send fail.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string_view>

class OBRegistry;
class PSPhoneNumber;

class PSMessageCenter : public OBObject {
public:
    static constexpr size_t MaximumTextBytes = 64 * 1024;
    static constexpr size_t KeptMessages = 256;

    static PSMessageCenter* sharedMessageCenter();

    // True once the text is in the outbox; false without service, for a text past the limit,
    // or when the next send was set to fail (which that send uses up).
    bool sendSMSWithText_toPhoneNumber(std::string_view text, PSPhoneNumber* number);

    // The outbox, oldest first: dictionaries of "To", "Text", "Date".
    OBArray sentMessages() const;
    bool setFailsNextSend(bool fail);

    static void obRegister(OBRegistry&);

private:
    PSMessageCenter() = default;
};
