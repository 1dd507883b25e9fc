// settingshost-cli: the companion settings host, headless.
//   load BUNDLE [--mode N] [--mirror on|off] [--mirror-changed on|off] [--set-dictation N] [--foreground]
// BUNDLE is a bundle folder, or the identifier of a bundle beside this program. It makes the bundle's
// principal class (an SPSNotificationAppController), sets the settings mode and the mirror switch, and
// prints the pane: title, footer, alert type and each specifier list with titles and values. Then
// --mirror-changed turns the switch (the controller is told), --set-dictation sets the row
// "DICTATION_MODE" through its setter, --foreground tells the controller the host came back to the
// foreground. Last, one line per sync the controller made ("sync user-defaults DOMAIN KEYS" or
// "sync pemto DOMAIN KEYS", keys joined by commas) and "reloads N".
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/pemtopreferencessync/PPSManager.h"
#include "platform/frameworks/spanletpreferences/SPSNotificationAppController.h"
#include "platform/ui/UXApplication.h"
#include "tools/support/ToolArguments.h"

#include <cstdio>
#include <filesystem>
#include <optional>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

struct Options {
    std::string bundle;
    int64_t mode = 0;
    bool mirror = false;
    std::optional<bool> mirrorChanged;
    std::optional<int64_t> dictation;
    bool foreground = false;
};

bool onOff(ToolArguments& args, const std::string& option) {
    std::string word = args.takeWord(option + "'s on or off");
    if (word != "on" && word != "off") ToolArguments::fail(option + " takes on or off");
    return word == "on";
}

Options parse(ToolArguments& args) {
    if (args.takeWord("the verb (load)") != "load") ToolArguments::fail("the verb is load");
    Options o;
    o.bundle = args.takeWord("the BUNDLE");
    while (!args.atEnd()) {
        if (args.take("--mode")) o.mode = args.takeInteger("--mode's N");
        else if (args.take("--mirror")) o.mirror = onOff(args, "--mirror");
        else if (args.take("--mirror-changed")) o.mirrorChanged = onOff(args, "--mirror-changed");
        else if (args.take("--set-dictation")) o.dictation = args.takeInteger("--set-dictation's N");
        else if (args.take("--foreground")) o.foreground = true;
        else args.failUnexpected();
    }
    return o;
}

// A folder, else the identifier of one of the bundles beside the program.
OBBundle* findBundle(const std::string& name, std::vector<Ref<OBBundle>>& held) {
    if (std::filesystem::is_directory(name)) {
        held.push_back(OBBundle::bundleWithPath(name));
        return held.back().get();
    }
    std::error_code failed;
    auto here = std::filesystem::read_symlink("/proc/self/exe", failed).parent_path();
    for (std::filesystem::directory_iterator it(here, failed), end; !failed && it != end; it.increment(failed))
        if (it->path().extension() == ".bundle")
            if (Ref<OBBundle> bundle = OBBundle::bundleWithPath(it->path().string())) held.push_back(bundle);
    return OBBundle::bundleWithIdentifier(name);
}

std::string joined(const std::vector<std::string>& words, const char* separator) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : separator) + word;
    return text;
}

void printList(const char* heading, const SPSSpecifierList& list) {
    std::printf("%s:\n", heading);
    for (const auto& row : list) {
        std::string line = "  " + row->identifier() + ": " + row->name();
        if (!row->titles().empty()) line += " [" + joined(row->titles(), ", ") + "]";
        if (OBValue value = row->performGetter(); !value.isNull()) line += " = " + value.description();
        if (!row->footerText().empty()) line += " (" + row->footerText() + ")";
        std::printf("%s\n", line.c_str());
    }
}

Ref<SPSSpecifier> rowNamed(SPSNotificationAppController* controller, std::string_view identifier) {
    for (const auto& row : controller->specifiers())
        if (row->identifier() == identifier) return row;
    return nullptr;
}

int load(ToolArguments& args) {
    Options o = parse(args);
    std::vector<Ref<OBBundle>> held;
    OBBundle* bundle = findBundle(o.bundle, held);
    if (!bundle) {
        std::fprintf(stderr, "settingshost-cli: no bundle %s\n", o.bundle.c_str());
        return 1;
    }
    Ref<OBError> error;
    if (!bundle->loadAndReturnError(&error)) {
        std::fprintf(stderr, "settingshost-cli: %s\n", error->localizedDescription().c_str());
        return 1;
    }
    OBClass* principal = bundle->principalClass();
    Ref<SPSNotificationAppController> controller =
        principal ? obCast<SPSNotificationAppController>(principal->makeInstance()) : nullptr;
    if (!controller) {
        std::fprintf(stderr, "settingshost-cli: the bundle's principal class is no settings controller\n");
        return 1;
    }
    controller->setSettingsMode(o.mode);
    controller->setMirrorSettings(o.mirror);
    std::printf("title: %s\n", controller->localizedPaneTitle().c_str());
    std::printf("footer: %s\n", controller->localizedMirroringDetailFooter().c_str());
    std::printf("alert type: %lld\n", static_cast<long long>(controller->alertType()));
    printList("group specifiers", controller->applicationGroupSpecifiers());
    printList("notification specifiers", controller->notificationApplicationSpecifiers());
    printList("mirrored specifiers", controller->mirroredApplicationGroupSpecifiers());
    controller->reloadSpecifiers();

    if (o.mirrorChanged) controller->mirrorSwitchTurned(*o.mirrorChanged);
    if (o.dictation) {
        Ref<SPSSpecifier> row = rowNamed(controller.get(), "DICTATION_MODE");
        if (!row || !row->performSetter(OBValue(*o.dictation))) {
            std::fprintf(stderr, "settingshost-cli: the pane has no dictation row that can be set\n");
            return 1;
        }
    }
    if (o.foreground)
        OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationWillEnterForegroundNotification, nullptr);
    for (const auto& sync : PPSManager::recordedSyncs())
        std::printf("sync %s %s %s\n", sync.kind.c_str(), sync.domain.c_str(), joined(sync.keys, ",").c_str());
    std::printf("reloads %lld\n", static_cast<long long>(controller->reloadCount()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    OBProcessInfo::processInfo()->setProgram("com.orivane.settingshost", OBProgramKind::Application);
    return ToolArguments::run("settingshost-cli", argc, argv, load);
}
