// vendorctl: talks to vendord as a store client does.
//
//   vendorctl [--service NAME] [--timeout SECONDS] send NUMBER [KEY=JSON ...] [--endpoint] [--then NUMBER [KEY=JSON ...]]
//       Sends {"0": NUMBER, KEY: value, …} and prints the reply (a string value is written as JSON,
//       "1=\"queue\""; bytes as "data:" and their Base64, "1=data:YnV5"). --endpoint puts a callback
//       endpoint under "2" and also prints the first response that arrives on it. --then sends a second message, with the KEY=JSON words after
//       it, after the first on the same connection and prints both answers: the first's is "none"
//       when it had not come by the time the second was answered (the daemon handles one
//       connection's messages in order). Status 1, with why on standard error, when the request failed:
//       no reply in time (with --endpoint: neither a reply nor a response), the connection ended before its
//       reply, or the daemon takes no such message (its error 1000 or 1001).
//   vendorctl library | removable | library-set: the software library's messages (VendorctlSoftwareLibrary.cpp).
//   vendorctl register EXECUTABLE BUNDLE-IDENTIFIER [ENTITLEMENTS-JSON]
//       Adds the executable, as it is now, to the entitlement registry.
//   vendorctl add-download [--kind KIND] [--title TITLE] [--url URL] [--store-id ID] [--handler ID] [--count N] [--before ID] [--after ID]
//       Adds N (at least 1) downloads of the kind through a download manager of the kind (message
//       15), each with the title (numbered when N > 1), one media asset at the URL and, with
//       --store-id, that store item identifier (counted up from it when N > 1), with --handler that
//       download handler's id, and prints the reply ("0": success, "1": error code).
//   vendorctl watch [--count N] KIND...
//       Follows the kinds with a download manager (message 18) and prints each message the daemon
//       sends it, one line each, until N of them came after the first (or the time-out).
//   add-download and watch speak to the device's store daemon whatever --service names.
//   vendorctl handle [--count N] [--decline] HANDLER-ID [--send|--ask NUMBER [KEY=JSON ...]]...
//       Connects as the download handler of the id (message 3), prints "connected" when the daemon
//       takes it, then sends the --send messages (no reply awaited) and the --ask ones (each reply
//       printed, "reply: …") on the same connection, in order, and prints each message the daemon
//       sends, until N came after the first (or the time-out). A value "$session" is the id of the
//       first session the daemon opens for the handler (the messages then wait for it, and it counts
//       as one of the N); "$endpoint" the endpoint of another callback connection, heard alike. A
//       session's start (1000, 1005) is answered as taken, or with --decline as given back.
//   vendorctl monitor [--count N]
//       Connects as an event monitor (message 50, its endpoint under "1"), prints "monitoring" when
//       the daemon takes it and each event after, until N came (or the time-out). An unentitled
//       monitor hears nothing: the time-out, status 1.
//   vendorctl plugin [--count N]
//       Registers as the home-screen plug-in (message 2000, its endpoint under "1"), prints
//       "registered" when the daemon greets it (-1), then each message the daemon sends the plug-in,
//       until N came (or the time-out). A refused plug-in hears nothing: the time-out, status 1.
//   vendorctl error-handler [--count N] TYPE... --answer TYPE[=URL]
//       Connects as the error handler of the failure types (message 99, its endpoint under "1", the
//       types under "2"), prints "registered" when the daemon takes it, then each session the daemon
//       opens (1012), answered with message 100 of the answer's type (and for type 1 its URL, which
//       must be http or https), until N sessions came (or the time-out). A refused handler hears
//       nothing: the time-out, status 1.
//   vendorctl listen [--count N] NAME
//       Serves the port NAME, prints "listening", then each message that arrives on any connection
//       to it, until N came (or the time-out).
//   vendorctl metrics [--url URL BODY-JSON...] [--report]
//       Hands the daemon an event summary for the reporting URL per BODY-JSON (message 114), then
//       with --report asks it to report (118), on one connection; prints "insert: …" and "report: …",
//       status 1 when one was refused or unanswered.
//   vendorctl purchases [--manager ID]
//   vendorctl cancel-purchases | finish-purchases [--manager ID] PURCHASE-ID...
//   vendorctl move-purchases [--manager ID] [--after PURCHASE-ID] PURCHASE-ID...
//       The purchase queue's messages 103, 102, 104 and 106, as the manager of the id when given.
//       purchases prints a line per queued purchase ("purchase ID BUY-PARAMETERS"), the others the
//       reply; status 1 when the daemon refused.
//   vendorctl offload BUNDLE
//   vendorctl restore-offloaded [BUNDLE...]
//   vendorctl restore [--reason TEXT] ID...
//       Offloads an installed application (168), asks for offloaded ones back (169) or asks the
//       download queue to restore the given restore rows (37); see VendorctlOffload.cpp.
//   vendorctl accounts
//   vendorctl sign-out [DSID...]
//       The account store's list (message 72) or the sign-out of the accounts (75; every account
//       without DSIDs), then a line per account of the reply: "account DSID NAME active|inactive
//       signed-in|signed-out". Status 1 when the daemon refused or did not answer.
//   vendorctl sign-in [--user U] [--password P] [--suppress-dialogs] [--fingerprint] [--dsid N] [--prompt-style N]
//       Asks the daemon to sign in (message 57): the account named U (the user types one
//       otherwise), with the password P on the first try (else the device's prompt asks), without
//       any dialog when told, and with --fingerprint letting it use (and offer) the fingerprint;
//       --dsid requires that account, --prompt-style sets the context's (0 skips a signed-in account).
//       Prints "type T account DSID NAME|none error DOMAIN CODE: DESCRIPTION|none";
//       status 0 only for type 3 (signed in). The password never appears in the output.
//   vendorctl buy --item N [--kind KIND] [--bundle ID] [--count N] [--size BYTES]... [--manager ID] [--cancel-if-duplicate]
//                 [--tone [--text-tone] [--default] [--contact ID] [--person N]]
//       Connects its output connection to the purchase queue (message 107), then queues N (at least
//       1) purchases of the store item (message 101: buy parameters "salableAdamId=N", a placeholder
//       of the kind, an e-book unless given; each --size gives the next purchase the download size the
//       space check reads, and makes the count at least the number of sizes) and prints a line per response, "purchase ID downloads
//       IDS|none error DOMAIN CODE: DESCRIPTION|none", until each purchase has its own (or the
//       time-out). Status 1 when one failed, none came in time, or the daemon refused ("error DOMAIN
//       CODE: DESCRIPTION"). --cancel-if-duplicate lets the daemon drop a download of what the device's
//       media library already holds with its file. --tone buys a tone with the wishes carried out once it is installed: a text
//       tone (else a ringtone), made the default, assigned to the contact of the identifier or legacy number.
//   vendorctl subscription status [--style N] [--deep-link] | enable | disable | entitlements [--ignore-caches] | match DSID
//       The music subscription's messages 156, 153, 152, 157 and 133 (see VendorctlSubscription.cpp).
//   vendorctl in-app products --bundle ID [--sandbox] [--cancel] PRODUCT...
//       An application's in-app products (10004), asked as that application (see VendorctlInApp.cpp).
//   vendorctl in-app register|add|finish|list|restore|downloads --bundle ID [--sandbox] [--wait S] ...
//       Plays that application's payment queue (10005 first, then 10000, 10001, 10006, 10002 or
//       10007-10010) and prints each message 20000-20006 it hears (see VendorctlInApp.h).
//   vendorctl redeem [--dialogs] [--camera] CODE…
//       Redeems the codes (message 93; see VendorctlRedeem.h).
//   vendorctl play-activity record [--account DSID] [--count N] ITEM… | flush | pending [--account DSID]
//       The play-activity messages 149, 185, 147 and 148 (see VendorctlPlayActivity.cpp).
//   vendorctl taste [--like ID | --dislike ID]… [--invalidate]
//       The content taste's message 170 (see VendorctlTaste.cpp).
//   vendorctl assets refresh CLIENT [--manifest URL] [--bundled URL] | clear | show CLIENT
//       The updatable assets' messages 159 and 160, and a client's cache (see VendorctlAssets.cpp).
//   vendorctl uploads list | pause [ID…] | resume [ID…] | cancel [ID…] | watch [--count N]
//   vendorctl share [--text T] [--image FILE | --video FILE | --song ID]…
//       The direct uploads' messages 162, 163, 165, 161 and 164 (1013–1015) and the post of 166
//       (see VendorctlUploads.cpp).
//   vendorctl kvs get DOMAIN KEY... | set DOMAIN KEY TEXT | clear DOMAIN
//       The key-value store's messages 94, 95 and 96, values as UTF-8 text (see VendorctlKeyValueStore.h).
//   vendorctl queue check | trigger
//       Asks the store download queue to check the store's queues (message 5, privately entitled
//       clients) or triggers their load (41, anyone); neither is answered, so a message the daemon
//       always answers follows on the same connection. Prints "checking" or "triggered", or
//       "refused" with status 1 when the daemon's empty reply to 5 came first.
//   vendorctl auto-kinds get | set KIND... | union KIND... | minus KIND... | all | sync
//       The automatic download kinds (messages 76, 77 and 78, privately entitled but 78): prints
//       "kinds K..." (or "kinds none"), "registered" or "failed" (status 1), or "synchronizing";
//       "refused" with status 1 for the daemon's empty reply.
//   vendorctl preorders list [--kind KIND]... | watch [--kind KIND]... [--count N] | check | cancel ID...
//       The preorder queue (messages 33 and 34, 36, 35, privately entitled): a line "preorder ROW item
//       ITEM preorder ID KIND TITLE" per preorder of the kinds (e-books unless given), or "none";
//       watch registers with a callback ("registered"), asks for a check and prints each of the N
//       (1) changes that come ("message: …", 1007), status 1 when they did not come in time;
//       "checking"; "cancelled", or "refused" with status 1.
//   vendorctl manifest URL [--format N] [--hide-prompts]
//       Asks the daemon to load an external download manifest (message 56; format 1 is the purchase
//       format) and prints "downloads IDS|none error DOMAIN CODE: DESCRIPTION|none"; status 1 on an error.
//   vendorctl bio-alert [--button N] [--wrong-finger]
//       Plays the home screen's fingerprint alert (see VendorctlBioAlert.cpp).
//   vendorctl push-client register|pop|unregister
//       The store push client messages 82, 81 and 83 as this program (see VendorctlPushClient.h).
// Words that are wrong are a usage error: one line saying what, status 2. A request too large
// to travel is said to be so, status 1.
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDownloadManager.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSPreorder.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSTonePurchase.h"
#include "platform/frameworks/tradewell/VSPurchaseResponse.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/tradewell/VSWyreURL.h"
#include "platform/system/PSUnixSocket.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"
#include "tools/vendorctl/VendorctlBioAlert.h"
#include "tools/vendorctl/VendorctlPushClient.h"
#include "tools/vendorctl/VendorctlSoftwareLibrary.h"
#include "tools/vendorctl/VendorctlOffload.h"
#include "tools/vendorctl/VendorctlInApp.h"
#include "tools/vendorctl/VendorctlRedeem.h"
#include "tools/vendorctl/VendorctlSubscription.h"
#include "tools/vendorctl/VendorctlPlayActivity.h"
#include "tools/vendorctl/VendorctlTaste.h"
#include "tools/vendorctl/VendorctlAssets.h"
#include "tools/vendorctl/VendorctlUploads.h"
#include "tools/vendorctl/VendorctlKeyValueStore.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

std::string show(const OBValue& wyre) { return VSWyreCreateCFObjectFromWyreObject(wyre).description(); }

// Waits for a message on the real clock, at most the time-out. Held shared by the blocks that fill it: an
// answer may come after the tool stopped waiting.
struct Waiter {
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    std::mutex lock;
    std::optional<OBValue> value;
    void put(OBValue v) {
        {
            std::lock_guard guard(lock);
            if (value) return;
            value = std::move(v);
        }
        done->signal();
    }
    std::optional<OBValue> take(double seconds) {
        done->wait(obDispatchTime(OBDispatchTimeNow, int64_t(seconds * 1e9)));
        std::lock_guard guard(lock);
        return value;
    }
    std::optional<OBValue> peek() {
        std::lock_guard guard(lock);
        return value;
    }
};

Ref<VSWyreChannel> connect(const std::string& service) {
    Ref<OBError> error;
    auto channel = VSWyreChannel::connectToService(service, &error);
    if (!channel) std::fprintf(stderr, "vendorctl: cannot reach %s: %s\n", service.c_str(), error->localizedDescription().c_str());
    return channel;
}

// How deep the value nests.
int depth(const OBValue& value) {
    int deepest = 0;
    if (value.isArray())
        for (const auto& element : value.array()) deepest = std::max(deepest, depth(element));
    if (value.isDictionary())
        for (const auto& [key, element] : value.dictionary()) deepest = std::max(deepest, depth(element));
    return deepest + (value.isArray() || value.isDictionary());
}

// Whether the request can travel; when not, says why.
bool canTravel(VSWyreMessage* request) {
    std::vector<int> descriptors;
    if (VSWyreCoding::encode(VSWyreFrame{1, 0, true, request->dictionary()}, descriptors)) return true;
    if (depth(request->dictionary()) > VSWyreMaximumDepth)
        std::fprintf(stderr, "vendorctl: the request nests deeper than the %d levels a message may have\n", VSWyreMaximumDepth);
    else
        std::fprintf(stderr, "vendorctl: the request is larger than the %u MiB a message may carry\n", VSWyreMaximumFrameLength >> 20);
    return false;
}

// The value of a KEY=VALUE word: "data:BASE64" is bytes (which JSON cannot say), anything else JSON.
OBValue wordValue(const std::string& key, std::string_view text) {
    constexpr std::string_view dataPrefix = "data:";
    if (text.substr(0, dataPrefix.size()) != dataPrefix) return ToolArguments::json(std::string(text), "the value of " + key);
    std::optional<OBData> bytes = OBData::fromBase64EncodedString(text.substr(dataPrefix.size()));
    if (!bytes) ToolArguments::fail("the value of " + key + " is not Base64");
    return OBValue(std::move(*bytes));
}

// KEY=JSON words, up to the next option, into the request.
void takeValues(ToolArguments& args, VSWyreMessage* request) {
    while (!args.atEnd() && !args.nextIsOption()) {
        std::string word = args.takeWord("KEY=JSON");
        size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0) ToolArguments::fail("'" + word + "' is not KEY=JSON");
        VSWyreDictionarySetObject(request, word.substr(0, eq), wordValue(word.substr(0, eq), std::string_view(word).substr(eq + 1)));
    }
}

// A message: its number, then its KEY=JSON words.
Ref<VSWyreMessage> takeMessage(ToolArguments& args) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(args.takeInteger("the message number")));
    takeValues(args, request.get());
    return request;
}

// The frame's own refusal of a message: no handler takes its number (1000), or it has none (1001).
bool isUnhandled(const std::optional<OBValue>& reply) {
    if (!reply) return false;
    Ref<OBError> error = VSWyreCreateCFObjectFromWyreObject(*reply)["2"].objectAs<OBError>();
    return error && error->domain() == "VSErrorDomain" && (error->code() == 1000 || error->code() == 1001);
}

// A reply, or why none came: the connection's error (it ended, was refused) rather than a time-out.
struct Reply {
    std::shared_ptr<Waiter> waiter = std::make_shared<Waiter>();
    std::shared_ptr<std::string> failure = std::make_shared<std::string>();
};

// A lone request read on this thread until its reply, the connection's end or the time-out, so no
// other thread takes part. Answers as a Reply's waiter would: the reply, null when the connection
// ended (why in `into`), nothing at the time-out.
std::optional<OBValue> awaitReply(VSWyreChannel* channel, VSWyreMessage* request, double timeout, const Reply& into) {
    Ref<OBError> error;
    auto deadline = obDispatchTime(OBDispatchTimeNow, int64_t(timeout * 1e9));
    Ref<VSWyreMessage> reply = channel->sendMessageWithReplySync(request, deadline, &error);
    if (reply) return reply->dictionary();
    if (!error) return std::nullopt;
    *into.failure = error->localizedDescription();
    return OBValue();
}

int send(const std::string& service, double timeout, ToolArguments& args) {
    auto request = takeMessage(args);
    bool endpoint = false;
    Ref<VSWyreMessage> then;
    while (!args.atEnd()) {
        if (args.take("--endpoint")) endpoint = true;
        else if (args.take("--then")) then = takeMessage(args);
        else if (args.nextIsOption()) args.failUnexpected();
        else takeValues(args, then ? then.get() : request.get());
    }
    auto response = std::make_shared<Waiter>();
    Ref<VSWyreConnection> callback;
    if (endpoint) {
        callback = VSWyreConnection::make();
        request->setValue("2", OBValue(callback->createWyreEndpoint()));
        callback->setMessageBlock([response](const Ref<VSWyreMessage>& message) { response->put(message->dictionary()); });
    }
    if (!canTravel(request.get()) || (then && !canTravel(then.get()))) return 1;
    auto channel = connect(service);
    if (!channel) return 1;
    // What came: the printed line, and on standard error why a request failed. Whether it failed.
    auto said = [](const char* what, const Reply& reply, const std::optional<OBValue>& answer, bool required) {
        bool broken = answer && answer->isNull();
        std::printf("%s: %s\n", what, answer && !broken ? show(*answer).c_str() : "none");
        if (broken) std::fprintf(stderr, "vendorctl: no %s: %s\n", what, reply.failure->c_str());
        else if (isUnhandled(answer)) std::fprintf(stderr, "vendorctl: the daemon takes no such message\n");
        else if (!answer && required) std::fprintf(stderr, "vendorctl: no %s came in time\n", what);
        else return false;
        return true;
    };
    if (!endpoint && !then) {
        Reply lone;
        return said("reply", lone, awaitReply(channel.get(), request.get(), timeout, lone), true) ? 1 : 0;
    }
    channel->resume();
    // Both answers are handled on one serial queue, in the order they arrived. A connection that ends before
    // its reply answers none, and why.
    auto answers = obDispatchQueueCreate("com.orivane.vendorctl.answers", OBDispatchQueueSerial);
    auto recorder = [](const Reply& into) {
        return [into](const Ref<VSWyreMessage>& r, const Ref<OBError>& e) {
            if (r) return into.waiter->put(r->dictionary());
            *into.failure = e ? e->localizedDescription() : std::string("the connection ended");
            into.waiter->put(OBValue());
        };
    };
    Reply reply;
    channel->sendMessageWithReply(request.get(), answers.get(), recorder(reply));
    if (then) {
        Reply second;
        channel->sendMessageWithReply(then.get(), answers.get(), recorder(second));
        auto secondAnswer = second.waiter->take(timeout);
        // The first had its answer before the second's, unless it has none.
        auto first = reply.waiter->peek();
        bool failed = said("reply", reply, first, false);
        failed = said("then", second, secondAnswer, true) || failed;
        return failed ? 1 : 0;
    }
    auto answer = reply.waiter->take(timeout);
    // A message answered on the endpoint only has no reply: its response is what it answers.
    bool failed = said("reply", reply, answer, !endpoint);
    if (endpoint) {
        auto callbackAnswer = response->take(timeout);
        std::printf("response: %s\n", callbackAnswer ? show(*callbackAnswer).c_str() : "none");
        if (!answer && !callbackAnswer) {
            std::fprintf(stderr, "vendorctl: neither a reply nor a response came in time\n");
            failed = true;
        }
    }
    return failed ? 1 : 0;
}

// The store's download manager of the tool, following the kinds.
Ref<VSDownloadManager> downloadManager(const std::vector<std::string>& kinds, double timeout) {
    auto options = VSDownloadManagerOptions::make();
    options->setDownloadKinds(kinds);
    auto manager = VSDownloadManager::initWithManagerOptions(options.get());
    manager->setTimeoutInterval(timeout);
    return manager;
}

int addDownload(double timeout, ToolArguments& args) {
    std::string kind(VSDownloadKindEBook), title = "Download", url = "https://store.example/book.epub";
    int64_t count = 1, before = 0, after = 0, storeID = 0, handlerID = 0;
    while (!args.atEnd()) {
        if (args.take("--kind")) kind = args.takeWord("--kind");
        else if (args.take("--title")) title = args.takeWord("--title");
        else if (args.take("--url")) url = args.takeWord("--url");
        else if (args.take("--store-id")) storeID = args.takeInteger("--store-id", 1);
        else if (args.take("--count")) count = args.takeInteger("--count", 1);
        else if (args.take("--handler")) handlerID = args.takeInteger("--handler", 1);
        else if (args.take("--before")) before = args.takeInteger("--before");
        else if (args.take("--after")) after = args.takeInteger("--after");
        else args.failUnexpected();
    }
    OBArray downloads;
    for (int64_t n = 1; n <= count; ++n) {
        OBDictionary properties{{std::string(VSDownloadPropertyKind), kind},
                                {std::string(VSDownloadPropertyTitle), count > 1 ? title + " " + std::to_string(n) : title}};
        if (storeID) properties.set(std::string(VSDownloadPropertyStoreItemIdentifier), storeID + n - 1);
        if (handlerID) properties.set(std::string(VSDownloadPropertyHandlerID), handlerID);
        OBDictionary asset{{"1", OBDictionary{{std::string(VSDownloadAssetPropertyURL), url}}}};
        downloads.push_back(OBDictionary{{"0", int64_t(0)}, {"1", properties},
                                         {"2", OBDictionary{{std::string(VSDownloadAssetTypeMedia), OBArray{asset}}}}});
    }
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(VSDownloadManagerInsertMessage));
    VSWyreDictionarySetObject(request.get(), "3", OBValue(downloads));
    if (!canTravel(request.get())) return 1;
    auto manager = downloadManager({kind}, timeout);
    auto reply = std::make_shared<Waiter>();
    auto succeeded = std::make_shared<std::atomic<bool>>(false);
    manager->addDownloads_beforeDownload_afterDownload_replyBlock(downloads, before, after, [reply, succeeded](const OBValue& answer, const Ref<OBError>& error) {
        *succeeded = !error;
        reply->put(answer.isNull() ? OBValue(OBDictionary{{"error", error ? error->localizedDescription() : std::string()}}) : answer);
    });
    auto answer = reply->take(timeout + 1);
    std::printf("reply: %s\n", answer ? answer->description().c_str() : "none");
    return answer && *succeeded ? 0 : 1;
}

// What to send on the connection for a message that came after the first (null: nothing).
using Answerer = std::function<Ref<VSWyreMessage>(const OBValue& message)>;
// Fills the reply to one of the daemon's messages (empty otherwise).
using ReplyFiller = std::function<void(const OBValue& message, VSWyreMessage* reply)>;

// A message to send once the daemon took the request; an asked one waits for its reply, printed
// "reply: …". A value "$session" stands for the first session the daemon opens (1000 or 1005) and
// makes the message wait for it; "$endpoint" for the endpoint of another callback connection, which
// is heard as the first one is.
struct AfterMessage {
    Ref<VSWyreMessage> message;
    bool ask = false;
};

bool namesSession(const AfterMessage& after) {
    OBValue values = after.message->dictionary();
    for (const auto& [key, value] : values.dictionary())
        if (value.isString() && value.string() == "$session") return true;
    return false;
}

void substitute(VSWyreMessage* message, int64_t sessionID, const std::function<Ref<VSWyreEndpoint>()>& newEndpoint) {
    OBValue values = message->dictionary();
    for (const auto& [key, value] : values.dictionary()) {
        if (!value.isString()) continue;
        if (value.string() == "$session") message->setValue(key, sessionID);
        if (value.string() == "$endpoint") message->setValue(key, OBValue(newEndpoint()));
    }
}

// Sends the request with a callback endpoint under "2" and prints each message that comes on it, one
// line each ("first" for the first), until `count` came after the first or the time-out. The `after`
// messages go on the same connection once the first has come (or the first session, when one names
// it); the answerer's after each later one.
int listen(const std::string& service, double timeout, int64_t count, Ref<VSWyreMessage> request, const char* first,
           const std::vector<AfterMessage>& after = {}, const std::string& endpointKey = "2", Answerer answerer = {},
           ReplyFiller fillReply = {}) {
    auto channel = connect(service);
    if (!channel) return 1;
    auto callback = VSWyreConnection::make();
    // Shared with the message block, which the daemon's messages may still run after we return.
    struct Heard {
        std::mutex lock;
        int64_t received = 0;
        int64_t sessionID = 0;
        Ref<OBDispatchSemaphore> messages = OBDispatchSemaphore::make(0);
        Ref<VSWyreChannel> channel;
    };
    auto heard = std::make_shared<Heard>();
    heard->channel = channel;
    // Every callback connection of the request (the first, and one per "$endpoint") hears alike.
    auto hear = [heard, first, answerer, fillReply](VSWyreConnection* connection) {
    Weak<VSWyreConnection> weakCallback(connection);
    connection->setMessageBlock([heard, weakCallback, first, answerer, fillReply](const Ref<VSWyreMessage>& message) {
        {
            std::lock_guard guard(heard->lock);
            int64_t number = message->dictionary()["0"].longLongValue();
            if (!heard->sessionID && (number == 1000 || number == 1005)) heard->sessionID = message->dictionary()["1"].longLongValue();
            // The first message says the daemon took the request; its news come after it.
            if (heard->received++ == 0) std::printf("%s\n", first);
            else {
                std::string text = show(message->dictionary());
                std::replace(text.begin(), text.end(), '\n', ' ');
                std::printf("message: %s\n", text.c_str());
                if (Ref<VSWyreMessage> answer = answerer ? answerer(message->dictionary()) : nullptr)
                    heard->channel->sendMessage(answer.get());
            }
            std::fflush(stdout);
        }
        if (auto self = weakCallback.lock())
            if (auto reply = message->createReply()) {
                if (fillReply) fillReply(message->dictionary(), reply.get());
                VSWyreChannel* channel = self->wyreConnection();
                channel->sendMessage(reply.get());
                // A reply made while its message is being read leaves once the read is taken: it is
                // counted only then, so the program cannot end before its answer has gone.
                obDispatchAsync(channel->queue(), [heard] { heard->messages->signal(); });
                return;
            }
        heard->messages->signal();
    });
    };
    hear(callback.get());
    std::vector<Ref<VSWyreConnection>> more;
    auto newEndpoint = [&] {
        more.push_back(VSWyreConnection::make());
        hear(more.back().get());
        return more.back()->createWyreEndpoint();
    };
    request->setValue(endpointKey, OBValue(callback->createWyreEndpoint()));
    channel->resume();
    channel->sendMessage(request.get());
    int status = 0;
    bool waitsForSession = std::any_of(after.begin(), after.end(), namesSession), sent = after.empty();
    auto replies = obDispatchQueueCreate("com.orivane.vendorctl.replies", OBDispatchQueueSerial);
    std::vector<std::shared_ptr<Waiter>> asked;
    for (int64_t n = 0; n <= count && status == 0; ++n) {
        if (heard->messages->wait(obDispatchTime(OBDispatchTimeNow, int64_t(timeout * 1e9))) != 0) {
            status = 1;
            break;
        }
        int64_t sessionID = 0;
        {
            std::lock_guard guard(heard->lock);
            sessionID = heard->sessionID;
        }
        if (sent || (waitsForSession && !sessionID)) continue;
        sent = true;
        for (const auto& message : after) {
            substitute(message.message.get(), sessionID, newEndpoint);
            if (!message.ask) {
                channel->sendMessage(message.message.get());
                continue;
            }
            auto waiter = std::make_shared<Waiter>();
            asked.push_back(waiter);
            channel->sendMessageWithReply(message.message.get(), replies.get(), [heard, waiter](const Ref<VSWyreMessage>& r, const Ref<OBError>&) {
                {
                    std::lock_guard guard(heard->lock);
                    std::string text = r ? show(r->dictionary()) : std::string("none");
                    std::replace(text.begin(), text.end(), '\n', ' ');
                    std::printf("reply: %s\n", text.c_str());
                    std::fflush(stdout);
                }
                waiter->put(OBValue(true));
            });
        }
    }
    for (const auto& waiter : asked)
        if (!waiter->take(timeout)) status = 1;
    // The daemon takes one connection's messages in order: once it answers a question sent after
    // our answers, they are in its hands, and closing the endpoint cannot overtake them.
    if (answerer && status == 0) {
        auto taken = std::make_shared<Waiter>();
        auto queue = obDispatchQueueCreate("com.orivane.vendorctl.answers", OBDispatchQueueSerial);
        channel->sendMessageWithReply(VSWyreMessage::make(VSWyreCreateMessageDictionary(134)).get(), queue.get(),
                                      [taken](const Ref<VSWyreMessage>& r, const Ref<OBError>&) { taken->put(r ? r->dictionary() : OBValue()); });
        taken->take(timeout);
    }
    callback->cancel();
    for (const auto& connection : more) connection->cancel();
    return status;
}

int watch(double timeout, ToolArguments& args) {
    int64_t count = 1;
    std::vector<std::string> kinds;
    while (!args.atEnd()) {
        if (args.take("--count")) count = args.takeInteger("--count", 0);
        else if (args.nextIsOption()) args.failUnexpected();
        else kinds.push_back(args.takeWord("KIND"));
    }
    // Shared with the handler, which the daemon's messages may still run after we return.
    struct Heard {
        std::mutex lock;
        int64_t received = 0;
        Ref<OBDispatchSemaphore> messages = OBDispatchSemaphore::make(0);
    };
    auto heard = std::make_shared<Heard>();
    auto manager = downloadManager(kinds, timeout);
    manager->setDaemonMessageHandler([heard](const OBValue& message) {
        {
            std::lock_guard guard(heard->lock);
            // The first message says the daemon took the registration; its news come after it.
            if (heard->received++ == 0) std::printf("registered\n");
            else {
                std::string text = message.description();
                std::replace(text.begin(), text.end(), '\n', ' ');
                std::printf("message: %s\n", text.c_str());
            }
            std::fflush(stdout);
        }
        heard->messages->signal();
    });
    for (int64_t n = 0; n <= count; ++n)
        if (heard->messages->wait(obDispatchTime(OBDispatchTimeNow, int64_t(timeout * 1e9))) != 0) return 1;
    return 0;
}

int handle(const std::string& service, double timeout, ToolArguments& args) {
    int64_t count = 0;
    if (args.take("--count")) count = args.takeInteger("--count", 0);
    bool declines = args.take("--decline");
    int64_t handlerID = args.takeInteger("HANDLER-ID", 1);
    std::vector<AfterMessage> after;
    for (;;) {
        if (args.take("--send")) after.push_back({takeMessage(args), false});
        else if (args.take("--ask")) after.push_back({takeMessage(args), true});
        else break;
    }
    if (!args.atEnd()) args.failUnexpected();
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(3));
    request->setValue("1", handlerID);
    // A session's start is answered: the handler takes it, or with --decline gives it back.
    ReplyFiller answerStart = [declines](const OBValue& message, VSWyreMessage* reply) {
        int64_t number = message["0"].longLongValue();
        if (number == 1000 || number == 1005) reply->setValue("0", !declines);
    };
    return listen(service, timeout, count, request, "connected", after, "2", {}, answerStart);
}

// Sends the message with an endpoint under "1" and prints what comes on it ([--count N] only).
int listenAs(const std::string& service, double timeout, ToolArguments& args, int64_t number, const char* first) {
    int64_t count = 0;
    if (args.take("--count")) count = args.takeInteger("--count", 0);
    if (!args.atEnd()) args.failUnexpected();
    return listen(service, timeout, count, VSWyreMessage::make(VSWyreCreateMessageDictionary(number)), first, {}, "1");
}

// Connects as the error handler of the failure types (message 99) and answers each session the daemon
// opens (1012) with message 100: the response type, and for type 1 its web address.
int errorHandler(const std::string& service, double timeout, ToolArguments& args) {
    int64_t count = 1;
    if (args.take("--count")) count = args.takeInteger("--count", 0);
    OBArray types;
    while (!args.atEnd() && !args.nextIsOption()) types.push_back(args.takeWord("TYPE"));
    if (types.empty()) ToolArguments::fail("error-handler needs at least one failure TYPE");
    if (!args.take("--answer")) ToolArguments::fail("error-handler needs --answer TYPE[=URL]");
    std::string answer = args.takeWord("--answer");
    if (!args.atEnd()) args.failUnexpected();
    size_t equals = answer.find('=');
    OBValue type = ToolArguments::json(answer.substr(0, equals), "--answer TYPE");
    if (!type.isInteger()) ToolArguments::fail("--answer TYPE must be an integer");
    OBValue url;
    if (equals != std::string::npos) {
        url = VSWyreCreateWyreEncodedURL(VSWyreCreateWebURLFromWyreEncodedURL(OBValue(answer.substr(equals + 1))).get());
        if (url.isNull()) ToolArguments::fail("--answer URL must be an http or https address");
    }
    if (type.longLongValue() == 1 && url.isNull()) ToolArguments::fail("--answer 1 needs its URL (1=URL)");
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(99));
    request->setValue("2", OBValue(types));
    Answerer resolve = [type, url](const OBValue& message) -> Ref<VSWyreMessage> {
        if (message["0"].longLongValue() != 1012) return nullptr;
        auto resolution = VSWyreMessage::make(VSWyreCreateMessageDictionary(100));
        resolution->setValue("1", message["1"].longLongValue());
        resolution->setValue("2", type.longLongValue());
        if (type.longLongValue() == 1) resolution->setValue("3", url);
        return resolution;
    };
    return listen(service, timeout, count, request, "registered", {}, "1", resolve);
}

// Serves the port: every connection's messages are printed, one line each.
int servePort(double timeout, ToolArguments& args) {
    int64_t count = 1;
    if (args.take("--count")) count = args.takeInteger("--count", 1);
    std::string name = args.takeWord("NAME");
    if (!args.atEnd()) args.failUnexpected();
    std::string path = VSWyreChannel::socketPathForService(name);
    int listening = PSUnixSocket::listenAt(path);
    if (listening < 0) {
        std::fprintf(stderr, "vendorctl: cannot serve %s\n", path.c_str());
        return 1;
    }
    PSUnixSocket::setNonBlocking(listening, false);  // its own thread waits in accept
    struct Heard {
        std::mutex lock;
        std::vector<Ref<VSWyreChannel>> channels;
        Ref<OBDispatchSemaphore> messages = OBDispatchSemaphore::make(0);
    };
    auto heard = std::make_shared<Heard>();
    std::thread([listening, heard] {
        for (int fd; (fd = ::accept(listening, nullptr, nullptr)) >= 0;) {
            Ref<VSWyreChannel> channel = VSWyreChannel::makeWithDescriptor(fd);
            channel->setMessageHandler([heard](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
                std::lock_guard guard(heard->lock);
                std::string text = show(message->dictionary());
                std::replace(text.begin(), text.end(), '\n', ' ');
                std::printf("message: %s\n", text.c_str());
                std::fflush(stdout);
                heard->messages->signal();
            });
            channel->resume();
            std::lock_guard guard(heard->lock);
            heard->channels.push_back(channel);
        }
    }).detach();
    std::printf("listening\n");
    std::fflush(stdout);
    int status = 0;
    for (int64_t n = 0; n < count && status == 0; ++n)
        if (heard->messages->wait(obDispatchTime(OBDispatchTimeNow, int64_t(timeout * 1e9))) != 0) status = 1;
    ::unlink(path.c_str());
    return status;
}

// The request's reply, none when it did not come within the time-out.
std::optional<OBValue> ask(VSWyreChannel* channel, VSWyreMessage* request, double timeout) {
    auto answers = obDispatchQueueCreate("com.orivane.vendorctl.answers", OBDispatchQueueSerial);
    auto reply = std::make_shared<Waiter>();
    channel->sendMessageWithReply(request, answers.get(), [reply](const Ref<VSWyreMessage>& r, const Ref<OBError>&) {
        reply->put(r ? r->dictionary() : OBValue());
    });
    return reply->take(timeout);
}

// The request's reply, decoded; none when it did not come in time.
std::optional<OBValue> askDecoded(VSWyreChannel* channel, VSWyreMessage* request, double timeout) {
    std::optional<OBValue> answer = ask(channel, request, timeout);
    if (!answer) return std::nullopt;
    return VSWyreCreateCFObjectFromWyreObject(*answer);
}

// Message 5 or 41, then one without a number, which the daemon always answers (1001) once it handled
// the first: a refusal of the first is its empty reply, which comes before.
int queueMessage(const std::string& service, double timeout, ToolArguments& args) {
    std::string what = args.takeWord("check or trigger");
    if (what != "check" && what != "trigger") ToolArguments::fail("queue takes check or trigger, not '" + what + "'");
    if (!args.atEnd()) args.failUnexpected();
    bool check = what == "check";
    auto channel = connect(service);
    if (!channel) return 1;
    channel->resume();
    auto answers = obDispatchQueueCreate("com.orivane.vendorctl.answers", OBDispatchQueueSerial);
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(check ? 5 : 41));
    auto refusal = std::make_shared<Waiter>();
    if (check)
        channel->sendMessageWithReply(request.get(), answers.get(),
                                      [refusal](const Ref<VSWyreMessage>& r, const Ref<OBError>&) { if (r) refusal->put(r->dictionary()); });
    else
        channel->sendMessage(request.get());
    auto barrier = VSWyreMessage::make(OBValue(OBDictionary{}));
    auto handled = std::make_shared<Waiter>();
    channel->sendMessageWithReply(barrier.get(), answers.get(),
                                  [handled](const Ref<VSWyreMessage>& r, const Ref<OBError>&) { handled->put(r ? r->dictionary() : OBValue()); });
    if (!handled->take(timeout)) {
        std::fprintf(stderr, "vendorctl: the daemon did not answer in time\n");
        return 1;
    }
    if (refusal->peek()) {
        std::printf("refused\n");
        return 1;
    }
    std::printf("%s\n", check ? "checking" : "triggered");
    return 0;
}

// Message 114 with a summary of each body for the URL, then with --report message 118, on one connection.
int metrics(const std::string& service, double timeout, ToolArguments& args) {
    std::string url;
    OBArray summaries;
    bool report = false;
    while (!args.atEnd()) {
        if (args.take("--report")) report = true;
        else if (args.take("--url")) url = args.takeWord("--url");
        else if (args.nextIsOption()) args.failUnexpected();
        else {
            OBValue body = ToolArguments::json(args.takeWord("BODY-JSON"), "BODY-JSON");
            if (!body.isDictionary()) ToolArguments::fail("BODY-JSON must be a JSON object");
            summaries.push_back(OBValue(OBDictionary{{"reportingURL", url}, {"body", body}}));
        }
    }
    if (!summaries.empty() && url.empty()) ToolArguments::fail("metrics needs --url before its events");
    if (summaries.empty() && !report) ToolArguments::fail("metrics needs events, --report or both");
    std::vector<std::pair<const char*, Ref<VSWyreMessage>>> requests;
    if (!summaries.empty()) requests.emplace_back("insert", VSWyreMessage::make(VSWyreCreateMessageDictionary(114)));
    if (!summaries.empty()) requests.back().second->setValue("1", OBValue(summaries));
    if (report) requests.emplace_back("report", VSWyreMessage::make(VSWyreCreateMessageDictionary(118)));
    for (const auto& [what, request] : requests)
        if (!canTravel(request.get())) return 1;
    auto channel = connect(service);
    if (!channel) return 1;
    channel->resume();
    int status = 0;
    for (const auto& [what, request] : requests) {
        std::optional<OBValue> answer = ask(channel.get(), request.get(), timeout);
        std::printf("%s: %s\n", what, answer ? show(*answer).c_str() : "none");
        OBValue code = answer ? VSWyreCreateCFObjectFromWyreObject(*answer)["0"] : OBValue();
        if (!code.isInteger() || code.longLongValue() != 0) status = 1;
    }
    return status;
}

// Messages 72 and 75: the account list of the reply, a line each. Never the token.
int accountsMessage(const std::string& service, double timeout, int64_t number, ToolArguments& args) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
    OBArray dsids;
    while (number == 75 && !args.atEnd()) dsids.push_back(OBValue(args.takeInteger("a DSID")));
    if (!args.atEnd()) args.failUnexpected();
    if (!dsids.empty()) request->setValue("1", OBValue(dsids));
    auto channel = connect(service);
    if (!channel) return 1;
    channel->resume();
    std::optional<OBValue> answer = askDecoded(channel.get(), request.get(), timeout);
    if (!answer || !(*answer)["0"].isArray()) {
        std::printf("reply: %s\n", answer ? show(*answer).c_str() : "none");
        return 1;
    }
    for (const OBValue& account : (*answer)["0"].array())
        std::printf("account %lld %s %s %s\n", static_cast<long long>(account["uniqueIdentifier"].longLongValue()),
                    account["accountName"].isString() ? account["accountName"].string().c_str() : "-",
                    account["active"].boolValue() ? "active" : "inactive",
                    account["authenticated"].boolValue() ? "signed-in" : "signed-out");
    return 0;
}

std::string errorText(const OBError* error);

// Sends the request with a callback endpoint under "2" and waits for the one answer that comes on it, decoded;
// none ("response: none" said) when it did not come in time.
std::optional<OBValue> askOnEndpoint(const std::string& service, VSWyreMessage* request, double timeout) {
    auto response = std::make_shared<Waiter>();
    auto callback = VSWyreConnection::make();
    request->setValue("2", OBValue(callback->createWyreEndpoint()));
    callback->setMessageBlock([response](const Ref<VSWyreMessage>& message) { response->put(message->dictionary()); });
    auto channel = connect(service);
    if (!channel) return std::nullopt;
    channel->resume();
    channel->sendMessage(request);
    std::optional<OBValue> answer = response->take(timeout);
    callback->cancel();
    if (!answer) {
        std::printf("response: none\n");
        return std::nullopt;
    }
    return VSWyreCreateCFObjectFromWyreObject(*answer);
}


// Message 57: the sign-in, answered on an endpoint of its own.
int signIn(const std::string& service, double timeout, ToolArguments& args) {
    auto context = VSAuthenticationContext::make();
    while (!args.atEnd()) {
        if (args.take("--user")) context->setAccountName(args.takeWord("--user"));
        else if (args.take("--password")) context->setInitialPassword(args.takeWord("--password"));
        else if (args.take("--suppress-dialogs")) context->setShouldSuppressDialogs(true);
        else if (args.take("--fingerprint")) context->setAllowsBiometricAuthentication(true);
        else if (args.take("--dsid")) context->setRequiredUniqueIdentifier(args.takeInteger("--dsid", 1));
        else if (args.take("--prompt-style")) context->setPromptStyle(args.takeInteger("--prompt-style", 0));
        else args.failUnexpected();
    }
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(57));
    VSWyreDictionarySetObject(request.get(), "1", OBValue(OBDictionary{{"authenticationContext", context->copyWyreEncoding()}}));
    std::optional<OBValue> answer = askOnEndpoint(service, request.get(), timeout);
    if (!answer) return 1;
    const OBValue& decoded = *answer;
    OBValue result = decoded["1"];
    Ref<OBError> error = decoded["2"].objectAs<OBError>();
    if (!error && decoded["2"].isInteger()) error = OBError::make("VSErrorDomain", decoded["2"].longLongValue(), "refused");
    std::string account = "none";
    if (result["authenticatedAccount"].isDictionary())
        account = std::to_string(result["authenticatedAccount"]["uniqueIdentifier"].longLongValue()) + " " +
                  result["authenticatedAccount"]["accountName"].stringValue();
    const int64_t type = result["authenticateResponseType"].isInteger() ? result["authenticateResponseType"].longLongValue() : -1;
    std::printf("type %lld account %s error %s\n", static_cast<long long>(type), account.c_str(), errorText(error.get()).c_str());
    return type == 3 ? 0 : 1;
}

// Messages 102 to 106 of the purchase queue: "1" the manager, "2" the purchase ids, "3" the anchor.
int purchaseMessage(const std::string& service, double timeout, int64_t number, ToolArguments& args) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
    OBArray ids;
    while (!args.atEnd()) {
        if (args.take("--manager")) request->setValue("1", args.takeWord("--manager"));
        else if (number == 106 && args.take("--after")) request->setValue("3", args.takeInteger("--after"));
        else if (number != 103 && !args.nextIsOption()) ids.push_back(args.takeInteger("a purchase id"));
        else args.failUnexpected();
    }
    if (number != 103) request->setValue("2", ids);
    auto channel = connect(service);
    if (!channel) return 1;
    channel->resume();
    std::optional<OBValue> answer = ask(channel.get(), request.get(), timeout);
    OBValue decoded = answer ? VSWyreCreateCFObjectFromWyreObject(*answer) : OBValue();
    if (number == 103 && decoded["2"].isArray())
        for (const auto& purchase : decoded["2"].array())
            std::printf("purchase %lld %s\n", (long long)purchase["uniqueIdentifier"].longLongValue(), purchase["buyParameters"].stringValue().c_str());
    else std::printf("reply: %s\n", answer ? decoded.description().c_str() : "none");
    return decoded["0"].boolValue() ? 0 : 1;
}

// "DOMAIN CODE: description" of the error, on one line; "none" without one.
std::string errorText(const OBError* error) {
    if (!error) return "none";
    std::string description = error->localizedDescription();
    std::replace(description.begin(), description.end(), '\n', ' ');
    return error->domain() + " " + std::to_string(error->code()) + (description.empty() ? "" : ": " + description);
}

// One line per purchase response: the purchase, its downloads and its error. Whether it failed.
bool printPurchaseResponse(const VSPurchaseResponse& response) {
    std::string downloads;
    for (int64_t id : response.downloadIdentifiers()) downloads += (downloads.empty() ? "" : ",") + std::to_string(id);
    std::printf("purchase %lld downloads %s error %s\n", response.purchase() ? (long long)response.purchase()->uniqueIdentifier() : 0LL,
                downloads.empty() ? "none" : downloads.c_str(), errorText(response.error()).c_str());
    std::fflush(stdout);
    return response.error() != nullptr;
}

// The purchase queue's answers on the output connection: responses, each purchase's first counted.
struct PurchaseResponses {
    std::mutex lock;
    std::set<int64_t> waitingFor;
    bool failed = false;
    Ref<OBDispatchSemaphore> allCame = OBDispatchSemaphore::make(0);

    void take(const OBValue& message) {
        OBValue decoded = VSWyreCreateCFObjectFromWyreObject(message);
        if (!decoded["0"].isArray()) return;  // the connection's acknowledgement
        std::lock_guard guard(lock);
        for (const auto& encoding : decoded["0"].array()) {
            Ref<VSPurchaseResponse> response = VSPurchaseResponse::initWithWyreEncoding(encoding);
            if (!response || !response->purchase() || !waitingFor.erase(response->purchase()->uniqueIdentifier())) continue;
            failed = printPurchaseResponse(*response) || failed;
            if (waitingFor.empty()) allCame->signal();
        }
    }
};

Ref<VSPurchase> tonePurchase(const std::string& parameters, bool textTone, bool makeDefault, const std::string& contact, int64_t person) {
    Ref<VSTonePurchase> purchase = VSTonePurchase::initWithBuyParameters(parameters);
    if (textTone) purchase->setToneStyle(std::string(VSItemToneStyleTextTone));
    purchase->setShouldMakeDefaultTextTone(makeDefault && textTone);
    purchase->setShouldMakeDefaultRingtone(makeDefault && !textTone);
    purchase->setAssigneeContactIdentifier(contact);
    purchase->setAssigneeIdentifier(person);
    return purchase;
}

int buy(const std::string& service, double timeout, ToolArguments& args) {
    int64_t item = 0, count = 1;
    std::string kind(VSDownloadKindEBook), bundle;
    OBValue manager;
    std::vector<int64_t> sizes;
    // A tone purchase and the buyer's wishes for it.
    bool tone = false, textTone = false, makeDefault = false, cancelIfDuplicate = false;
    std::string contact;
    int64_t person = 0;
    while (!args.atEnd()) {
        if (args.take("--tone")) tone = true;
        else if (args.take("--text-tone")) textTone = true;
        else if (args.take("--default")) makeDefault = true;
        else if (args.take("--contact")) contact = args.takeWord("--contact");
        else if (args.take("--person")) person = args.takeInteger("--person", 1);
        else if (args.take("--item")) item = args.takeInteger("--item", 1);
        else if (args.take("--kind")) kind = args.takeWord("--kind");
        else if (args.take("--count")) count = args.takeInteger("--count", 1, 10000);
        else if (args.take("--manager")) manager = OBValue(args.takeWord("--manager"));
        else if (args.take("--size")) sizes.push_back(args.takeInteger("--size"));
        else if (args.take("--bundle")) bundle = args.takeWord("--bundle");
        else if (args.take("--cancel-if-duplicate")) cancelIfDuplicate = true;
        else args.failUnexpected();
    }
    if (!item) ToolArguments::fail("buy needs --item N");
    count = std::max<int64_t>(count, int64_t(sizes.size()));
    auto responses = std::make_shared<PurchaseResponses>();
    OBArray encoded;
    for (int64_t n = 0; n < count; ++n) {
        std::string parameters = "salableAdamId=" + std::to_string(item);
        Ref<VSPurchase> purchase = tone ? tonePurchase(parameters, textTone, makeDefault, contact, person) : VSPurchase::initWithBuyParameters(parameters);
        purchase->setValue_forDownloadProperty(OBValue(kind), VSDownloadPropertyKind);
        purchase->setValue_forDownloadProperty(OBValue(item), VSDownloadPropertyStoreItemIdentifier);
        if (!bundle.empty()) purchase->setValue_forDownloadProperty(OBValue(bundle), VSDownloadPropertyBundleIdentifier);
        if (cancelIfDuplicate) purchase->setValue_forDownloadProperty(OBValue(true), VSDownloadPropertyShouldCancelIfDuplicate);
        responses->waitingFor.insert(purchase->uniqueIdentifier());
        OBValue wire = purchase->copyWyreEncoding();
        // As the client sends it: a negative size travels as it is.
        if (size_t(n) < sizes.size()) wire.mutableDictionary().set("expectedDownloadFileSize", sizes[size_t(n)]);
        encoded.push_back(wire);
    }
    auto add = VSWyreMessage::make(VSWyreCreateMessageDictionary(101));
    VSWyreDictionarySetObject(add.get(), "2", OBValue(encoded));
    auto registration = VSWyreMessage::make(VSWyreCreateMessageDictionary(107));
    if (!manager.isNull()) {
        add->setValue("1", manager);
        registration->setValue("1", manager);
    }
    if (!canTravel(add.get())) return 1;
    auto channel = connect(service);
    if (!channel) return 1;
    auto output = VSWyreConnection::make();
    output->setMessageBlock([responses](const Ref<VSWyreMessage>& message) { responses->take(message->dictionary()); });
    registration->setValue("2", OBValue(output->createWyreEndpoint()));
    channel->resume();
    // The daemon takes one connection's messages in order: the output connection is there before the purchases.
    channel->sendMessage(registration.get());
    auto answer = askDecoded(channel.get(), add.get(), timeout);
    OBValue decoded = answer.value_or(OBValue());
    int status = 0;
    if (!decoded["0"].boolValue()) {
        Ref<OBError> error = decoded["1"].objectAs<OBError>();
        std::printf("error %s\n", answer ? errorText(error.get()).c_str() : "none: no reply");
        status = 1;
    } else if (responses->allCame->wait(obDispatchTime(OBDispatchTimeNow, int64_t(timeout * 1e9))) != 0) {
        std::fprintf(stderr, "vendorctl: not every purchase was answered in time\n");
        status = 1;
    } else {
        std::lock_guard guard(responses->lock);
        status = responses->failed ? 1 : 0;
    }
    output->cancel();
    return status;
}

// Messages 76 to 78: the automatic download kinds. An empty reply is the daemon's refusal.
int autoKinds(const std::string& service, double timeout, ToolArguments& args) {
    std::string what = args.takeWord("get, set, union, minus, all or sync");
    static const std::set<std::string> changes{"set", "union", "minus", "all"};
    if (what != "get" && what != "sync" && !changes.count(what))
        ToolArguments::fail("auto-kinds takes get, set, union, minus, all or sync, not '" + what + "'");
    OBArray kinds;
    while (!args.atEnd()) {
        if (!changes.count(what) || what == "all" || args.nextIsOption()) args.failUnexpected();
        kinds.push_back(args.takeWord("a download kind"));
    }
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(what == "get" ? 76 : what == "sync" ? 78 : 77));
    if (changes.count(what)) {
        request->setValue("1", OBValue(kinds));
        request->setValue("2", OBValue(what));
    }
    auto channel = connect(service);
    if (!channel) return 1;
    channel->resume();
    std::optional<OBValue> answer = askDecoded(channel.get(), request.get(), timeout);
    if (!answer) {
        std::fprintf(stderr, "vendorctl: the daemon did not answer in time\n");
        return 1;
    }
    if (what == "sync") {
        std::printf("synchronizing\n");
        return 0;
    }
    const OBValue& result = (*answer)["0"];
    if (result.isNull()) {
        std::printf("refused\n");
        return 1;
    }
    if (what != "get") {
        std::printf("%s\n", result.boolValue() ? "registered" : "failed");
        return result.boolValue() ? 0 : 1;
    }
    std::string listed;
    for (const auto& kind : result.array()) listed += " " + kind.stringValue();
    std::printf("kinds%s\n", listed.empty() ? " none" : listed.c_str());
    return 0;
}

// Messages 33 to 36 of the preorder queue, on one connection (the queue knows its clients by connection).
int preorders(const std::string& service, double timeout, ToolArguments& args) {
    std::string what = args.takeWord("list, watch, check or cancel");
    OBArray kinds, ids;
    int64_t count = 1;
    while (!args.atEnd()) {
        if ((what == "list" || what == "watch") && args.take("--kind")) kinds.push_back(args.takeWord("--kind"));
        else if (what == "watch" && args.take("--count")) count = args.takeInteger("--count", 0);
        else if (what == "cancel" && !args.nextIsOption()) ids.push_back(args.takeInteger("a preorder row id"));
        else args.failUnexpected();
    }
    if (what != "list" && what != "watch" && what != "check" && what != "cancel")
        ToolArguments::fail("preorders takes list, watch, check or cancel, not '" + what + "'");
    if (kinds.empty()) kinds.push_back(std::string(VSDownloadKindEBook));
    if (what == "watch") {
        // Registered with a callback, then a check on the same connection: each change (1007) is a line.
        auto registration = VSWyreMessage::make(VSWyreCreateMessageDictionary(33));
        registration->setValue("1", OBValue(kinds));
        return listen(service, timeout, count, registration, "registered", {{VSWyreMessage::make(VSWyreCreateMessageDictionary(36)), false}});
    }
    auto channel = connect(service);
    if (!channel) return 1;
    channel->resume();
    if (what == "check") {
        channel->sendMessage(VSWyreMessage::make(VSWyreCreateMessageDictionary(36)).get());
        if (!ask(channel.get(), VSWyreMessage::make(OBValue(OBDictionary{})).get(), timeout)) return 1;
        std::printf("checking\n");
        return 0;
    }
    if (what == "cancel") {
        auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(35));
        request->setValue("1", OBValue(ids));
        std::optional<OBValue> answer = askDecoded(channel.get(), request.get(), timeout);
        bool cancelled = answer && (*answer)["0"].boolValue();
        std::printf("%s\n", cancelled ? "cancelled" : "refused");
        return cancelled ? 0 : 1;
    }
    auto registration = VSWyreMessage::make(VSWyreCreateMessageDictionary(33));
    registration->setValue("1", OBValue(kinds));
    channel->sendMessage(registration.get());
    std::optional<OBValue> answer = askDecoded(channel.get(), VSWyreMessage::make(VSWyreCreateMessageDictionary(34)).get(), timeout);
    if (!answer) return 1;
    size_t listed = 0;
    for (const auto& encoded : (*answer)["0"].array())
        if (Ref<VSPreorder> preorder = VSPreorder::initWithWyreEncoding(encoded)) {
            std::printf("preorder %lld item %llu preorder %llu %s %s\n", (long long)preorder->persistentID(),
                        (unsigned long long)preorder->storeItemIdentifier, (unsigned long long)preorder->storePreorderIdentifier,
                        preorder->itemKind.stringValue().c_str(), preorder->title.stringValue().c_str());
            ++listed;
        }
    if (listed == 0) std::printf("none\n");
    return 0;
}

// Message 56: the daemon loads the manifest and answers on an endpoint of the client's (1011).
int manifest(const std::string& service, double timeout, ToolArguments& args) {
    std::string url = args.takeWord("the manifest's URL");
    int64_t format = 0;
    bool hidePrompts = false;
    while (!args.atEnd()) {
        if (args.take("--format")) format = args.takeInteger("--format", 0);
        else if (args.take("--hide-prompts")) hidePrompts = true;
        else args.failUnexpected();
    }
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(56));
    VSWyreDictionarySetObject(request.get(), "1", OBValue(OBDictionary{{"URLRequest", url}, {"manifestFormat", format},
                                                                       {"shouldHideUserPrompts", hidePrompts}}));
    std::optional<OBValue> answer = askOnEndpoint(service, request.get(), timeout);
    if (!answer) return 1;
    const OBValue& decoded = *answer;
    std::string downloads;
    for (const auto& id : decoded["1"]["validDownloads"].array()) downloads += (downloads.empty() ? "" : ",") + std::to_string(id.longLongValue());
    Ref<OBError> error = decoded["2"].objectAs<OBError>();
    std::printf("downloads %s error %s\n", downloads.empty() ? "none" : downloads.c_str(), errorText(error.get()).c_str());
    return error ? 1 : 0;
}

int registerExecutable(ToolArguments& args) {
    std::string executable = args.takeWord("EXECUTABLE");
    std::string bundle = args.takeWord("BUNDLE-IDENTIFIER");
    OBValue entitlements = args.atEnd() ? OBValue(OBDictionary{}) : ToolArguments::json(args.takeWord("ENTITLEMENTS-JSON"), "ENTITLEMENTS-JSON");
    if (!entitlements.isDictionary()) ToolArguments::fail("ENTITLEMENTS-JSON must be a JSON object");
    if (!args.atEnd()) args.failUnexpected();
    Ref<OBError> error;
    if (!VSEntitlementRegistry::shared()->registerExecutable(executable, bundle, "1.0", entitlements.dictionary(), &error)) {
        std::fprintf(stderr, "vendorctl: %s\n", error ? error->localizedDescription().c_str() : "cannot register");
        return 1;
    }
    return 0;
}

// Where the messages go and how long an answer is awaited (the options before the command).
struct Target {
    std::string service{VSWyreMainServiceName};
    double timeout = 30;
};

using TargetCommand = int (*)(const std::string& service, double timeout, ToolArguments& args);

ToolVerbs::Run to(const Target& t, TargetCommand command) {
    return [&t, command](ToolArguments& args, const std::string&) { return command(t.service, t.timeout, args); };
}

// A command of one message number.
ToolVerbs::Run numbered(const Target& t, int (*command)(const std::string&, double, int64_t, ToolArguments&), int64_t number) {
    return [&t, command, number](ToolArguments& args, const std::string&) { return command(t.service, t.timeout, number, args); };
}

ToolVerbs verbs(const Target& t) {
    return ToolVerbs("vendorctl", {
        {"send", "NUMBER [KEY=JSON ...] [--endpoint] [--then NUMBER [KEY=JSON ...]]", to(t, send)},
        {"register", "EXECUTABLE BUNDLE-IDENTIFIER [ENTITLEMENTS-JSON]", registerExecutable},
        // The store's download manager speaks to the store daemon of the device.
        {"add-download", "[--kind KIND] [--title TITLE] [--url URL] [--store-id ID] [--handler ID] [--count N] [--before ID] [--after ID]",
         [&t](ToolArguments& args) { return addDownload(t.timeout, args); }},
        {"watch", "[--count N] KIND...", [&t](ToolArguments& args) { return watch(t.timeout, args); }},
        {"handle", "[--count N] [--decline] HANDLER-ID [--send|--ask NUMBER [KEY=JSON ...]]...", to(t, handle)},
        {"monitor", "[--count N]", [&t](ToolArguments& args) { return listenAs(t.service, t.timeout, args, 50, "monitoring"); }},
        {"plugin", "[--count N]", [&t](ToolArguments& args) { return listenAs(t.service, t.timeout, args, 2000, "registered"); }},
        {"error-handler", "[--count N] TYPE... --answer TYPE[=URL]", to(t, errorHandler)},
        {"listen", "[--count N] NAME", [&t](ToolArguments& args) { return servePort(t.timeout, args); }},
        {"metrics", "[--url URL BODY-JSON...] [--report]", to(t, metrics)},
        {"buy", "--item N [--kind KIND] [--bundle ID] [--count N] [--size BYTES]... [--manager ID] "
                "[--tone [--text-tone] [--default] [--contact ID] [--person N]]", to(t, buy)},
        {"purchases", "[--manager ID]", numbered(t, purchaseMessage, 103)},
        {"cancel-purchases", "[--manager ID] PURCHASE-ID...", numbered(t, purchaseMessage, 102)},
        {"finish-purchases", "[--manager ID] PURCHASE-ID...", numbered(t, purchaseMessage, 104)},
        {"move-purchases", "[--manager ID] [--after PURCHASE-ID] PURCHASE-ID...", numbered(t, purchaseMessage, 106)},
        {"accounts", "", numbered(t, accountsMessage, 72)},
        {"sign-in", "[--user U] [--password P] [--suppress-dialogs] [--fingerprint] [--dsid N] [--prompt-style N]", to(t, signIn)},
        {"sign-out", "[DSID...]", numbered(t, accountsMessage, 75)},
        {"bio-alert", "[--button N] [--wrong-finger]", to(t, vendorctlBioAlert)},
        {"push-client", "register|pop|unregister", to(t, vendorctlPushClient)},
        {"library", "[--bundle ID]... [--item N]...", to(t, vendorctlSoftwareLibrary)},
        {"removable", "", to(t, vendorctlRemovableApplications)},
        {"library-set", "BUNDLE KEYPATH=JSON...", to(t, vendorctlSoftwareLibrarySet)},
        {"queue", "check|trigger", to(t, queueMessage)},
        {"auto-kinds", "get | set KIND... | union KIND... | minus KIND... | all | sync", to(t, autoKinds)},
        {"preorders", "list [--kind KIND]... | watch [--kind KIND]... [--count N] | check | cancel ID...", to(t, preorders)},
        {"manifest", "URL [--format N] [--hide-prompts]", to(t, manifest)},
        {"offload", "BUNDLE", to(t, vendorctlOffload)},
        {"restore-offloaded", "[BUNDLE...]", to(t, vendorctlRestoreOffloaded)},
        {"restore", "[--reason TEXT] ID...", to(t, vendorctlRestore)},
        {"subscription", "status [--style N] [--deep-link] | enable | disable | entitlements [--ignore-caches] | match DSID",
         to(t, vendorctlSubscription)},
        {"in-app", "products|register|add|finish|list|restore|downloads --bundle ID [--sandbox] ...", to(t, vendorctlInApp)},
        {"redeem", "[--dialogs] [--camera] CODE...", to(t, vendorctlRedeem)},
        {"uploads", "list | pause [ID...] | resume [ID...] | cancel [ID...] | watch [--count N]", to(t, vendorctlUploads)},
        {"share", "[--text T] [--image FILE | --video FILE | --song ID]...", to(t, vendorctlShare)},
        {"kvs", "get DOMAIN KEY... | set DOMAIN KEY TEXT | clear DOMAIN", to(t, vendorctlKeyValueStore)},
        {"play-activity", "record [--account DSID] [--count N] ITEM... | flush | pending [--account DSID]", to(t, vendorctlPlayActivity)},
        {"taste", "[--like ID | --dislike ID]... [--invalidate]", to(t, vendorctlTaste)},
        {"assets", "refresh CLIENT [--manifest URL] [--bundled URL] | clear | show CLIENT", to(t, vendorctlAssets)},
    }, "[--service NAME] [--timeout SECONDS]");
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vendorctl", argc, argv, [](ToolArguments& args) {
        Target target;
        while (args.nextIsOption()) {
            if (args.take("--service")) target.service = args.takeWord("--service");
            else if (args.take("--timeout")) target.timeout = args.takeNumber("--timeout", 0, 86400);
            else args.failUnexpected();
        }
        return verbs(target).dispatch(args);
    });
}
