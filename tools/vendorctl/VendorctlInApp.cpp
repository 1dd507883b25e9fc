#include "tools/vendorctl/VendorctlInApp.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLocale.h"
#include "platform/frameworks/tradewell/VKDownload.h"
#include "platform/frameworks/tradewell/VKDownloadChangeset.h"
#include "platform/frameworks/tradewell/VKMutablePayment.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/tradewell/VKPaymentTransaction.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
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
#include <functional>
#include <map>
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

// An application's payment queue as vendorctl plays it: the request channel, the callback connection the
// daemon's messages 20000 to 20006 arrive on (each printed as it is taken), and the description naming the
// application (heard only when vendorctl may speak for others).
class PaymentQueueSession {
public:
    PaymentQueueSession(Ref<VSWyreChannel> channel, Ref<VKPaymentQueueClient> client, double timeout)
        : _channel(std::move(channel)), _client(std::move(client)), _timeout(timeout) {}
    ~PaymentQueueSession() {
        _callback->setMessageBlock(nullptr);
        _callback->cancel();
        _channel->cancel();
    }

    // 10005: the callback connection and the open transactions; false without a reply.
    bool registerQueue() {
        auto inbox = _messages;
        _callback->setMessageBlock([inbox, callback = _callback](const Ref<VSWyreMessage>& message) {
            // A coalesced change waits for its answer before the next one is sent.
            if (Ref<VSWyreMessage> reply = message->createReply())
                if (VSWyreChannel* channel = callback->wyreConnection()) channel->sendMessage(reply.get());
            inbox->put(message->dictionary());
        });
        OBDictionary arguments{{"1", OBValue(_callback->createWyreEndpoint())}};
        std::optional<OBValue> reply = request(10005, std::move(arguments), 2);
        if (!reply) return false;
        printTransactions("open", (*reply)["0"]);
        return true;
    }

    // A message with the client description under `clientKey`; the reply when one is asked for.
    std::optional<OBValue> request(int64_t number, OBDictionary arguments, int clientKey, bool wantsReply = true) {
        auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
        for (auto& [key, value] : arguments) message->setValue(key, value);
        message->setValue(std::to_string(clientKey), _client->copyWyreEncoding());
        if (!wantsReply) {
            _channel->sendMessage(message.get());
            return OBValue();
        }
        auto replies = std::make_shared<VendorctlInbox>();
        _channel->sendMessageWithReply(message.get(), nullptr, [replies](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
            replies->put(reply ? reply->dictionary() : OBValue());
        });
        std::optional<OBValue> reply = replies->take(deadline());
        if (!reply || !reply->isDictionary()) return std::nullopt;
        return VSWyreCreateCFObjectFromWyreObject(*reply);
    }

    // Prints the daemon's messages until `done` says so (true) or the time is up (false).
    bool printMessagesUntil(const std::function<bool(int64_t number, const OBValue& payload)>& done, double seconds = -1) {
        const auto until = seconds < 0 ? deadline() : std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
        while (std::optional<OBValue> message = _messages->take(until)) {
            OBValue decoded = VSWyreCreateCFObjectFromWyreObject(*message);
            const int64_t number = decoded["0"].longLongValue();
            if (number == 0) continue;  // the acknowledgement of the callback connection
            printMessage(number, decoded["1"]);
            if (done && done(number, decoded["1"])) return true;
            if (number != 20001) continue;
            // In the background an application hears only that its queue changed: it asks for its transactions.
            std::optional<OBValue> open = request(10006, {{"1", OBValue(int64_t(0))}}, 2);
            if (!open) continue;
            printTransactions("transaction", (*open)["0"]);
            if (done && done(20002, (*open)["0"])) return true;
        }
        return false;
    }

    static void printTransactions(const char* prefix, const OBValue& list) {
        for (const auto& encoded : list.isArray() ? list.array() : OBArray{})
            if (auto transaction = VKPaymentTransaction::initWithWyreEncoding(encoded)) {
                std::printf("%s %s %lld %s", prefix, transaction->matchingIdentifier().value_or("none").c_str(),
                            (long long)transaction->transactionState(),
                            transaction->payment() ? transaction->payment()->productIdentifier().value_or("").c_str() : "");
                for (const auto& download : transaction->downloads())
                    std::printf(" download %lld state %lld progress %.2f%s", (long long)download->_downloadID().value_or(OBValue()).longLongValue(),
                                (long long)download->downloadState(), double(download->progress()), download->contentURL() ? " content" : "");
                std::printf("\n");
            }
    }

private:
    std::chrono::steady_clock::time_point deadline() const {
        return _start + std::chrono::milliseconds(int64_t(_timeout * 1000));
    }
    static void printMessage(int64_t number, const OBValue& payload) {
        const std::string prefix = "message " + std::to_string(number);
        if (number == 20000 || number == 20002) return printTransactions(prefix.c_str(), payload);
        if (number == 20004) {
            for (const auto& identifier : payload.isArray() ? payload.array() : OBArray{})
                std::printf("%s %s\n", prefix.c_str(), identifier.stringValue().c_str());
            return;
        }
        if (number == 20005) {
            Ref<OBError> error = payload.isData() ? VKGetErrorForData(&payload.data()) : nullptr;
            std::printf("%s error %s\n", prefix.c_str(), error ? (error->domain() + " " + std::to_string(error->code())).c_str() : "none");
            return;
        }
        if (number == 20006) {
            for (const auto& encoded : payload.isArray() ? payload.array() : OBArray{})
                if (auto changeset = VKDownloadChangeset::initWithWyreEncoding(encoded))
                    std::printf("%s %lld state %lld progress %.2f%s\n", prefix.c_str(),
                                (long long)changeset->downloadID().value_or(OBValue()).longLongValue(),
                                (long long)changeset->downloadState().value_or(OBValue(-1)).longLongValue(),
                                changeset->progress().value_or(OBValue(-1.0)).doubleValue(), changeset->contentURL() ? " content" : "");
            return;
        }
        std::printf("%s\n", prefix.c_str());
    }

    Ref<VSWyreChannel> _channel;
    Ref<VKPaymentQueueClient> _client;
    double _timeout;
    Ref<VSWyreConnection> _callback = VSWyreConnection::make();
    std::shared_ptr<VendorctlInbox> _messages = std::make_shared<VendorctlInbox>();
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

bool transactionNamed(const OBValue& payload, const std::function<bool(const VKPaymentTransaction&)>& test) {
    for (const auto& encoded : payload.isArray() ? payload.array() : OBArray{})
        if (auto transaction = VKPaymentTransaction::initWithWyreEncoding(encoded); transaction && test(*transaction)) return true;
    return false;
}

int queueCommand(const std::string& what, const std::string& service, double timeout, ToolArguments& args) {
    auto client = VKPaymentQueueClient::make();
    client->setEnvironmentType(VKPaymentQueueEnvironmentProduction);
    int64_t quantity = 1;
    double wait = 0;
    bool deferred = false, download = false, refresh = false;
    std::optional<std::string> username;
    std::vector<std::string> words;
    while (!args.atEnd()) {
        if (args.take("--bundle")) client->setBundleIdentifier(args.takeWord("--bundle"));
        else if (args.take("--sandbox")) client->setEnvironmentType(VKPaymentQueueEnvironmentSandbox);
        else if (args.take("--quantity")) quantity = args.takeInteger("--quantity", 0, 1000);
        else if (args.take("--wait")) wait = args.takeNumber("--wait", 0, 600);
        else if (args.take("--deferred")) deferred = true;
        else if (args.take("--download")) download = true;
        else if (args.take("--refresh")) refresh = true;
        else if (args.take("--username")) username = args.takeWord("--username");
        else if (args.nextIsOption()) args.failUnexpected();
        else words.push_back(args.takeWord("an argument"));
    }
    if (!client->bundleIdentifier()) args.failUnexpected();
    Ref<VSWyreChannel> channel = vendorctlConnect(service);
    if (!channel) return 1;
    PaymentQueueSession session(channel, client, timeout);
    if (!session.registerQueue()) {
        std::printf("reply: none\n");
        return 1;
    }
    if (what == "register") {
        session.printMessagesUntil(nullptr, wait);
        return 0;
    }
    if (what == "add") {
        if (words.size() != 1) args.failUnexpected();
        const std::string product = words[0];
        auto payment = VKMutablePayment::make();
        payment->setProductIdentifier(product);
        payment->setQuantity(quantity);
        auto transaction = VKPaymentTransaction::initWithPayment(payment.get());
        session.request(10000, {{"1", transaction->copyWyreEncoding()}, {"2", OBValue(deferred)}}, 3, false);
        std::vector<int64_t> downloads;
        int64_t ended = -1;
        session.printMessagesUntil([&](int64_t number, const OBValue& payload) {
            if (number != 20000 && number != 20002) return false;
            return transactionNamed(payload, [&](const VKPaymentTransaction& t) {
                if (!t.payment() || t.payment()->productIdentifier() != product) return false;
                if (t.transactionState() == VKPaymentTransactionStatePurchasing) return false;
                ended = t.transactionState();
                for (const auto& d : t.downloads()) downloads.push_back(d->_downloadID().value_or(OBValue()).longLongValue());
                return true;
            });
        });
        if (ended < 0) return 1;
        if (download && !downloads.empty()) {
            OBArray ids;
            for (int64_t id : downloads) ids.emplace_back(static_cast<long long>(id));
            session.request(10010, {{"1", OBValue(std::move(ids))}}, 2, false);
            size_t left = downloads.size();
            session.printMessagesUntil([&](int64_t number, const OBValue& payload) {
                if (number == 20002) {  // the open transactions asked after a change: their downloads' states
                    size_t ended = 0;
                    transactionNamed(payload, [&](const VKPaymentTransaction& t) {
                        for (const auto& d : t.downloads()) ended += d->downloadState() >= 3;
                        return false;
                    });
                    return ended >= downloads.size();
                }
                if (number != 20006) return false;
                for (const auto& encoded : payload.array())
                    if (auto c = VKDownloadChangeset::initWithWyreEncoding(encoded))
                        if (c->downloadState() && c->downloadState()->longLongValue() >= 3 && left > 0) --left;
                return left == 0;
            });
        }
        session.printMessagesUntil(nullptr, wait);
        return ended == VKPaymentTransactionStateFailed ? 1 : 0;
    }
    if (what == "finish") {
        if (words.size() != 1) args.failUnexpected();
        session.request(10001, {{"1", OBValue(words[0])}}, 2, false);
        const bool removed = session.printMessagesUntil([&](int64_t number, const OBValue& payload) {
            if (number == 20002)  // the open transactions asked after a change: gone from them is removed
                return !transactionNamed(payload, [&](const VKPaymentTransaction& t) { return t.matchingIdentifier() == words[0]; });
            if (number != 20004) return false;
            for (const auto& identifier : payload.array())
                if (identifier.stringValue() == words[0]) return true;
            return false;
        });
        session.printMessagesUntil(nullptr, wait);
        return removed ? 0 : 1;
    }
    if (what == "list") {
        std::optional<OBValue> reply = session.request(10006, {{"1", OBValue(int64_t(refresh ? 1 : 0))}}, 2);
        if (!reply) return 1;
        PaymentQueueSession::printTransactions("transaction", (*reply)["0"]);
        session.printMessagesUntil(nullptr, wait);
        return 0;
    }
    if (what == "restore") {
        OBDictionary arguments;
        if (username) arguments.set("1", OBValue(*username));
        session.request(10002, std::move(arguments), 2, false);
        bool failed = false;
        const bool completed = session.printMessagesUntil([&](int64_t number, const OBValue& payload) {
            failed = number == 20005 && payload.isData();
            return number == 20005;
        });
        session.printMessagesUntil(nullptr, wait);
        return completed && !failed ? 0 : 1;
    }
    if (what == "downloads") {
        if (words.size() < 2) args.failUnexpected();
        const std::map<std::string, int64_t> numbers{{"cancel", 10007}, {"pause", 10008}, {"resume", 10009}, {"start", 10010}};
        auto found = numbers.find(words[0]);
        if (found == numbers.end()) args.failUnexpected();
        OBArray ids;
        for (size_t i = 1; i < words.size(); ++i) ids.emplace_back(static_cast<long long>(ToolArguments::integer(words[i], "a download identifier")));
        session.request(found->second, {{"1", OBValue(std::move(ids))}}, 2, false);
        session.printMessagesUntil(nullptr, wait);
        return 0;
    }
    args.failUnexpected();
}

}  // namespace

int vendorctlInApp(const std::string& service, double timeout, ToolArguments& args) {
    const std::string what = args.takeWord("products, register, add, finish, list, restore or downloads");
    if (what == "products") return products(service, timeout, args);
    return queueCommand(what, service, timeout, args);
}
