// wrist-sim: the paired wrist device of the device root ($VYN_ROOT).
//   serve                               listens for Peerlink and for orders; prints "ready", runs until stop
//   status                              devices, arrivals and messages so far (JSON)
//   devices [add NAME [--inactive] | clear]   the paired devices, one line each: name, destination, state
//   log                                 one JSON line per arrival
//   fail-next-send N                    the Nth send from now fails (1: the next)
//   begin-sync [SERVICE]                a paired sync of the service (com.orivane.duomirror.tapdeck), through
//                                       the service launcher; prints the session's identifier
//   stop                                ends `serve`
// Without a running `serve` (or, for begin-sync, a launcher with a job for the service), they fail with status 1.
#include "WristSimulator.h"

#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/duomirror/DMRSyncCoordinator.h"
#include "platform/frameworks/peerlink/PeerlinkLink.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/system/PSLaunchProtocol.h"
#include "platform/system/PSServiceLauncher.h"
#include "platform/system/PSUnixSocket.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

int serve() {
    Ref<WristSimulator> simulator = WristSimulator::make();
    std::atomic<bool> stopping = false;
    simulator->setStopHandler([&stopping] {
        obDispatchAsync(obDispatchGetMainQueue(), [&stopping] { stopping = true; });
    });
    Ref<OBError> error;
    if (!simulator->start(&error)) {
        std::fprintf(stderr, "wrist-sim: %s\n", error ? error->localizedDescription().c_str() : "cannot listen");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (!stopping) OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 1, true);
    simulator->stop();
    return 0;
}

// One order to the running simulator; its answer, or nothing with the reason printed.
std::optional<OBValue> order(WristSimulatorControl number, OBDictionary fields = {}) {
    Ref<OBError> error;
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(WristSimulatorControlServiceName, &error);
    if (!channel) {
        std::fprintf(stderr, "wrist-sim: no simulator is serving in this device root\n");
        return std::nullopt;
    }
    channel->resume();
    fields.set("0", int64_t(number));
    Ref<VSWyreMessage> answer = channel->sendMessageWithReplySync(VSWyreMessage::make(OBValue(fields)).get(), &error);
    channel->cancel();
    if (!answer) {
        std::fprintf(stderr, "wrist-sim: the simulator did not answer\n");
        return std::nullopt;
    }
    if (auto refusal = VSWyreDictionaryCopyObjectWithClass(answer.get(), PeerlinkLinkErrorKey, "OBError").objectAs<OBError>()) {
        std::fprintf(stderr, "wrist-sim: %s\n", refusal->localizedDescription().c_str());
        return std::nullopt;
    }
    return answer->valueForKey(PeerlinkLinkAnswerKey);
}

int printLines(const std::optional<OBValue>& answer) {
    if (!answer) return 1;
    for (const auto& line : answer->array()) std::printf("%s\n", line.stringValue().c_str());
    return 0;
}

int devices(ToolArguments& args) {
    OBDictionary fields;
    if (args.take("clear")) {
        fields.set("3", "clear");
    } else if (args.take("add")) {
        fields.set("3", "add");
        fields.set("4", args.takeWord("the device's NAME"));
        fields.set("5", !args.take("--inactive"));
    }
    if (!args.atEnd()) args.failUnexpected();
    return printLines(order(WristSimulatorControlDevices, fields));
}

// The launcher's one-line answer to one line; nothing when no launcher runs.
std::optional<std::string> askLauncher(const std::string& line) {
    int fd = PSUnixSocket::connectTo(PSLaunchProtocol::socketPath());
    if (fd < 0) return std::nullopt;
    PSUnixSocket::writeAll(fd, line + "\n");
    PSLaunchProtocol::LineBuffer buffer;
    char chunk[4096];
    std::optional<std::string> answer;
    for (ssize_t n; !answer && (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
        buffer.append(chunk, size_t(n));
        answer = buffer.nextLine();
    }
    ::close(fd);
    return answer;
}

// The paired device starts a sync: the launcher hands it to whichever job declared the service.
int beginSync(ToolArguments& args) {
    std::string service = args.atEnd() ? std::string("com.orivane.duomirror.tapdeck") : args.takeWord("the SERVICE");
    if (!args.atEnd()) args.failUnexpected();
    if (service.empty() || service.find_first_of(" \t\n") != std::string::npos) ToolArguments::fail("a SERVICE is one word");
    std::string session = OBUUID::make()->UUIDString();
    auto answer = askLauncher("MATCH " + std::string(PSLaunchDuomirrorSyncStream) + " " + service + " " +
                              PSLaunchProtocol::encodePayload(OBValue::dictionary({{std::string(DMRSyncSessionIdentifierKey), session}})));
    if (!answer) {
        std::fprintf(stderr, "wrist-sim: no service launcher runs in this device root\n");
        return 1;
    }
    if (*answer == "OK 0" || !answer->starts_with("OK")) {
        std::fprintf(stderr, "wrist-sim: no job takes paired syncs of %s\n", service.c_str());
        return 1;
    }
    std::printf("%s\n", session.c_str());
    return 0;
}

int failNextSend(ToolArguments& args) {
    OBDictionary fields;
    fields.set("3", args.takeInteger("N, which send from now fails", 0, 1 << 30));
    if (!args.atEnd()) args.failUnexpected();
    return order(WristSimulatorControlFailNextSend, fields) ? 0 : 1;
}

int status() {
    auto answer = order(WristSimulatorControlStatus);
    if (!answer) return 1;
    auto json = OBJSONSerialization::dataWithJSONObject_options_error(*answer, 2, nullptr);
    std::printf("%s\n", json ? json->toString().c_str() : "{}");
    return 0;
}

const ToolVerbs& verbs() {
    static const ToolVerbs table("wrist-sim", {
        {"serve", "", ToolVerbs::bare(serve)},
        {"status", "", ToolVerbs::bare(status)},
        {"devices", "[add NAME [--inactive] | clear]", devices},
        {"log", "", ToolVerbs::bare([] { return printLines(order(WristSimulatorControlLog)); })},
        {"fail-next-send", "N", failNextSend},
        {"begin-sync", "[SERVICE]", beginSync},
        {"stop", "", ToolVerbs::bare([] { return order(WristSimulatorControlStop) ? 0 : 1; })},
    });
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram("com.orivane.wrist-sim", OBProgramKind::Daemon);
    return ToolArguments::run("wrist-sim", argc, argv, [](ToolArguments& args) { return verbs().dispatch(args); });
}
