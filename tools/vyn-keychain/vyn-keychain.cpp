// vyn-keychain: the keychain, lock state, passcode and stand-in fingerprint
// sensor of a device root ($VYN_ROOT), for people and tests.
//
//   vyn-keychain add|find|delete [--class genp|keys] [--service S] [--account A] [--group G]
//                [--label L] [--application-label L] [--accessible A] [--data TEXT | --data-hex HEX]
//                [--print-data]
//   vyn-keychain export FILE [--password P] [--keybag FILE]
//   vyn-keychain import FILE [--password P] [--keybag FILE]
//   vyn-keychain set-passcode          (the passcode is read from standard input, one line)
//   vyn-keychain lock | unlock | restart
//   vyn-keychain biometrics enroll|match|nomatch|cancel|clear|token
//   vyn-keychain biometrics status N|none   (the status every token query answers, or the stored state again)
//
// A keychain failure prints "status N" and exits 1; a usage error exits 2. An import also says on
// standard error whether the password (or key bag) was wrong or the export damaged.

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLockState.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/system/keychain/PSBiometricManager.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/system/keychain/Vaultry.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

// Defined elsewhere; main calls it before any command is dispatched, so the shared registry is
// filled by the time a command reaches the platform code.
void obRegisterAllLibraries(OBRegistry& r);

namespace {

// Declared ahead because the two need each other: the table in `verbs` stores `run`, and `run`
// falls back to `usage`, which prints that same table. Building the table only stores the
// function, so the cycle never recurses.
int run(const std::vector<std::string>& args);

// The table the words are checked against; each command's words are then read by `run`.
const ToolVerbs& verbs() {
    // Each row shares this one handler, which passes the command word on as `args[0]` with the
    // rest behind it; `run` relies on that layout.
    ToolVerbs::Run words = ToolVerbs::commandAndRest(run);
    static const ToolVerbs table("vyn-keychain", {
        {"add|find|delete", "[--class genp|keys] [--service S] [--account A] [--group G] [--label L] [--application-label L] "
                            "[--accessible when-unlocked|after-first-unlock[-this-device-only]] [--data TEXT | --data-hex HEX] [--print-data]",
         words},
        {"export|import", "FILE [--password P] [--keybag FILE]", words},
        {"set-passcode", "(reads the passcode from standard input)", words},
        {"lock|unlock|restart", "", words},
        {"biometrics", "enroll|match|nomatch|cancel|clear|token | status N|none", words},
    });
    return table;
}

// Returns the exit status as well as printing, so that a caller can end with `return usage();`
// from any depth. The text goes to standard error and leaves standard output to results.
int usage() {
    std::cerr << verbs().usage();
    return 2;
}

// Turns a keychain status into an exit status. Success prints nothing; a missing item, for
// instance, prints "status -25300" on standard output and gives 1.
int status(int s) {
    if (s == kVaultryStatusSuccess) return 0;
    std::printf("status %d\n", s);
    return 1;
}

using Options = std::map<std::string, std::string>;

// "--name value" pairs; flags without a value are "--print-data".
std::optional<Options> options(const std::vector<std::string>& args, size_t from) {
    // Reads from index `from` on, so the caller skips the command and any FILE. With `from` 1,
    // `add --service S --print-data` gives {"--service": "S", "--print-data": ""}. Names are not
    // checked here: `item` and `backup` refuse the ones they don't know. A repeated option keeps
    // its last value.
    Options out;
    for (size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--print-data") {
            out[a] = "";
        } else if (a.rfind("--", 0) == 0 && i + 1 < args.size()) {
            // Takes the next word as the value whatever it looks like, even one that starts with
            // "--", and steps over it so the loop doesn't read it as an option.
            out[a] = args[++i];
        } else {
            // Reached by a word without "--" and by a last option that has no value after it.
            return std::nullopt;
        }
    }
    return out;
}

// Nothing for an unknown name, which `item` passes on and its callers turn into a usage error, so
// a misspelt class never reaches the keychain.
std::optional<std::string_view> accessibility(const std::string& name) {
    static const std::map<std::string, std::string_view> names = {
        {"when-unlocked", kVaultryAttrAccessibleWhenUnlocked},
        {"after-first-unlock", kVaultryAttrAccessibleAfterFirstUnlock},
        {"when-unlocked-this-device-only", kVaultryAttrAccessibleWhenUnlockedThisDeviceOnly},
        {"after-first-unlock-this-device-only", kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly}};
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// The attribute dictionary the options name; nothing for options it cannot take.
std::optional<OBDictionary> item(const Options& o, bool withData) {
    static const std::map<std::string, std::string_view> attributes = {{"--service", kVaultryAttrService},
                                                                       {"--account", kVaultryAttrAccount},
                                                                       {"--group", kVaultryAttrAccessGroup},
                                                                       {"--label", kVaultryAttrLabel},
                                                                       {"--application-label", kVaultryAttrApplicationLabel}};
    OBDictionary d;
    auto cls = o.find("--class");
    // Without --class the item is a generic password.
    std::string name = cls == o.end() ? "genp" : cls->second;
    if (name != "genp" && name != "keys") return std::nullopt;
    d.set(std::string(kVaultryClass), OBValue(name == "genp" ? kVaultryClassGenericPassword : kVaultryClassKey));
    for (const auto& [option, value] : o) {
        if (auto a = attributes.find(option); a != attributes.end()) {
            d.set(std::string(a->second), OBValue(value));
        } else if (option == "--accessible") {
            auto acc = accessibility(value);
            if (!acc) return std::nullopt;
            d.set(std::string(kVaultryAttrAccessible), OBValue(*acc));
        } else if ((option == "--data" || option == "--data-hex") && withData) {
            auto bytes = option == "--data" ? std::optional<OBData>(OBData::fromString(value))
                                            : OBData::fromHexadecimalString(value);
            // Text that isn't hexadecimal ends as a usage error; "00ff" becomes the two bytes 00
            // and ff.
            if (!bytes) return std::nullopt;
            d.set(std::string(kVaultryValueData), OBValue(*bytes));
        } else if (option != "--class" && option != "--print-data") {
            return std::nullopt;
        }
    }
    return d;
}

// Expects the dictionary that a query for attributes returns. Binary attributes are printed in
// hexadecimal, as they may hold bytes that aren't text.
void printAttributes(const OBValue& attributes) {
    for (const auto& [name, value] : attributes.dictionary()) {
        if (name == kVaultryValueData) continue;  // values are shown only when asked for
        std::printf("%s: %s\n", name.c_str(),
                    value.isData() ? value.data().hexadecimalString().c_str() : value.stringValue().c_str());
    }
}

int find(const Options& o) {
    auto query = item(o, false);
    if (!query) return usage();
    bool printData = o.count("--print-data") != 0;
    // Asks for the data or for the attributes, not both, so `result` holds plain bytes in one case
    // and a dictionary in the other. The branches below depend on the same `printData`.
    query->set(std::string(printData ? kVaultryReturnData : kVaultryReturnAttributes), OBValue(true));
    OBValue result;
    if (int s = VaultryCopyMatching(*query, &result); s != kVaultryStatusSuccess) return status(s);
    if (printData) {
        // Written by length and without a newline, so zero bytes survive and the output is exactly
        // the stored value.
        std::fwrite(result.data().bytes(), 1, result.data().length(), stdout);
    } else {
        printAttributes(result);
    }
    return 0;
}

int backup(bool exporting, const std::string& path, const Options& o) {
    std::optional<OBData> keybag, password;
    for (const auto& [option, value] : o) {
        if (option == "--password") password = OBData::fromString(value);
        else if (option == "--keybag") keybag = OBData::dataWithContentsOfFile(value);
        else return usage();
        // Checked before the file is opened: an unreadable key bag must not cost an existing
        // export its contents, which O_TRUNC below would drop.
        if (option == "--keybag" && !keybag) return status(kVaultryStatusIO);
    }
    // Mode 0600 keeps a newly created export to its owner.
    int fd = exporting ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)
                       : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return status(kVaultryStatusIO);
    Ref<OBError> error;
    // Null stands for an option that was not given, which differs from one given with an empty
    // value. The pointers lead into the locals above, which outlive the call.
    const OBData* k = keybag ? &*keybag : nullptr;
    const OBData* p = password ? &*password : nullptr;
    bool ok = exporting ? VaultryBackupWriteToFile(fd, k, p, &error) : VaultryBackupRestoreFromFile(fd, k, p, &error);
    ::close(fd);
    if (ok) return 0;
    const int code = int(error->code());
    // These hints go to standard error, so standard output still carries just the "status N" line.
    // They are for imports; a failed export prints its status alone.
    if (!exporting && code == kVaultryStatusAuthentication)
        std::fprintf(stderr, "vyn-keychain: wrong password%s\n", keybag ? " or key bag" : "");
    if (!exporting && code == kVaultryStatusDecode) std::fprintf(stderr, "vyn-keychain: the export is damaged or not an export\n");
    return status(code);
}

// The fixed words are tested first; what remains must be an outcome name the sensor knows, and is
// queued for its next reading.
int biometrics(const std::string& what) {
    if (what == "enroll") {
        auto uuid = PSBiometricSensor::enroll();
        if (uuid) std::printf("%s\n", uuid->c_str());
        return uuid ? 0 : 1;
    }
    if (what == "clear") return PSBiometricSensor::clear() ? 0 : 1;
    if (what == "token") {
        // Only the length: the token is a secret.
        std::optional<OBData> token = PSBiometricManager::storedToken();
        // Without a stored token this prints 0 and exits 1, so a script can tell by either.
        std::printf("%zu\n", token ? token->length() : size_t(0));
        return token ? 0 : 1;
    }
    auto outcome = PSBiometricSensor::outcomeNamed(what);
    if (!outcome) return usage();
    return PSBiometricSensor::scriptNextOutcome(*outcome) ? 0 : 1;
}

int biometricStatus(const std::string& value) {
    // Takes the scripted status away, so token queries answer from the stored state again.
    if (value == "none") return PSBiometricManager::setScriptedTokenStatus(std::nullopt) ? 0 : 1;
    char* end = nullptr;
    long long status = std::strtoll(value.c_str(), &end, 10);
    // The whole word must be a number. "5" leaves `end` at the terminator and passes; "x" leaves
    // it at the "x" and is refused. An empty word also ends at the terminator, hence its own test.
    if (value.empty() || *end) return usage();
    return PSBiometricManager::setScriptedTokenStatus(status) ? 0 : 1;
}

int run(const std::vector<std::string>& args) {
    // Guards `args[0]` below.
    if (args.empty()) return usage();
    const std::string& command = args[0];
    if (command == "add" || command == "find" || command == "delete") {
        auto o = options(args, 1);
        if (!o) return usage();
        if (command == "find") return find(*o);
        auto d = item(*o, command == "add");
        if (!d) return usage();
        return status(command == "add" ? VaultryAdd(*d, nullptr) : VaultryDelete(*d));
    }
    // FILE is `args[1]`, so options start at 2. Without a FILE the command falls through to the
    // usage at the end.
    if ((command == "export" || command == "import") && args.size() >= 2) {
        auto o = options(args, 2);
        return o ? backup(command == "export", args[1], *o) : usage();
    }
    if (command == "set-passcode" && args.size() == 1) {
        std::string passcode;
        // Reads one line and drops its line end, so the newline is not part of the passcode. Input
        // that ends at once gives an empty passcode.
        std::getline(std::cin, passcode);
        return HWKeyStoreService::setPasscode(OBData::fromString(passcode)) ? 0 : 1;
    }
    if (args.size() == 1 && (command == "lock" || command == "unlock"))
        return PSLockState::set(command == "lock" ? PSDeviceLockStateLocked : PSDeviceLockStateUnlocked) ? 0 : 1;
    if (args.size() == 1 && command == "restart") return PSLockState::simulateRestart() ? 0 : 1;
    if (command == "biometrics" && args.size() == 2) return biometrics(args[1]);
    // Three words are needed here, since the status value is a word of its own; the two-word
    // commands went to `biometrics` above.
    if (command == "biometrics" && args.size() == 3 && args[1] == "status") return biometricStatus(args[2]);
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the dispatch, as the commands use the platform libraries at once.
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vyn-keychain", argc, argv, [](ToolArguments& args) { return verbs().dispatch(args); });
}
