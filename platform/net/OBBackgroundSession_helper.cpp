// A program with a background session, for the reconnection tests:
//   ob-background-session start IDENTIFIER URL   starts a task, prints "started N", then waits to be killed
//   ob-background-session reconnect IDENTIFIER   prints "ended N CODE" for each task the last run left,
//                                                then "next N" (a new task's identifier), and exits
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"

#include <cstdio>
#include <string>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

class Ended : public OBObject, public OBURLSessionTaskDelegate {
public:
    void URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask* task, OBError* error) override {
        std::printf("ended %llu %lld\n", (unsigned long long)task->taskIdentifier(), (long long)(error ? error->code() : 0));
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBRegistry::shared().def<Ended, OBObject>("TEnded").adopts("OBURLSessionTaskDelegate")
        .exposed("URLSession:task:didCompleteWithError:", &Ended::URLSession_task_didCompleteWithError);
    if (argc < 3) return 2;
    std::string command = argv[1];
    auto configuration = OBURLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(argv[2]);
    Ref<Ended> delegate = adopt(new Ended());
    auto session = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, delegate.get(), nullptr);
    if (command == "start" && argc == 4) {
        auto task = session->dataTaskWithURL(OBURL::URLWithString(argv[3]));
        task->resume();
        std::printf("started %llu\n", (unsigned long long)task->taskIdentifier());
        std::fflush(stdout);
        for (;;) ::pause();
    }
    if (command != "reconnect") return 2;
    OBTestPump::runUntil([] { return false; }, 1);  // the reports go out on the delegate queue
    auto task = session->dataTaskWithURL(OBURL::URLWithString("http://127.0.0.1:9/"));
    std::printf("next %llu\n", (unsigned long long)task->taskIdentifier());
    return 0;
}
