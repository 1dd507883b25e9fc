// vendorctl bio-alert [--button N] [--wrong-finger]
//     Plays the home screen's fingerprint alert: takes it as the store UI service does (message 144
//     with the alert's view controller and an endpoint, asked again until one is queued or the
//     time-out), prints "alert TITLE", then each message the daemon sends it ("3002 TITLE" for a
//     retry, "3001" for the close). It answers the close with button N (1 when not given). With
//     --button N alone it presses N at once; with --wrong-finger it first waits for a retry (and
//     presses N there when given). Status 1 when the alert or the awaited message did not come.
#include "tools/vendorctl/VendorctlBioAlert.h"
#include "tools/vendorctl/VendorctlInbox.h"

#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"
#include "tools/vendorctl/VendorctlConnection.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

constexpr const char* kViewController = "ServicePrintkeyAlertViewController";
constexpr int64_t kCloseDialog = 3001, kReloadDialog = 3002;

// What the daemon sends the alert, in order.
using Inbox = VendorctlInbox;

// 144 until the daemon has the alert queued: its options and the proxy's endpoint.
std::optional<OBValue> takeAlert(const std::string& service, VSWyreEndpoint* endpoint, std::chrono::steady_clock::time_point until) {
    Ref<VSWyreChannel> channel = vendorctlConnect(service);
    if (!channel) return std::nullopt;
    while (std::chrono::steady_clock::now() < until) {
        Ref<VSWyreMessage> request = VSWyreMessage::make(VSWyreCreateMessageDictionary(144));
        request->setValue("1", OBValue(kViewController));
        request->setValue("2", OBValue(Ref<OBObject>(endpoint)));
        Ref<VSWyreMessage> reply = channel->sendMessageWithReplySync(request.get(), nullptr);
        if (reply && reply->dictionary()["2"].objectAs<VSWyreEndpoint>()) {
            channel->cancel();
            return reply->dictionary();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    channel->cancel();
    return std::nullopt;
}

std::string titleOf(const OBValue& dialog) { return VSWyreCreateCFObjectFromWyreObject(dialog)["title"].string(); }

}  // namespace

int vendorctlBioAlert(const std::string& service, double timeout, ToolArguments& args) {
    std::optional<int64_t> button;
    bool wrongFinger = false;
    while (!args.atEnd()) {
        if (args.take("--button")) button = args.takeInteger("--button", 0);
        else if (args.take("--wrong-finger")) wrongFinger = true;
        else args.failUnexpected();
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double>(timeout));
    auto inbox = std::make_shared<Inbox>();
    Ref<VSWyreChannel> reading;
    Ref<VSWyreEndpoint> endpoint = VSWyreChannel::makeEndpointPair(&reading);
    reading->setMessageHandler([inbox](VSWyreChannel*, const Ref<VSWyreMessage>& m) { inbox->put(m->dictionary()); });
    reading->resume();

    std::optional<OBValue> alert = takeAlert(service, endpoint.get(), until);
    if (!alert) {
        std::printf("alert: none\n");
        reading->cancel();
        return 1;
    }
    std::printf("alert %s\n", titleOf((*alert)["1"]).c_str());
    std::fflush(stdout);
    Ref<VSWyreChannel> toProxy = VSWyreChannel::makeWithEndpoint((*alert)["2"].objectAs<VSWyreEndpoint>().get());
    toProxy->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
    toProxy->resume();
    auto press = [&](int64_t index) {
        toProxy->sendMessageWithReplySync(VSWyreMessage::make(OBValue(OBDictionary{{"0", int64_t(1)}, {"1", index}})).get(), nullptr);
        std::printf("pressed %lld\n", (long long)index);
    };
    int status = 1;
    if (button && !wrongFinger) {
        press(*button);
        status = 0;
    }
    bool retried = false;
    while (status != 0) {
        std::optional<OBValue> message = inbox->take(until);
        if (!message) break;
        int64_t number = (*message)["0"].longLongValue();
        if (number == kReloadDialog) {
            retried = true;
            std::printf("3002 %s\n", titleOf((*message)["1"]).c_str());
            std::fflush(stdout);
            if (wrongFinger && button) {
                press(*button);
                status = 0;
            }
        } else if (number == kCloseDialog) {
            std::printf("3001\n");
            press(button.value_or(1));
            status = (!wrongFinger || retried) ? 0 : 1;
            break;
        }
    }
    toProxy->cancel();
    reading->cancel();
    return status;
}
