// vendorctl play-activity record [--account DSID] [--count N] ITEM… | flush | pending [--account DSID]
//     record (message 149) stores one play event per store item (N rounds of them) for the account
//     (the daemon's record of what was played) and prints "recorded COUNT error DOMAIN CODE|none";
//     flush (185) sends the store feed's pending events and prints "flushed error …" when the flush
//     ended; pending (147, then 148 giving them back) prints "pending COUNT error …". Status 1 when
//     the daemon refused, failed or did not answer.
#include "tools/vendorctl/VendorctlPlayActivity.h"

#include "platform/core/OBDate.h"
#include "platform/frameworks/tradewell/VSVPlayActivityController.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"
#include "tools/vendorctl/VendorctlInbox.h"

#include <cstdio>
#include <optional>

namespace {

const std::string Chimro(VSVPlayActivityControllerEndpointIdentifierChimro);

// Sends the message and waits for its reply (decoded); none when it did not come in time.
std::optional<OBValue> exchange(const std::string& service, double timeout, VSWyreMessage* message) {
    return vendorctlRequest(service, message, timeout);
}

Ref<VSWyreMessage> request(int64_t number) { return VSWyreMessage::make(VSWyreCreateMessageDictionary(number)); }

int printResult(const char* what, const std::optional<OBValue>& reply, const char* errorKey, const std::string& extra = {}) {
    if (!reply) return 1;
    const OBValue& error = (*reply)[errorKey];
    std::printf("%s%s error %s\n", what, extra.c_str(), vendorctlErrorText(error).c_str());
    return error.isNull() ? 0 : 1;
}

int record(const std::string& service, double timeout, ToolArguments& args) {
    uint64_t account = 0;
    int64_t rounds = 1;
    std::vector<int64_t> items;
    while (!args.atEnd()) {
        if (args.take("--account")) account = uint64_t(args.takeInteger("--account", 0));
        else if (args.take("--count")) rounds = args.takeInteger("--count", 1, 10000);
        else items.push_back(args.takeInteger("the store item", 0));
    }
    if (items.empty()) ToolArguments::fail("play-activity record: name at least one store item");
    OBArray events;
    double now = OBDate::now().timeIntervalSinceReferenceDate();
    for (int64_t round = 0; round < rounds; ++round)
        for (int64_t item : items) {
            Ref<VSVPlayActivityEvent> event = VSVPlayActivityEvent::make();
            event->storeAccountID = account;
            event->storeID = uint64_t(item);
            event->eventDate = now;
            event->itemEndTime = 30;
            events.emplace_back(event->wyreDictionary());
        }
    size_t count = events.size();
    Ref<VSWyreMessage> message = request(149);
    VSWyreDictionarySetObject(message.get(), "1", OBValue(std::move(events)));
    return printResult("recorded", exchange(service, timeout, message.get()), "0", " " + std::to_string(count));
}

int flush(const std::string& service, double timeout) {
    Ref<VSWyreMessage> message = request(185);
    VSWyreDictionarySetObject(message.get(), "1", OBValue(Chimro));
    return printResult("flushed", exchange(service, timeout, message.get()), "0");
}

int pending(const std::string& service, double timeout, ToolArguments& args) {
    std::optional<uint64_t> account;
    while (!args.atEnd()) {
        if (args.take("--account")) account = uint64_t(args.takeInteger("--account", 0));
        else args.failUnexpected();
    }
    Ref<VSWyreMessage> message = request(147);
    VSWyreDictionarySetObject(message.get(), "1", OBValue(Chimro));
    VSWyreDictionarySetObject(message.get(), "2", OBValue(account.value_or(0)));
    VSWyreDictionarySetObject(message.get(), "3", OBValue(account.has_value()));
    std::optional<OBValue> reply = exchange(service, timeout, message.get());
    if (!reply) return 1;
    uint64_t token = (*reply)["1"].unsignedLongLongValue();
    size_t count = (*reply)["0"].count();
    if (token != 0) {
        Ref<VSWyreMessage> release = request(148);
        VSWyreDictionarySetObject(release.get(), "2", OBValue(token));
        VSWyreDictionarySetObject(release.get(), "3", OBValue(int64_t(1)));
        if (!exchange(service, timeout, release.get())) return 1;
    }
    return printResult("pending", reply, "2", " " + std::to_string(count));
}

}  // namespace

int vendorctlPlayActivity(const std::string& service, double timeout, ToolArguments& args) {
    std::string command = args.takeWord("the play-activity command (record, flush or pending)");
    if (command == "record") return record(service, timeout, args);
    if (command == "flush") {
        if (!args.atEnd()) args.failUnexpected();
        return flush(service, timeout);
    }
    if (command == "pending") return pending(service, timeout, args);
    ToolArguments::fail("unknown play-activity command '" + command + "' (record, flush or pending)");
}
