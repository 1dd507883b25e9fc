// Plays the push server and its clients at the push service of the root in $VYN_ROOT:
//   listen --env E --port P [--topics T,...] [--count N]   claims the port, prints "token: HEX", then
//                                                          "message: TOPIC JSON" lines (and "token: HEX" when
//                                                          it changes); exits after N messages
//   send --env E --topic T JSON                           prints "delivered", "held" or "dropped"
//   token --env E --port P | rotate-token --env E --port P   prints the port's token (a new one)
//   ports                                                 port, environment, live or idle, held count, topics
// Exits 1 when the service refuses (a port another program holds) or cannot be reached.
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSPushConnection.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"

#include <cstdio>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

std::string hex(const OBData& data) { return data.hexadecimalString(); }

void say(const std::string& text) {
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

class Listener : public OBObject, public PSPushConnectionDelegate {
public:
    int64_t remaining = -1;
    bool finished = false;
    void connection_didReceivePublicToken(PSPushConnection*, const OBData& token) override { say("token: " + hex(token)); }
    void connection_didReceiveMessageForTopic_userInfo(PSPushConnection*, const std::string& topic,
                                                        const OBDictionary& userInfo) override {
        auto json = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(userInfo), OBJSONWritingSortedKeys, nullptr);
        say("message: " + topic + " " + (json ? std::string(json->view()) : "{}"));
        if (remaining > 0 && --remaining == 0) {
            finished = true;
            OBRunLoop::mainRunLoop()->stop();
        }
    }
    static void obRegister(OBRegistry& r) {
        r.def<Listener, OBObject>("VynPushctlListener")
            .adopts("PSPushConnectionDelegate")
            .exposed("connection:didReceivePublicToken:", &Listener::connection_didReceivePublicToken)
            .exposed("connection:didReceiveMessageForTopic:userInfo:", &Listener::connection_didReceiveMessageForTopic_userInfo);
    }
};

struct Options {
    std::string environment, port, topic;
    std::vector<std::string> topics;
    bool topicsGiven = false;
    int64_t count = -1;
};

Options options(ToolArguments& args, bool takesJSON, std::string* json) {
    Options o;
    while (!args.atEnd()) {
        if (args.take("--env")) o.environment = args.takeWord("--env");
        else if (args.take("--port")) o.port = args.takeWord("--port");
        else if (args.take("--topic")) o.topic = args.takeWord("--topic");
        else if (args.take("--count")) o.count = args.takeInteger("--count", 1);
        else if (args.take("--topics")) {
            o.topicsGiven = true;
            std::string list = args.takeWord("--topics");
            for (size_t start = 0; start < list.size();) {
                size_t comma = std::min(list.find(',', start), list.size());
                if (comma > start) o.topics.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (takesJSON && !args.nextIsOption() && json->empty()) *json = args.takeWord("JSON");
        else args.failUnexpected();
    }
    if (!PSPushServer::isValidEnvironment(o.environment)) ToolArguments::fail("--env is production or development");
    return o;
}

int answer(const std::vector<std::string>& lines, const std::string& expected) {
    if (lines.empty()) return std::fputs("vyn-pushctl: the push service cannot be reached\n", stderr), 1;
    const std::string& last = lines.back();
    if (last.rfind(expected, 0) != 0) return std::fprintf(stderr, "vyn-pushctl: %s\n", last.c_str()), 1;
    return say(last.substr(expected.size())), 0;
}

void needPort(const Options& o) {
    if (!PSPushServer::isValidName(o.port)) ToolArguments::fail("--port names a plain port");
}

int listen(ToolArguments& args) {
    Options o = options(args, false, nullptr);
    needPort(o);
    auto connection = PSPushConnection::initWithEnvironmentName_namedDelegatePort(o.environment, o.port);
    if (!connection) return std::fputs("vyn-pushctl: the port cannot be claimed\n", stderr), 1;
    auto listener = make<Listener>();
    listener->remaining = o.count;
    connection->setDelegate(listener.get());
    if (o.topicsGiven && !connection->setEnabledTopics(o.topics)) return std::fputs("vyn-pushctl: bad topics\n", stderr), 1;
    // Printed once the topics are sent, so a message sent after this line reaches the port.
    say("token: " + hex(connection->publicToken()));
    connection->scheduleInRunLoop(OBRunLoop::mainRunLoop());
    // A run with nothing to do returns at once, so each pass waits for the next message.
    while (!listener->finished) OBRunLoop::mainRunLoop()->runMode_beforeDate(OBDefaultRunLoopMode, OBDate::distantFuture());
    return 0;
}

int ports() {
    auto lines = PSPushConnection::askService("PORTS");
    for (const auto& line : lines)
        if (line.rfind("PORT ", 0) == 0) say(line.substr(5));
    return lines.empty() ? 1 : 0;
}

int send(ToolArguments& args) {
    std::string json;
    Options o = options(args, true, &json);
    if (!PSPushServer::isValidName(o.topic)) ToolArguments::fail("--topic names a plain topic");
    if (!ToolArguments::json(json, "JSON").isDictionary()) ToolArguments::fail("the message is a JSON object");
    auto compact = OBJSONSerialization::dataWithJSONObject_options_error(ToolArguments::json(json, "JSON"), 0, nullptr);
    return answer(PSPushConnection::askService("SEND " + o.environment + " " + o.topic + " " + std::string(compact->view())),
                  "RESULT ");
}

// The port's token, or a new one.
int token(ToolArguments& args, const std::string& verb) {
    std::string json;
    Options o = options(args, false, &json);
    needPort(o);
    return answer(PSPushConnection::askService((verb == "token" ? "TOKEN " : "ROTATE ") + o.environment + " " + o.port), "OK ");
}

const ToolVerbs& verbs() {
    static const ToolVerbs table("vyn-pushctl", {
        {"listen", "--env E --port P [--topics T,...] [--count N]", listen},
        {"send", "--env E --topic T JSON", send},
        {"token|rotate-token", "--env E --port P", token},
        {"ports", "", ToolVerbs::bare(ports)},
    });
    return table;
}

int command(ToolArguments& args) {
    static bool registered = (Listener::obRegister(OBRegistry::shared()), true);
    (void)registered;
    return verbs().dispatch(args);
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vyn-pushctl", argc, argv, command);
}
