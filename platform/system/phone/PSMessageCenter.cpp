/*
 * Keeps sent texts in one property-list outbox, reached through state() by sending, listing and
 * arming a failure alike. A send checks its input and the radio, then edits the outbox in one
 * update block, which either uses up a pending FailNext mark or appends the message. The mark sits
 * in the same dictionary as the messages, so it is read and cleared in the update of the send it
 * fails.
 */
#include "platform/system/phone/PSMessageCenter.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSCellularRadio.h"
#include "platform/system/PSDeviceServiceState.h"
#include "platform/system/phone/PSPhoneNumber.h"

namespace {
const PSDeviceServiceState& state() {
    static const PSDeviceServiceState s("/var/mobile/Library/SMS/Outbox.plist", "com.orivane.sms.outbox.changed");
    return s;
}
}  // namespace

PSMessageCenter* PSMessageCenter::sharedMessageCenter() {
    static PSMessageCenter* const shared = new PSMessageCenter();  // its first reference is never let go
    return shared;
}

bool PSMessageCenter::sendSMSWithText_toPhoneNumber(std::string_view text, PSPhoneNumber* number) {
    // These refusals come before the update, so a send turned away here leaves FailNext in place
    // for a later one.
    if (!number || text.size() > MaximumTextBytes || !PSCellularRadio::sharedRadio()->hasCellularService()) return false;
    bool sent = false;
    // ok tells whether the update went through, sent whether a message was added. Using up
    // FailNext also returns true from the block, so sent alone shows that failure.
    bool ok = state().update([&](OBDictionary& box) {
        if (box["FailNext"].boolValue()) {
            box.erase("FailNext");
            return true;
        }
        PSDeviceServiceState::appendBounded(box, "Messages",
                                            OBValue::dictionary({{"To", number->unformattedInternationalStringValue()},
                                                                 {"Text", text},
                                                                 {"Date", OBDate::now()}}),
                                            KeptMessages);
        return sent = true;
    });
    return ok && sent;
}

OBArray PSMessageCenter::sentMessages() const {
    return PSDeviceServiceState::arrayForKey(state().read(), "Messages");
}

bool PSMessageCenter::setFailsNextSend(bool fail) {
    return state().update([fail](OBDictionary& box) {
        if (fail) box.set("FailNext", true);
        else box.erase("FailNext");
        return true;
    });
}

OB_REGISTERS(PSMessageCenter);

void PSMessageCenter::obRegister(OBRegistry& r) {
    r.def<PSMessageCenter, OBObject>("PSMessageCenter")
        .classMethod("sharedMessageCenter", &PSMessageCenter::sharedMessageCenter)
        .exposed("sendSMSWithText:toPhoneNumber:", &PSMessageCenter::sendSMSWithText_toPhoneNumber)
        .factory(nullptr);
}
