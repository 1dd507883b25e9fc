// The other program of the application-services tests, under the root in $VYN_ROOT:
//   make-package OUT ID KIND     writes a package of ID whose executable is this program; KIND is
//                                "ok" or the hostile entry it carries instead ("parent", "absolute",
//                                "link", "special", "bomb", "badid", "noexec")
//   observe                      prints "ready", then each workspace message it hears: "<selector> <id>"
//   progress ID DONE TOTAL STATE sets an install's progress
//   read-progress ID             prints "DONE TOTAL STATE", or "none"
//   proxy ID                     prints "installed placeholder type", or "none"
//   alert                        shows an alert, prints its identifier and exits
// Started by the launcher (no arguments, a launch request in the environment) it is the test
// application: it writes its request to "/tmp/launched/<ID>.plist" under the root, reports itself
// in the background on SIGUSR1 and exits on SIGTERM. Started as a remote alert's stand-in (an
// identifier in "VYN_REMOTE_ALERT") it writes the alert it finds to "/tmp/remote-alert.plist".
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSApplicationLauncher.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationStateMonitor.h"
#include "platform/system/PSRemoteAlertService.h"
#include "platform/system/PSUserAlert.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSApplicationWorkspaceObserver.h"
#include "platform/system/PSInstallProgress.h"

#include <zip.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

struct Entry {
    std::string name;
    std::string bytes;
    mode_t type = S_IFREG;
};

bool writeZip(const std::string& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (const auto& e : entries) {
        zip_source_t* source = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        zip_int64_t index = zip_file_add(z, e.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) return zip_discard(z), false;
        zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.type | 0755) << 16);
    }
    return zip_close(z) == 0;
}

std::string infoPlist(const std::string& identifier, bool withExecutable) {
    OBDictionary info{{"OBBundleIdentifier", identifier},
                      {"OBBundleVersion", "7"},
                      {"OBBundleShortVersionString", "1.0"},
                      {"OBBundleURLTypes", OBArray{OBValue(OBDictionary{{"OBBundleURLSchemes", OBArray{OBValue("vyntest")}}})}}};
    if (withExecutable) info.set("OBBundleExecutable", "TestApp");
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(info), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    return data ? std::string(data->view()) : std::string();
}

int makePackage(const std::string& out, const std::string& identifier, std::string_view kind) {
    // Only a package that installs is run: a hostile one carries a stand-in executable, since this
    // program is large (under the sanitizer most of all) and compressing it is what made them slow.
    std::string binary = "#!/bin/sh\n";
    if (kind == "ok") {
        std::ifstream self("/proc/self/exe", std::ios::binary);
        binary.assign(std::istreambuf_iterator<char>(self), std::istreambuf_iterator<char>());
    }
    std::vector<Entry> entries{{"Payload/", "", S_IFDIR},
                               {"Payload/Test.app/Info.plist", infoPlist(kind == "badid" ? "../escape" : identifier, kind != "noexec")},
                               {"Payload/Test.app/TestApp", binary}};
    if (kind == "parent") entries.push_back({"Payload/Test.app/../../../escaped", "x"});
    if (kind == "absolute") entries.push_back({"/tmp/escaped", "x"});
    if (kind == "link") entries.push_back({"Payload/Test.app/link", "/etc/passwd", S_IFLNK});
    if (kind == "special") entries.push_back({"Payload/Test.app/fifo", "", S_IFIFO});
    if (kind == "bomb") entries.push_back({"Payload/Test.app/zeros", std::string(size_t(64) << 20, '\0')});
    return writeZip(out, entries) ? 0 : 1;
}

class Printer : public OBObject, public PSApplicationWorkspaceObserver {
public:
    void print(const char* selector, const OBArray& proxies) {
        for (const auto& p : proxies)
            std::printf("%s %s\n", selector, p.objectAs<PSApplicationProxy>()->applicationIdentifier().c_str());
        std::fflush(stdout);
    }
    void applicationsDidInstall(const OBArray& p) override { print("applicationsDidInstall:", p); }
    void applicationsDidUninstall(const OBArray& p) override { print("applicationsDidUninstall:", p); }
    void applicationInstallsDidPause(const OBArray& p) override { print("applicationInstallsDidPause:", p); }
    void applicationInstallsDidStart(const OBArray& p) override { print("applicationInstallsDidStart:", p); }
    static void obRegister(OBRegistry& r) {
        r.def<Printer, OBObject>("PSAppServicesTestPrinter")
            .adopts("PSApplicationWorkspaceObserver")
            .exposed("applicationsDidInstall:", &Printer::applicationsDidInstall)
            .exposed("applicationsDidUninstall:", &Printer::applicationsDidUninstall)
            .exposed("applicationInstallsDidPause:", &Printer::applicationInstallsDidPause)
            .exposed("applicationInstallsDidStart:", &Printer::applicationInstallsDidStart);
    }
};

int observe() {
    static Ref<Printer> printer = make<Printer>();
    PSApplicationWorkspace::defaultWorkspace()->addObserver(printer.get());
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) ::pause();
}

int setProgress(const std::string& identifier, char** values) {
    auto progress = PSInstallProgress::progressForApplication_withPhase(identifier, 0);
    if (!progress) return 1;
    progress->setCompletedUnitCount(std::stoll(values[0]));
    progress->setTotalUnitCount(std::stoll(values[1]));
    progress->setInstallState(std::stoll(values[2]));
    return 0;
}

int readProgress(const std::string& identifier) {
    auto progress = PSInstallProgress::progressForApplication_withPhase(identifier, 0);
    if (!progress) return std::printf("none\n"), 0;
    std::printf("%lld %lld %lld\n", (long long)progress->completedUnitCount(), (long long)progress->totalUnitCount(),
                (long long)progress->installState());
    return 0;
}

int printProxy(const std::string& identifier) {
    auto proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder(identifier, true);
    if (!proxy) return std::printf("none\n"), 0;
    std::printf("%d %d %lld\n", proxy->isInstalled(), proxy->isPlaceholder(), (long long)proxy->installType());
    return 0;
}

int runAsApplication() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    OBDictionary request = PSApplicationLauncher::launchRequest();
    std::string identifier = request[PSLaunchRequestBundleIdentifierKey].string();
    request.set("ProcessIdentifier", int64_t(::getpid()));
    std::string folder = OBDeviceRoot::hostPath("/tmp/launched");
    std::filesystem::create_directories(folder);
    OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(request), folder + "/" + identifier + ".plist",
                                                                       OBPropertyListBinaryFormat_v1_0, nullptr);
    for (int signal = 0; sigwait(&signals, &signal) == 0;) {
        if (signal == SIGTERM) return 0;
        PSApplicationStateMonitor::reportApplicationState(identifier, PSApplicationStateBackgroundRunning);
    }
    return 1;
}

int runAsStandIn(const char* identifier) {
    OBDictionary alert = PSRemoteAlertService::sharedService()->alertWithIdentifier(std::atoll(identifier));
    std::filesystem::create_directories(OBDeviceRoot::hostPath("/tmp"));
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(
               OBValue(alert), OBDeviceRoot::hostPath("/tmp/remote-alert.plist"), OBPropertyListBinaryFormat_v1_0, nullptr)
               ? 0
               : 1;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    Printer::obRegister(OBRegistry::shared());
    std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "make-package" && argc == 5) return makePackage(argv[2], argv[3], argv[4]);
    if (command == "observe") return observe();
    if (command == "progress" && argc == 6) return setProgress(argv[2], argv + 3);
    if (command == "read-progress" && argc == 3) return readProgress(argv[2]);
    if (command == "proxy" && argc == 3) return printProxy(argv[2]);
    if (command == "alert") {
        auto alert = PSUserAlert::make(0, 0, {{std::string(PSUserAlertHeaderKey), "Left behind"}});
        std::printf("%lld\n", (long long)alert->identifier());
        std::fflush(stdout);
        _exit(0);  // ends without cancelling, as a program that crashed would
    }
    if (argc == 1 && !PSApplicationLauncher::launchRequest().empty()) return runAsApplication();
    if (const char* alert = std::getenv(std::string(PSRemoteAlertEnvironmentVariable).c_str()); argc == 1 && alert)
        return runAsStandIn(alert);
    return 2;
}
