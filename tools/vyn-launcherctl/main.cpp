// vyn-launcherctl: tells the service launcher of the device root what to do.
//   status LABEL                     running pid transactions launches last-exit-status
//   waiting LABEL                    the events the daemon has not asked for yet (JSON)
//   event LABEL STREAM NAME [JSON]   an event of a stream (starts the daemon when needed)
//   activity LABEL NAME              runs a scheduled activity now
//   activities LABEL                 the job's activities: state, criteria, seconds to the next due time (JSON)
//   jobs SERVICE                     the service's background-task jobs: whether woken or due, next check (JSON)
//   fire-job LABEL SERVICE JOB [STATUS]   a background-task wake (status 2 by default), for tests
//   condition network none|wifi|cellular, condition roaming on|off, condition power on|off,
//   condition freespace BYTES|off
//   advance SECONDS                  moves a manual clock (the launcher's and its daemons')
//   wait-exit LABEL                  returns once the job is not running
//   memory-pressure normal|warning|critical
//   post NAME                        a system-wide notification
//   stop                             ends every job and the launcher
//   reboot                           ends every job; the launcher applies a pending restore and serves
//                                    again; returns once it does
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSDeviceConditions.h"
#include "platform/system/PSLaunchProtocol.h"
#include "platform/system/PSMemoryPressureSource.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

// One line to the launcher and its one-line answer; nothing when no launcher answers.
std::optional<std::string> request(const std::string& line) {
    int fd = PSUnixSocket::connectTo(PSLaunchProtocol::socketPath());
    if (fd < 0) {
        std::fprintf(stderr, "vyn-launcherctl: no launcher at %s\n", PSLaunchProtocol::socketPath().c_str());
        return std::nullopt;
    }
    PSUnixSocket::writeAll(fd, line + "\n");
    PSLaunchProtocol::LineBuffer buffer;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
        buffer.append(chunk, size_t(n));
        if (auto answer = buffer.nextLine()) {
            ::close(fd);
            return answer;
        }
    }
    ::close(fd);
    return std::nullopt;
}

// The launcher's answer printed as it is.
int ask(const std::string& line) {
    auto answer = request(line);
    if (!answer) return 1;
    std::printf("%s\n", answer->c_str());
    return answer->starts_with("OK") ? 0 : 1;
}

// An answer "OK hex" printed as the JSON of its payload.
int askForList(const std::string& line) {
    auto answer = request(line);
    if (!answer) return 1;
    if (!answer->starts_with("OK ")) {
        std::printf("%s\n", answer->c_str());
        return 1;
    }
    OBValue list = PSLaunchProtocol::decodePayload(std::string_view(*answer).substr(3));
    auto json = OBJSONSerialization::dataWithJSONObject_options_error(list, OBJSONWritingPrettyPrinted | OBJSONWritingSortedKeys,
                                                                      nullptr);
    std::printf("%s\n", json ? json->toString().c_str() : "[]");
    return 0;
}

// The control socket's inode: a new launcher makes a new socket.
ino_t socketInode() {
    struct stat status {};
    return ::stat(PSLaunchProtocol::socketPath().c_str(), &status) == 0 ? status.st_ino : 0;
}

// Asks for the reboot, then waits (bounded, against a launcher that never comes back) until the
// launcher serves again: once the old one is gone (no socket to reach, or a new socket) and a new one answers.
int reboot() {
    ino_t before = socketInode();
    if (ask("REBOOT") != 0) return 1;
    bool gone = false;
    // A reboot first ends every job and applies a waiting restore, which on a loaded machine takes a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
        ino_t now = socketInode();
        int fd = now != 0 ? PSUnixSocket::connectTo(PSLaunchProtocol::socketPath()) : -1;
        if (fd >= 0) ::close(fd);
        if (fd < 0 || now != before) gone = true;
        if (gone && fd >= 0) return 0;
        ::usleep(5000);
    }
    std::fprintf(stderr, "vyn-launcherctl: the launcher did not come back\n");
    return 1;
}

// The words of a verb: `needed` of them, and up to `optional` more.
std::vector<std::string> takeWords(ToolArguments& args, const std::string& verb, std::initializer_list<const char*> needed,
                                   std::initializer_list<const char*> optional = {}) {
    std::vector<std::string> words;
    for (const char* what : needed) {
        if (args.atEnd()) ToolArguments::fail(verb + " needs " + what);
        words.push_back(args.takeWord(what));
    }
    for (const char* what : optional)
        if (!args.atEnd()) words.push_back(args.takeWord(what));
    if (!args.atEnd()) args.failUnexpected();
    return words;
}

// Through the launcher when one runs, so the time power came on is on its clock; else directly.
int setCondition(const std::vector<std::string>& words) {
    const std::string& what = words[0];
    const std::string& value = words[1];
    if (!PSDeviceConditions::isSetting(what, value))
        ToolArguments::fail("condition takes network none|wifi|cellular, roaming on|off, power on|off or freespace BYTES|off");
    if (int fd = PSUnixSocket::connectTo(PSLaunchProtocol::socketPath()); fd >= 0) {
        ::close(fd);
        return ask("CONDITION " + what + " " + value);
    }
    return PSDeviceConditions::applySetting(what, value) ? 0 : 1;
}

// A verb of one launcher request naming one word.
ToolVerbs::Verb asking(const char* verb, const char* request, const char* what, int (*send)(const std::string&)) {
    return {verb, what, [=](ToolArguments& args) { return send(std::string(request) + " " + takeWords(args, verb, {what})[0]); }};
}

int event(ToolArguments& args) {
    auto a = takeWords(args, "event", {"LABEL", "STREAM", "NAME"}, {"JSON"});
    OBValue payload = a.size() == 4 ? ToolArguments::json(a[3], "the event's payload") : OBValue();
    return ask("EVENT " + a[0] + " " + a[1] + " " + a[2] + " " + PSLaunchProtocol::encodePayload(payload));
}

int activity(ToolArguments& args) {
    auto a = takeWords(args, "activity", {"LABEL", "NAME"});
    return ask("ACTIVITY " + a[0] + " " + a[1]);
}

int fireJob(ToolArguments& args) {
    auto a = takeWords(args, "fire-job", {"LABEL", "SERVICE", "JOB"}, {"STATUS"});
    int64_t status = a.size() == 4 ? ToolArguments::integer(a[3], "the job's STATUS") : PSBackgroundTaskAgentJobSatisfied;
    OBValue payload = PSBackgroundTaskAgent::wakePayload(a[1], status);
    return ask("EVENT " + a[0] + " " + std::string(PSBackgroundTaskAgentEventStream) + " " + a[2] + " " +
               PSLaunchProtocol::encodePayload(payload));
}

int advance(ToolArguments& args) {
    auto a = takeWords(args, "advance", {"SECONDS"});
    ToolArguments::number(a[0], "advance", 0, std::numeric_limits<double>::max());
    return ask("ADVANCE " + a[0]);
}

int memoryPressure(ToolArguments& args) {
    const std::string level = takeWords(args, "memory-pressure", {"a level"})[0];
    if (level != "normal" && level != "warning" && level != "critical")
        ToolArguments::fail("memory-pressure needs normal, warning or critical, not '" + level + "'");
    return PSMemoryPressureSource::post(level == "critical" ? PSMemoryPressureCritical
                                        : level == "warning" ? PSMemoryPressureWarning
                                                             : PSMemoryPressureNormal)
               ? 0
               : 1;
}

const ToolVerbs& verbs() {
    static const ToolVerbs table("vyn-launcherctl", {
        asking("status", "STATUS", "LABEL", ask),
        asking("waiting", "WAITING", "LABEL", askForList),
        {"event", "LABEL STREAM NAME [JSON]", event},
        {"activity", "LABEL NAME", activity},
        asking("activities", "ACTIVITIES", "LABEL", askForList),
        asking("jobs", "JOBS", "SERVICE", askForList),
        {"fire-job", "LABEL SERVICE JOB [STATUS]", fireJob},
        {"condition", "network none|wifi|cellular | roaming on|off | power on|off | freespace BYTES|off",
         [](ToolArguments& args) { return setCondition(takeWords(args, "condition", {"network, roaming or power", "its value"})); }},
        {"advance", "SECONDS", advance},
        asking("wait-exit", "WAIT-EXIT", "LABEL", ask),
        {"memory-pressure", "normal|warning|critical", memoryPressure},
        {"post", "NAME", [](ToolArguments& args) {
             return PSNotifyCenter::shared()->post(takeWords(args, "post", {"NAME"})[0]) == PSNotifyStatusOK ? 0 : 1;
         }},
        {"stop", "", [](ToolArguments& args) { return takeWords(args, "stop", {}), ask("STOP"); }},
        {"reboot", "", [](ToolArguments& args) { return takeWords(args, "reboot", {}), reboot(); }},
    });
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vyn-launcherctl", argc, argv, [](ToolArguments& args) { return verbs().dispatch(args); });
}
