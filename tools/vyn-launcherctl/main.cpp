// vyn-launcherctl: tells the service launcher of the device root what to do.
//   status LABEL                     running pid transactions launches last-exit-status
//   event LABEL STREAM NAME [JSON]   an event of a stream (starts the daemon when needed)
//   activity LABEL NAME              fires a scheduled activity now
//   fire-job LABEL SERVICE JOB [STATUS]   a background-task wake (status 2 by default)
//   advance SECONDS                  moves a manual clock (the launcher's and its daemons')
//   wait-exit LABEL                  returns once the job is not running
//   memory-pressure normal|warning|critical
//   post NAME                        a system-wide notification
//   stop                             ends every job and the launcher
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSLaunchProtocol.h"
#include "platform/system/PSMemoryPressureSource.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

int usage() {
    std::fprintf(stderr, "usage: vyn-launcherctl status|event|activity|fire-job|advance|wait-exit|memory-pressure|post|stop …\n");
    return 2;
}

// One line to the launcher, its one-line answer printed.
int ask(const std::string& line) {
    int fd = PSUnixSocket::connectTo(PSLaunchProtocol::socketPath());
    if (fd < 0) {
        std::fprintf(stderr, "vyn-launcherctl: no launcher at %s\n", PSLaunchProtocol::socketPath().c_str());
        return 1;
    }
    PSUnixSocket::writeAll(fd, line + "\n");
    PSLaunchProtocol::LineBuffer buffer;
    char chunk[512];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
        buffer.append(chunk, size_t(n));
        if (auto answer = buffer.nextLine()) {
            ::close(fd);
            std::printf("%s\n", answer->c_str());
            return answer->starts_with("OK") ? 0 : 1;
        }
    }
    ::close(fd);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty()) return usage();
    const std::string& verb = a[0];
    if (verb == "status" && a.size() == 2) return ask("STATUS " + a[1]);
    if (verb == "event" && (a.size() == 4 || a.size() == 5)) {
        OBValue payload = a.size() == 5 ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(a[4]), 0, nullptr)
                                        : OBValue();
        return ask("EVENT " + a[1] + " " + a[2] + " " + a[3] + " " + PSLaunchProtocol::encodePayload(payload));
    }
    if (verb == "activity" && a.size() == 3) return ask("ACTIVITY " + a[1] + " " + a[2]);
    if (verb == "fire-job" && (a.size() == 4 || a.size() == 5)) {
        int64_t status = a.size() == 5 ? std::strtoll(a[4].c_str(), nullptr, 10) : PSBackgroundTaskAgentJobSatisfied;
        OBValue payload = OBValue::dictionary({{"service", a[2]}, {"status", status}});
        return ask("EVENT " + a[1] + " " + std::string(PSBackgroundTaskAgentEventStream) + " " + a[3] + " " +
                   PSLaunchProtocol::encodePayload(payload));
    }
    if (verb == "advance" && a.size() == 2) return ask("ADVANCE " + a[1]);
    if (verb == "wait-exit" && a.size() == 2) return ask("WAIT-EXIT " + a[1]);
    if (verb == "stop" && a.size() == 1) return ask("STOP");
    if (verb == "memory-pressure" && a.size() == 2) {
        uint64_t level = a[1] == "critical" ? PSMemoryPressureCritical : a[1] == "warning" ? PSMemoryPressureWarning : PSMemoryPressureNormal;
        return PSMemoryPressureSource::post(level) ? 0 : 1;
    }
    if (verb == "post" && a.size() == 2) return PSNotifyCenter::shared()->post(a[1]) == PSNotifyStatusOK ? 0 : 1;
    return usage();
}
