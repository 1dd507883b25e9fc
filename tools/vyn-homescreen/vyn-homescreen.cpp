// Plays the user at the home screen of the device root in $VYN_ROOT:
//   install PACKAGE [--placeholder] [--type N]   installs a package (or a placeholder folder)
//   apps                                          every application: id, kind, install type, progress, badge
//   pause|resume|cancel|prioritize BUNDLE         taps on an install's icon
//   state BUNDLE N                                sets the state of the application's running process
//   switch-user                                   switches users, waiting for the stakeholders' tasks
//   odr BUNDLE FRACTION|done                      moves an on-demand resources download on
//   bulletins                                     the bulletins: section, record, title, message
//   clear-bulletin SECTION RECORD                 the user clears a bulletin
//   alerts                                        the alerts waiting: id, header, message, buttons
//   answer ID default|alternate|other [TEXT…]     answers an alert (with its text fields' values)
//   restore-responder                             answers every restore start until ended ("ready" once it listens)
//   sync-activity                                 the sync indicator ("on"/"off"), then each call: on|off TIMEOUT
// Texts from applications are printed as given. Exits 1 when what was asked cannot be done.
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationStateMonitor.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSBulletinDataProvider.h"
#include "platform/system/PSBulletinService.h"
#include "platform/system/PSHomeScreenRestoreResponder.h"
#include "platform/system/PSHomeScreenSyncActivity.h"
#include "platform/system/PSInstallProgress.h"
#include "platform/system/PSMultiUserManager.h"
#include "platform/system/PSOnDemandResourcesService.h"
#include "platform/system/PSUserAlert.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"
#include "tools/support/ToolOutput.h"

#include <cstdio>
#include <functional>
#include <map>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

void line(const std::vector<std::string>& fields) { ToolOutput::line(fields); }
int done(bool ok, const std::string& failure) { return ToolOutput::done("vyn-homescreen", ok, failure); }

int install(ToolArguments& args) {
    std::string path = args.takeWord("PACKAGE");
    OBDictionary options;
    while (!args.atEnd()) {
        if (args.take("--placeholder"))
            options.set(std::string(PSInstallOptionPackageType), std::string(PSInstallPackageTypePlaceholder));
        else if (args.take("--type"))
            options.set(std::string(PSInstallOptionInstallType), args.takeInteger("install type", 1, 7));
        else
            args.failUnexpected();
    }
    Ref<OBError> error;
    bool ok = PSApplicationWorkspace::defaultWorkspace()->installApplication_withOptions_error(path, options, &error);
    if (ok) return 0;
    std::fprintf(stderr, "vyn-homescreen: %s: %s\n", error->userInfo()[PSApplicationWorkspaceErrorNameKey].string().c_str(),
                 error->localizedDescription().c_str());
    return 1;
}

int apps() {
    for (const auto& proxy : PSApplicationWorkspace::defaultWorkspace()->allApplications()) {
        std::vector<std::string> fields{proxy->applicationIdentifier(),
                                        proxy->isPlaceholder() ? "placeholder" : proxy->isRemovedSystemApp() ? "removed" : "installed",
                                        "type " + std::to_string(proxy->installType())};
        if (auto p = PSInstallProgress::progressForApplication_withPhase(proxy->applicationIdentifier(), 0))
            fields.push_back(std::to_string(p->completedUnitCount()) + "/" + std::to_string(p->totalUnitCount()) +
                             " state " + std::to_string(p->installState()) + (p->isPaused() ? " paused" : ""));
        if (OBValue badge = PSApplicationWorkspace::defaultWorkspace()->badgeValueForBundleIdentifier(proxy->applicationIdentifier());
            badge.isString())
            fields.push_back("badge " + badge.string());
        line(fields);
    }
    return 0;
}

int tap(const std::string& action, ToolArguments& args) {
    std::string bundle = args.takeWord("BUNDLE");
    auto* workspace = PSApplicationWorkspace::defaultWorkspace();
    static const std::map<std::string, bool (PSApplicationWorkspace::*)(const std::string&)> taps{
        {"pause", &PSApplicationWorkspace::pauseInstallForApplication},
        {"resume", &PSApplicationWorkspace::resumeInstallForApplication},
        {"cancel", &PSApplicationWorkspace::cancelInstallForApplication},
        {"prioritize", &PSApplicationWorkspace::prioritizeInstallForApplication}};
    return done((workspace->*taps.at(action))(bundle), "no install of " + bundle + " to " + action);
}

int state(ToolArguments& args) {
    std::string bundle = args.takeWord("BUNDLE");
    int64_t value = args.takeInteger("state", 0, 32);
    OBDictionary info = PSApplicationStateMonitor::make()->applicationInfoForApplication(bundle);
    if (info.empty()) return done(false, bundle + " does not run");
    PSApplicationStateMonitor::setApplicationState(bundle, value, pid_t(info[PSApplicationStateProcessIDKey].longLongValue()));
    return 0;
}

int switchUser() {
    size_t last = 0;
    PSMultiUserManager::sharedManager()->switchUser([&](size_t open) {
        if (open != last) line({"waiting for " + std::to_string(open) + " task(s)"});
        last = open;
    });
    line({"switched"});
    return 0;
}

int odr(ToolArguments& args) {
    std::string bundle = args.takeWord("BUNDLE");
    double fraction = args.take("done") ? 1.0 : args.takeNumber("fraction", 0, 1);
    return done(PSOnDemandResourcesService::setFractionCompleted(bundle, fraction), "no on-demand download of " + bundle);
}

int bulletins() {
    for (const auto& b : PSBulletinService::allBulletins())
        line({b[PSBulletinSectionIDKey].string(), b[PSBulletinRecordIDKey].string(), b[PSBulletinTitleKey].string(),
              b[PSBulletinMessageKey].string()});
    return 0;
}

int alerts() {
    for (const auto& a : PSUserAlert::pendingAlerts()) {
        std::vector<std::string> fields{std::to_string(a.identifier), a.dictionary[PSUserAlertHeaderKey].string(),
                                        a.dictionary[PSUserAlertMessageKey].string()};
        for (auto key : {PSUserAlertDefaultButtonTitleKey, PSUserAlertAlternateButtonTitleKey, PSUserAlertOtherButtonTitleKey})
            if (a.dictionary[key].isString()) fields.push_back("[" + a.dictionary[key].string() + "]");
        line(fields);
    }
    return 0;
}

int answer(ToolArguments& args) {
    int64_t identifier = args.takeInteger("ID", 1);
    static const std::map<std::string, uint64_t> responses{
        {"default", PSUserAlertResponseDefault}, {"alternate", PSUserAlertResponseAlternate}, {"other", PSUserAlertResponseOther}};
    auto response = responses.find(args.takeWord("default|alternate|other"));
    if (response == responses.end()) ToolArguments::fail("the answer is one of default, alternate, other");
    return done(PSUserAlert::respondToAlert(identifier, response->second, args.takeRest()),
                "no alert " + std::to_string(identifier) + " waits");
}

// The home screen's answer to a restore that asks whether it may go on: every one, on the main queue.
int restoreResponder() {
    Ref<PSHomeScreenRestoreResponder> responder = PSHomeScreenRestoreResponder::startOnQueue(obDispatchGetMainQueue());
    if (!responder) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 3600, false);
}

int syncActivity() {
    std::printf("%s\n", PSHomeScreenSyncActivity::showsSyncActivity() ? "on" : "off");
    for (const OBValue& call : PSHomeScreenSyncActivity::calls())
        std::printf("%s %lld\n", call["Shows"].boolValue() ? "on" : "off", (long long)call["Timeout"].longLongValue());
    return 0;
}

int clearBulletin(ToolArguments& args) {
    std::string section = args.takeWord("SECTION");
    std::string record = args.takeWord("RECORD");
    return done(PSBulletinService::clearBulletin(section, record), "no bulletin " + record + " in " + section);
}

const ToolVerbs& verbs() {
    static const ToolVerbs table("vyn-homescreen", {
        {"install", "PACKAGE [--placeholder] [--type N]", install},
        {"apps", "", ToolVerbs::bare(apps)},
        {"pause|resume|cancel|prioritize", "BUNDLE", [](ToolArguments& a, const std::string& verb) { return tap(verb, a); }},
        {"state", "BUNDLE N", state},
        {"switch-user", "", ToolVerbs::bare(switchUser)},
        {"odr", "BUNDLE FRACTION|done", odr},
        {"bulletins", "", ToolVerbs::bare(bulletins)},
        {"clear-bulletin", "SECTION RECORD", clearBulletin},
        {"alerts", "", ToolVerbs::bare(alerts)},
        {"answer", "ID default|alternate|other [TEXT...]", answer},
        {"restore-responder", "", ToolVerbs::bare(restoreResponder)},
        {"sync-activity", "", ToolVerbs::bare(syncActivity)},
    });
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vyn-homescreen", argc, argv, [](ToolArguments& args) { return verbs().dispatch(args); });
}
