#include "tools/vendorctl/VendorctlRedeem.h"

#include "platform/frameworks/tradewell/VSRedeemCodesResponse.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"
#include "tools/vendorctl/VendorctlConnection.h"
#include "tools/vendorctl/VendorctlInbox.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int64_t kRedeemCodesMessage = 93;

}  // namespace

int vendorctlRedeem(const std::string& service, double timeout, ToolArguments& args) {
    bool headless = true, camera = false;
    OBArray codes;
    std::vector<std::string> order;
    while (!args.atEnd()) {
        if (args.take("--dialogs")) headless = false;
        else if (args.take("--camera")) camera = true;
        else {
            order.push_back(args.takeWord("a code"));
            codes.push_back(OBValue(order.back()));
        }
    }
    if (order.empty()) ToolArguments::fail("redeem needs at least one code");
    Ref<VSWyreChannel> channel = vendorctlConnect(service);
    if (!channel) return 1;
    VendorctlInbox responses;
    auto callback = VSWyreConnection::make();
    callback->setMessageBlock([&responses](const Ref<VSWyreMessage>& message) { responses.put(message->dictionary()); });
    auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(kRedeemCodesMessage));
    VSWyreDictionarySetObject(message.get(), "1",
                              OBValue(OBDictionary{{"codes", OBValue(codes)}, {"headless", OBValue(headless)}, {"cameraRecognized", OBValue(camera)}}));
    message->setValue("2", OBValue(callback->createWyreEndpoint()));
    channel->sendMessage(message.get());
    std::optional<OBValue> answer = responses.takeDecodedWithin(timeout);
    if (!answer) {
        std::fprintf(stderr, "vendorctl: no answer to the redemption\n");
        return 1;
    }
    Ref<VSRedeemCodesResponse> response = VSRedeemCodesResponse::initWithWyreEncoding((*answer)["1"]);
    if (!response) {
        std::printf("refused error %s\n", vendorctlErrorText((*answer)["2"]).c_str());
        return 1;
    }
    for (const auto& code : order) {
        if (response->redeemedCodes().contains(code)) std::printf("redeemed %s\n", code.c_str());
        else if (response->failedCodes().contains(code))
            std::printf("failed %s error %s\n", code.c_str(), vendorctlErrorText(*response->failedCodes().find(code)).c_str());
        else std::printf("skipped %s\n", code.c_str());
    }
    std::printf("redeemed %zu failed %zu\n", response->redeemedCodes().size(), response->failedCodes().size());
    return 0;
}
