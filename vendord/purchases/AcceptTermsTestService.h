#pragma once
// For the tests of the terms acceptance: the store UI service's side of the
// full-screen terms alert, taken as that service takes it (message 144's work
// with an endpoint) and answered or dismissed.

#include "platform/core/OBValue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "vendord/frame/TilehomeUtility.h"
#include "vendord/purchases/AcceptTermsAndConditionsOperation.h"

struct AcceptTermsTestService {
    Ref<VSWyreChannel> reading, toProxy;
    Ref<VSWyreEndpoint> endpoint = VSWyreChannel::makeEndpointPair(&reading);
    OBValue options;

    AcceptTermsTestService() {
        reading->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
        reading->resume();
    }
    ~AcceptTermsTestService() { dismiss(); }
    // Waits for the terms alert and takes it; false when none came.
    bool take() {
        return OBTestPump::runUntil([&] {
            OBDictionary reply = TilehomeUtility::sharedInstance()->_dequeueAlertWithMessage(OBValue(OBDictionary{
                {"0", int64_t(144)}, {"1", std::string(AcceptTermsViewControllerName)}, {"2", OBValue(Ref<OBObject>(endpoint))}}));
            if (reply.empty()) return false;
            options = reply["1"];
            toProxy = VSWyreChannel::makeWithEndpoint(OBValue(reply["2"]).objectAs<VSWyreEndpoint>().get());
            toProxy->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
            toProxy->resume();
            return true;
        });
    }
    void answer(OBValue value) {
        toProxy->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", int64_t(1)}, {"1", std::move(value)}})).get());
    }
    // The service goes away.
    void dismiss() {
        if (toProxy) toProxy->cancel();
        if (reading) reading->cancel();
        toProxy = nullptr;
        reading = nullptr;
    }
};
