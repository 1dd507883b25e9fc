// A daemon for the launcher's tests: checks in with the launcher that started it, takes the
// streams and activities its arguments name and writes one line to $VYN_HELPER_LOG for each
// thing that arrives. Events of its control stream tell it what to do next.
//   ps-launch-helper [--checkin NAME | --register NAME JSON | --service NAME | --stream NAME] ...
//                                checks in, registers scheduled activities (in check-in mode or
//                                with criteria) and background-task services, and takes streams
//   ps-launch-helper --session   as a program that never checks in: serves one connection on its
//                                handed-over socket and exits with the status the peer writes
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBClock.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSLaunchCheckIn.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSScheduledActivity.h"
#include "platform/system/PSUnixSocket.h"

#include <csignal>
#include <sys/socket.h>

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr std::string_view ControlStream = "com.orivane.test.launch-helper";

std::string json(const OBValue& value) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(value.isNull() ? OBValue(OBDictionary{}) : value,
                                                                      OBJSONWritingSortedKeys, nullptr);
    return data ? std::string(data->view()) : std::string("null");
}

// One write per line, so lines of several processes sharing the log never interleave.
void note(const std::string& line) {
    const char* path = std::getenv("VYN_HELPER_LOG");
    if (!path) return;
    int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::string text = line + "\n";
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

std::map<std::string, Ref<PSScheduledActivity>>& activities() {
    static std::map<std::string, Ref<PSScheduledActivity>> registered;
    return registered;
}

void takeActivity(const std::string& name, const OBValue& criteria) {
    activities()[name] = PSScheduledActivity::registerActivity(name, criteria, obDispatchGetMainQueue(), [](PSScheduledActivity* a) {
        note("activity " + a->identifier() + " " + std::to_string(a->state()) + " " + json(a->copyCriteria()));
    });
}

void takeService(const std::string& service) {
    PSBackgroundTaskAgent::shared()->registerService(service, obDispatchGetMainQueue(), [service](const std::string& name, const OBValue& job) {
        note("wake " + service + " " + name + " " + job[PSBackgroundTaskAgentJobStatusKey].stringValue());
    });
}

// A job whose window opens "opensIn" seconds from now on this process's clock.
void addJob(const OBValue& payload) {
    OBValue job = payload["job"].isDictionary() ? payload["job"] : OBValue(OBDictionary{});
    if (payload["opensIn"].isNumber())
        job.set(std::string(PSBackgroundTaskAgentJobWindowStart), OBClock::shared().now() + payload["opensIn"].doubleValue());
    bool added = PSBackgroundTaskAgent::shared()->addJob(payload["service"].stringValue(), payload["name"].stringValue(), job);
    note("added " + payload["name"].stringValue() + (added ? " yes" : " no"));
}

// "set" {"activity", "state"} moves an activity; "add-job" {"service", "name", "job", "opensIn"} adds
// a background-task job; "exit" {"status"} ends the helper; "ignore-term" makes it deaf to SIGTERM.
void control(const std::string& name, const OBValue& payload) {
    note("control " + name + " " + json(payload));
    if (name == "exit") std::exit(payload["status"].intValue());
    if (name == "ignore-term") {
        ::signal(SIGTERM, SIG_IGN);
        return note("ignoring SIGTERM");
    }
    if (name == "add-job") return addJob(payload);
    auto it = activities().find(payload["activity"].stringValue());
    if (it == activities().end()) return;
    if (name == "set") {
        bool taken = it->second->setState(payload["state"].longLongValue());
        note("set " + it->first + " " + payload["state"].stringValue() + (taken ? " yes" : " no"));
    } else if (name == "unregister") {
        it->second->unregister();
    }
}

int serveOneSession() {
    int listening = PSLaunchCheckIn::takeListeningSocket();
    int peer = listening < 0 ? -1 : ::accept(listening, nullptr, nullptr);
    if (peer < 0) return 3;
    note("session");
    std::string line;
    char c;
    while (::read(peer, &c, 1) == 1 && c != '\n') line.push_back(c);
    return std::atoi(line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc == 2 && std::string_view(argv[1]) == "--session") return serveOneSession();
    PSLaunchSession* session = PSLaunchSession::shared();
    session->checkIn();
    note("started " + std::to_string(::getpid()));
    session->setEventStreamHandler(ControlStream, obDispatchGetMainQueue(), control);
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        if (word == "--checkin" && i + 1 < argc) takeActivity(argv[++i], OBValue());
        else if (word == "--service" && i + 1 < argc) takeService(argv[++i]);
        else if (word == "--stream" && i + 1 < argc) {
            std::string stream = argv[++i];
            session->setEventStreamHandler(stream, obDispatchGetMainQueue(), [stream](const std::string& name, const OBValue& payload) {
                note("event " + stream + " " + name + " " + json(payload));
            });
        }
        else if (word == "--register" && i + 2 < argc) {
            std::string name = argv[++i];
            std::string text = argv[++i];
            takeActivity(name, OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(text), 0, nullptr));
        }
    }
    for (;;) OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 3600, false);
}
