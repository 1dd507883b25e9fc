#include "tools/vendorctl/VendorctlInApp.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLocale.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/tradewell/VKProductsResponse.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"
#include "tools/vendorctl/VendorctlConnection.h"
#include "tools/vendorctl/VendorctlInbox.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

void printProduct(const VKProduct& product) {
    std::printf("product %s %s %s %s", product.productIdentifier().value_or("").c_str(),
                product.price() ? product.price()->digits.c_str() : "none",
                product.priceLocale() ? product.priceLocale()->localeIdentifier().c_str() : "none",
                product.localizedTitle().value_or("").c_str());
    if (product.isDownloadable()) {
        const auto& lengths = product.downloadContentLengths();
        std::printf(" hosted %lld %s", lengths && !lengths->empty() ? (long long)(*lengths)[0].longLongValue() : 0LL,
                    product.downloadContentVersion().value_or("none").c_str());
    }
    std::printf("\n");
}

int products(const std::string& service, double timeout, ToolArguments& args) {
    auto client = VKPaymentQueueClient::make();
    client->setEnvironmentType(VKPaymentQueueEnvironmentProduction);
    OBArray identifiers;
    bool cancel = false;
    while (!args.atEnd()) {
        if (args.take("--bundle")) client->setBundleIdentifier(args.takeWord("--bundle"));
        else if (args.take("--sandbox")) client->setEnvironmentType(VKPaymentQueueEnvironmentSandbox);
        else if (args.take("--cancel")) cancel = true;
        else if (args.nextIsOption()) args.failUnexpected();
        else identifiers.emplace_back(args.takeWord("a product identifier"));
    }
    if (!client->bundleIdentifier()) args.failUnexpected();
    Ref<VSWyreChannel> channel = vendorctlConnect(service);
    if (!channel) return 1;
    // A cancelled request's handler may still run as the channel closes, after this function returns.
    auto ask = [&](const std::shared_ptr<VendorctlInbox>& replies) {
        auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(10004));
        message->setValue("1", OBValue(identifiers));
        message->setValue("2", client->copyWyreEncoding());
        channel->sendMessageWithReply(message.get(), nullptr, [replies](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
            replies->put(reply ? reply->dictionary() : OBValue());
        });
    };
    auto replies = std::make_shared<VendorctlInbox>(), cancelled = std::make_shared<VendorctlInbox>();
    if (cancel) {
        // The first request is cancelled at once; the connection's messages are handled in order, so the
        // second one's answer comes after the cancel was handled, and the first must have none by then.
        ask(cancelled);
        channel->sendMessage(VSWyreMessage::make(VSWyreCreateMessageDictionary(10003)).get());
    }
    ask(replies);
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeout));
    std::optional<OBValue> reply = replies->take(until);
    const bool cancelAnswered = cancel && cancelled->take(std::chrono::steady_clock::now()).has_value();
    if (cancel) std::printf("cancelled request: %s\n", cancelAnswered ? "replied" : "no reply");
    channel->cancel();
    if (!reply || !reply->isDictionary()) {
        std::printf("reply: none\n");
        return 1;
    }
    auto response = VKProductsResponse::initWithWyreEncoding((*reply)["1"]);
    if (response) {
        for (const auto& product : response->products()) printProduct(*product);
        for (const auto& identifier : response->invalidProductIdentifiers()) std::printf("invalid %s\n", identifier.c_str());
    }
    const OBValue& errorData = (*reply)["2"];
    Ref<OBError> error = errorData.isData() ? VKGetErrorForData(&errorData.data()) : nullptr;
    std::printf("error %s\n", error ? (error->domain() + " " + std::to_string(error->code())).c_str() : "none");
    return error || !response || cancelAnswered ? 1 : 0;
}

}  // namespace

int vendorctlInApp(const std::string& service, double timeout, ToolArguments& args) {
    const std::string what = args.takeWord("products");
    if (what == "products") return products(service, timeout, args);
    args.failUnexpected();
}
