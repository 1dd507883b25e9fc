// vendorctl uploads list (162) prints "upload ID state S sent N of M error DOMAIN CODE|none" per upload;
//     pause (163), resume (165) and cancel (161) act on the listed uploads (all without a list) and
//     print "result 0|1 error …"; watch registers an observer (164) and prints each message it gets:
//     "added IDS" (1013), "changed ID state S sent N of M" per upload (1014), "removed IDS" (1015),
//     until --count messages came or the time-out. Status 1 when the daemon refused or did not answer.
// vendorctl share (166) sends a post of the text, the files (as this client's, by device path) and the
//     catalogue songs, and prints "shared error DOMAIN CODE|none" from the daemon's answer.
#include "tools/vendorctl/VendorctlUploads.h"

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSVDirectUpload.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "tools/support/ToolArguments.h"
#include "tools/vendorctl/VendorctlConnection.h"
#include "tools/vendorctl/VendorctlInbox.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

std::optional<OBValue> takeWithin(VendorctlInbox& inbox, double seconds) { return inbox.takeDecodedWithin(seconds); }

std::string errorText(const OBValue& value) { return vendorctlErrorText(value); }

std::string uploadLine(const OBValue& encoding) {
    Ref<VSVDirectUpload> upload = VSVDirectUpload::initWithWyreEncoding(encoding);
    if (!upload) return "?";
    std::string error = upload->error() ? upload->error()->domain() + " " + std::to_string(upload->error()->code()) : "none";
    return std::to_string(upload->persistentIdentifier()) + " state " + std::to_string(upload->state()) + " sent " +
           std::to_string(upload->countOfBytesSent()) + " of " + std::to_string(upload->countOfBytesExpectedToSend()) + " error " + error;
}

std::string identifiers(const OBValue& array) {
    std::string out;
    for (const OBValue& identifier : array.array()) out += (out.empty() ? "" : ",") + identifier.stringValue();
    return out.empty() ? "none" : out;
}

// Sends the request and answers its reply, decoded; none when none came in time.
std::optional<OBValue> ask(const std::string& service, double timeout, VSWyreMessage* request) {
    Ref<VSWyreChannel> channel = vendorctlConnect(service);
    if (!channel) return std::nullopt;
    VendorctlInbox replies;
    channel->sendMessageWithReply(request, nullptr, [&replies](const Ref<VSWyreMessage>& reply, const Ref<OBError>&) {
        replies.put(reply ? reply->dictionary() : OBValue());
    });
    std::optional<OBValue> reply = takeWithin(replies, timeout);
    if (!reply) std::fprintf(stderr, "vendorctl: no answer from %s\n", service.c_str());
    return reply;
}

int act(const std::string& service, double timeout, ToolArguments& args, int64_t number) {
    auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
    OBArray listed;
    while (!args.atEnd()) listed.emplace_back(args.takeInteger("the upload identifier", 1, INT64_MAX));
    if (!listed.empty()) VSWyreDictionarySetObject(message.get(), "1", OBValue(std::move(listed)));
    std::optional<OBValue> reply = ask(service, timeout, message.get());
    if (!reply) return 1;
    std::printf("result %d error %s\n", (*reply)["2"].boolValue() ? 1 : 0, errorText((*reply)["1"]).c_str());
    return (*reply)["1"].isNull() ? 0 : 1;
}

int list(const std::string& service, double timeout) {
    auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(162));
    std::optional<OBValue> reply = ask(service, timeout, message.get());
    if (!reply) return 1;
    if (!(*reply)["1"].isNull()) {
        std::printf("refused error %s\n", errorText((*reply)["1"]).c_str());
        return 1;
    }
    for (const OBValue& upload : (*reply)["2"].array()) std::printf("upload %s\n", uploadLine(upload).c_str());
    return 0;
}

int watch(const std::string& service, double timeout, ToolArguments& args) {
    int64_t count = args.take("--count") ? args.takeInteger("--count", 1, 1000000) : INT64_MAX;
    if (!args.atEnd()) args.failUnexpected();
    VendorctlInbox inbox;
    Ref<VSWyreConnection> callback = VSWyreConnection::make();
    callback->setMessageBlock([&inbox](const Ref<VSWyreMessage>& message) { inbox.put(message->dictionary()); });
    auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(164));
    message->setValue("2", OBValue(callback->createWyreEndpoint()));
    Ref<VSWyreChannel> channel = vendorctlConnect(service);
    if (!channel || !channel->sendMessage(message.get())) return 1;
    std::printf("watching\n");
    std::fflush(stdout);
    for (int64_t seen = 0; seen < count;) {
        std::optional<OBValue> next = takeWithin(inbox, timeout);
        if (!next) break;
        int64_t number = (*next)["0"].longLongValue();
        if (number == 1013) std::printf("added %s\n", identifiers((*next)["1"]).c_str());
        else if (number == 1015) std::printf("removed %s\n", identifiers((*next)["1"]).c_str());
        else if (number == 1014)
            for (const OBValue& upload : (*next)["1"].array()) std::printf("changed %s\n", uploadLine(upload).c_str());
        else continue;  // the registration's empty answer
        std::fflush(stdout);
        ++seen;
    }
    return 0;
}

std::string typeOfFile(const std::string& path) {
    std::string extension = path.substr(path.find_last_of('.') + 1);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png") return "public.png";
    if (extension == "mp4" || extension == "m4v") return "public.mpeg-4";
    if (extension == "mov") return "com.orivane.quicktime-movie";
    return "public.jpeg";
}

}  // namespace

int vendorctlUploads(const std::string& service, double timeout, ToolArguments& args) {
    std::string command = args.takeWord("the uploads command (list, pause, resume, cancel or watch)");
    if (command == "list") {
        if (!args.atEnd()) args.failUnexpected();
        return list(service, timeout);
    }
    if (command == "pause") return act(service, timeout, args, 163);
    if (command == "resume") return act(service, timeout, args, 165);
    if (command == "cancel") return act(service, timeout, args, 161);
    if (command == "watch") return watch(service, timeout, args);
    ToolArguments::fail("unknown uploads command '" + command + "' (list, pause, resume, cancel or watch)");
    return 2;
}

int vendorctlShare(const std::string& service, double timeout, ToolArguments& args) {
    OBDictionary post;
    OBArray attachments, items;
    while (!args.atEnd()) {
        if (args.take("--text")) {
            post.set("text", OBValue(args.takeWord("the text")));
        } else if (args.take("--image") || args.take("--video")) {
            std::string path = args.takeWord("the file's device path");
            attachments.push_back(OBValue::dictionary({{"assetURL", OBURL::fileURLWithPath(path)->absoluteString()},
                                                       {"typeIdentifier", typeOfFile(path)}}));
        } else if (args.take("--song")) {
            items.push_back(OBValue::dictionary({{"identifier", args.takeWord("the song's store identifier")}, {"type", "song"}}));
        } else {
            args.failUnexpected();
        }
    }
    if (!attachments.empty()) post.set("attachments", OBValue(std::move(attachments)));
    if (!items.empty()) post.set("contentItems", OBValue(std::move(items)));
    VendorctlInbox responses;
    Ref<VSWyreConnection> callback = VSWyreConnection::make();
    callback->setMessageBlock([&responses](const Ref<VSWyreMessage>& message) { responses.put(message->dictionary()); });
    auto message = VSWyreMessage::make(VSWyreCreateMessageDictionary(166));
    VSWyreDictionarySetObject(message.get(), "1", OBValue::dictionary({{"postDescription", OBValue(std::move(post))}}));
    message->setValue("2", OBValue(callback->createWyreEndpoint()));
    Ref<VSWyreChannel> channel = vendorctlConnect(service);
    if (!channel || !channel->sendMessage(message.get())) return 1;
    std::optional<OBValue> answer = takeWithin(responses, timeout);
    if (!answer) {
        std::fprintf(stderr, "vendorctl: no answer from %s\n", service.c_str());
        return 1;
    }
    std::printf("shared error %s\n", errorText((*answer)["2"]).c_str());
    return (*answer)["2"].isNull() ? 0 : 1;
}
