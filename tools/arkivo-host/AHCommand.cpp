/*
 * Turns a list of words into commands, each with the message dictionary it stands for.
 * AHCommand::parse cuts the list at command words and hands each slice to build, which fills the
 * message; commands that take flags go through readFlags first and then copy the flags they know.
 * The kCommands table decides which words count as commands and supplies the usage text, but the
 * argument rules live in build, so a new word needs both. Failures return false with the reason in
 * *error.
 */
#include "tools/arkivo-host/AHCommand.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// Every command the parser takes, and what follows it: the usage is written from this table too.
struct Synopsis {
    // A '|' separates words that share one argument text; namesOf splits them.
    const char* names;
    // Shown in the usage only, never checked against the input; empty when the command takes
    // nothing.
    const char* arguments;
};

const Synopsis kCommands[] = {
    {"hello", "[VERSION...]"},
    {"backup", "--target ID [--password P] [--option KEY=VALUE]..."},
    {"restore", "--source ID [--target ID] [--app ID]... [--password P] [--option KEY=VALUE]..."},
    {"change-password", "--target ID [--old P] [--new P]"},
    {"extract|remove", "--source ID [--target ID] --domain NAME --path PATH [--password P]"},
    {"info|list|unback", "--source ID [--target ID] [--password P]"},
    {"enable-cloud-backup", "on|off"},
    {"erase", ""},
    {"send", "NAME [KEY=VALUE]... (any message; must come last)"},
    {"serve", "(serves the drive until the agent disconnects)"},
};

// Splits at each bar: "extract|remove" gives "extract" and "remove", and a text without a bar
// gives itself. Setting bar to the size after the last name makes start pass the size, which ends
// the loop.
std::vector<std::string> namesOf(const Synopsis& synopsis) {
    std::vector<std::string> names;
    std::string all = synopsis.names;
    for (size_t start = 0, bar; start <= all.size(); start = bar + 1) {
        bar = all.find('|', start);
        if (bar == std::string::npos) bar = all.size();
        names.push_back(all.substr(start, bar - start));
    }
    return names;
}

// "3" becomes an integer, while "2.5" stays text because strtoll stops at the dot.
OBValue typed(const std::string& text) {
    if (text == "true") return OBValue(true);
    if (text == "false") return OBValue(false);
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    // For empty text strtoll also leaves end at the terminator, so it is ruled out here and stays
    // a string instead of becoming 0.
    if (!text.empty() && *end == '\0') return OBValue(n);
    return OBValue(text);
}

// "--flag value" pairs; --app and --option may repeat.
struct Flags {
    // Keyed without the leading dashes; a repeated flag keeps its last value.
    std::map<std::string, std::string> single;
    OBArray apps;
    OBDictionary options;
};

bool readFlags(const std::vector<std::string>& args, Flags* flags, std::string* error) {
    for (size_t i = 0; i < args.size(); i += 2) {
        if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) {
            *error = "Expected a flag with a value at \"" + args[i] + "\"";
            return false;
        }
        std::string flag = args[i].substr(2), value = args[i + 1];
        if (flag == "app") {
            flags->apps.push_back(OBValue(value));
        } else if (flag == "option") {
            // The first '=' splits, so "K=a=b" sets K to "a=b".
            size_t eq = value.find('=');
            if (eq == std::string::npos) {
                *error = "An option is KEY=VALUE: " + value;
                return false;
            }
            flags->options.set(value.substr(0, eq), typed(value.substr(eq + 1)));
        } else {
            flags->single[flag] = value;
        }
    }
    return true;
}

// A flag that was not given leaves its key out of the message rather than sending empty text.
void copyFlag(const Flags& flags, const char* flag, const char* key, OBDictionary* message) {
    auto found = flags.single.find(flag);
    if (found != flags.single.end()) message->set(key, OBValue(found->second));
}

bool build(const std::string& name, const std::vector<std::string>& args, AHCommand* command, std::string* error) {
    command->name = name;
    OBDictionary& m = command->message;
    if (name == "serve") {
        command->serveOnly = true;
        // The comma expression stores the text and yields false, so the error is written only when
        // arguments are present.
        return args.empty() || (*error = "serve takes no arguments", false);
    }
    if (name == "hello") {
        OBArray versions;
        for (const std::string& v : args) versions.push_back(OBValue(std::strtod(v.c_str(), nullptr)));
        if (versions.empty()) versions = {OBValue(2.0), OBValue(2.1)};
        m = {{"MessageName", OBValue("Hello")}, {"SupportedProtocolVersions", OBValue(versions)}};
        return true;
    }
    if (name == "send") {
        if (args.empty()) return (*error = "send needs a message name", false);
        m.set("MessageName", OBValue(args[0]));
        for (size_t i = 1; i < args.size(); ++i) {
            size_t eq = args[i].find('=');
            if (eq == std::string::npos) return (*error = "send takes KEY=VALUE pairs: " + args[i], false);
            m.set(args[i].substr(0, eq), typed(args[i].substr(eq + 1)));
        }
        return true;
    }
    if (name == "enable-cloud-backup") {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
            return (*error = "enable-cloud-backup takes on or off", false);
        m = {{"MessageName", OBValue("EnableCloudBackup")}, {"CloudBackupState", OBValue(args[0] == "on")}};
        return true;
    }
    if (name == "erase") {
        // Filling the message before the check has no effect on a refusal, since parse drops the
        // command when this returns false.
        m = {{"MessageName", OBValue("EraseDevice")}};
        return args.empty() || (*error = "erase takes no arguments", false);
    }
    Flags flags;
    if (!readFlags(args, &flags, error)) return false;
    static const std::map<std::string, std::string> names = {
        {"backup", "Backup"}, {"restore", "Restore"}, {"change-password", "ChangePassword"}, {"extract", "Extract"},
        {"remove", "Remove"}, {"info", "Info"},       {"list", "List"},          {"unback", "Unback"}};
    // at throws for a word the map lacks, so every word of kCommands not handled above needs an
    // entry here.
    m.set("MessageName", OBValue(names.at(name)));
    copyFlag(flags, "source", "SourceIdentifier", &m);
    copyFlag(flags, "target", "TargetIdentifier", &m);
    copyFlag(flags, "domain", "DomainName", &m);
    copyFlag(flags, "path", "RelativePath", &m);
    copyFlag(flags, "old", "OldPassword", &m);
    copyFlag(flags, "new", "NewPassword", &m);
    if (name == "backup" || name == "restore") {
        // Backup and restore carry the password inside Options, the other commands at the top
        // level. It is stored without going through typed, so "1234" stays a string.
        if (flags.single.count("password")) flags.options.set("Password", OBValue(flags.single["password"]));
        if (name == "restore" && !flags.apps.empty()) m.set("ApplicationIDs", OBValue(flags.apps));
        if (!flags.options.empty()) m.set("Options", OBValue(flags.options));
    } else {
        copyFlag(flags, "password", "Password", &m);
    }
    return true;
}

}  // namespace

bool AHCommand::isCommandWord(const std::string& word) {
    std::vector<std::string> all = words();
    return std::find(all.begin(), all.end(), word) != all.end();
}

std::vector<std::string> AHCommand::words() {
    std::vector<std::string> all;
    for (const Synopsis& c : kCommands)
        for (std::string& name : namesOf(c)) all.push_back(std::move(name));
    return all;
}

std::string AHCommand::usage() {
    std::string text;
    for (const Synopsis& c : kCommands) text += std::string("  ") + c.names + (*c.arguments ? " " : "") + c.arguments + "\n";
    return text;
}

bool AHCommand::parse(const std::vector<std::string>& words, std::vector<AHCommand>* commands, std::string* error) {
    for (size_t i = 0; i < words.size();) {
        if (!isCommandWord(words[i])) {
            std::string list;
            // The qualifier is needed because the parameter words hides the static method.
            for (const std::string& name : AHCommand::words()) list += (list.empty() ? "" : ", ") + name;
            *error = "unknown command \"" + words[i] + "\" (one of: " + list + ")";
            return false;
        }
        // A command's arguments run to the next command word that is not a flag's value;
        // a send's run to the end, since its values may be anything.
        size_t next = i + 1;
        if (words[i] == "send") next = words.size();
        while (next < words.size() && !(isCommandWord(words[next]) && words[next - 1].rfind("--", 0) != 0)) ++next;
        AHCommand command;
        if (!build(words[i], std::vector<std::string>(words.begin() + long(i) + 1, words.begin() + long(next)), &command,
                   error))
            return false;
        // Commands before a failing one stay in the vector, so a caller must look at the result
        // before using them.
        commands->push_back(std::move(command));
        i = next;
    }
    if (commands->empty()) *error = "No command given";
    return !commands->empty();
}
