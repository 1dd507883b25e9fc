// The home screen and the system from outside an app:
//   vyn-activityctl current APP          the app's current activity: type, title, then a line per user-info entry
//   vyn-activityctl shortcuts APP        a line per shortcut: type, title, subtitle, tab-separated
//   vyn-activityctl continue APP         hands the current activity back to the running app
//   vyn-activityctl shortcut APP TYPE    chooses the app's shortcut of that type
//   vyn-activityctl token APP            the app's device token
//   vyn-activityctl push on|off          turns remote notifications on or off for every app
// Status 1 when there is nothing to show or the request could not be made; 2 for bad usage.
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXShellStore.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"

#include <cstdio>
#include <string>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

int run(const std::vector<std::string>& args);

// The table the words are checked against; each command's words are then read by `run`.
const ToolVerbs& verbs() {
    ToolVerbs::Run words = ToolVerbs::commandAndRest(run);
    static const ToolVerbs table("vyn-activityctl", {
        {"current", "APP", words},
        {"shortcuts", "APP", words},
        {"continue", "APP", words},
        {"shortcut", "APP TYPE", words},
        {"token", "APP", words},
        {"push", "on|off", words},
    });
    return table;
}

int usage() {
    std::fputs(verbs().usage().c_str(), stderr);
    return 2;
}

std::string text(const OBValue& v) {
    if (v.isString()) return v.string();
    if (v.isBool()) return v.boolValue() ? "YES" : "NO";
    if (v.isInteger()) return std::to_string(v.longLongValue());
    if (v.isNumber()) return std::to_string(v.doubleValue());
    return v.isNull() ? "" : "…";
}

int current(const std::string& app) {
    OBValue record = UXShellStore::currentActivity(app);
    if (!record.isDictionary()) return 1;
    const OBDictionary& d = record.dictionary();
    std::printf("%s\t%s\n", text(d["activityType"]).c_str(), text(d["title"]).c_str());
    if (d["userInfo"].isDictionary())
        for (const auto& [key, value] : d["userInfo"].dictionary()) std::printf("%s=%s\n", key.c_str(), text(value).c_str());
    return 0;
}

int shortcuts(const std::string& app) {
    OBValue records = UXShellStore::shortcutItems(app);
    if (!records.isArray()) return 1;
    for (const OBValue& r : records.array()) {
        if (!r.isDictionary()) continue;
        const OBDictionary& d = r.dictionary();
        std::printf("%s\t%s\t%s\n", text(d["type"]).c_str(), text(d["localizedTitle"]).c_str(),
                    text(d["localizedSubtitle"]).c_str());
    }
    return 0;
}

int request(const std::string& app, OBDictionary request) {
    if (UXShellStore::addRequest(app, request)) return 0;
    std::fprintf(stderr, "vyn-activityctl: cannot ask %s\n", app.c_str());
    return 1;
}

int run(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "push" && (args[1] == "on" || args[1] == "off"))
        return UXShellStore::setPushEnabled(args[1] == "on") ? 0 : 1;
    if (args.size() < 2) return usage();
    const std::string& command = args[0];
    const std::string& app = args[1];
    if (!UXShellStore::isValidApplicationIdentifier(app)) {
        std::fprintf(stderr, "vyn-activityctl: not an application identifier\n");
        return 2;
    }
    if (args.size() == 2 && command == "current") return current(app);
    if (args.size() == 2 && command == "shortcuts") return shortcuts(app);
    if (args.size() == 2 && command == "continue")
        return request(app, {{std::string(UXShellRequestKindKey), UXShellRequestContinueActivity}});
    if (args.size() == 3 && command == "shortcut")
        return request(app, {{std::string(UXShellRequestKindKey), UXShellRequestPerformShortcut},
                             {std::string(UXShellRequestShortcutTypeKey), args[2]}});
    if (args.size() == 2 && command == "token") {
        auto token = UXShellStore::deviceToken(app);
        if (!token) return 1;
        std::printf("%s\n", token->hexadecimalString().c_str());
        return 0;
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vyn-activityctl", argc, argv, [](ToolArguments& args) { return verbs().dispatch(args); });
}
