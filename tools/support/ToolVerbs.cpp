/*
 * Finds the command named by the next word in a table and runs its body. The usage text, the list
 * in the error and the lookup in `find` all read that table, so a new entry shows up in the three
 * together. `bare`, `rest` and `commandAndRest` wrap simpler bodies into the one form `dispatch`
 * calls.
 */
#include "tools/support/ToolVerbs.h"

#include "tools/support/ToolOutput.h"

#include <cstdio>
#include <sstream>

namespace {

// "pause|resume" gives two words, and an empty text gives none.
std::vector<std::string> split(const std::string& names) {
    std::vector<std::string> words;
    std::istringstream in(names);
    for (std::string word; std::getline(in, word, '|');) words.push_back(word);
    return words;
}

}  // namespace

ToolVerbs::ToolVerbs(std::string tool, std::vector<Verb> verbs, std::string options)
    : _tool(std::move(tool)), _verbs(std::move(verbs)), _options(std::move(options)) {}

ToolVerbs::Run ToolVerbs::bare(std::function<int()> body) {
    return [body = std::move(body)](ToolArguments& args, const std::string&) {
        // Checked before the body, so a command with a stray word does nothing.
        if (!args.atEnd()) args.failUnexpected();
        return body();
    };
}

ToolVerbs::Run ToolVerbs::rest(std::function<int(const Words&)> body) {
    return [body = std::move(body)](ToolArguments& args, const std::string&) { return body(args.takeRest()); };
}

ToolVerbs::Run ToolVerbs::commandAndRest(std::function<int(const Words&)> body) {
    return [body = std::move(body)](ToolArguments& args, const std::string& verb) {
        Words all = args.takeRest();
        // `dispatch` has already taken the command, so it is put back in front: `c a` gives {"c",
        // "a"}.
        all.insert(all.begin(), verb);
        return body(all);
    };
}

std::string ToolVerbs::usage() const {
    std::string text = "usage: " + _tool + (_options.empty() ? "" : " " + _options) + " COMMAND\n";
    for (const Verb& verb : _verbs) text += "  " + verb.names + (verb.arguments.empty() ? "" : " " + verb.arguments) + "\n";
    return text;
}

std::vector<std::string> ToolVerbs::words() const {
    std::vector<std::string> all;
    for (const Verb& verb : _verbs)
        for (std::string& word : split(verb.names)) all.push_back(std::move(word));
    return all;
}

const ToolVerbs::Verb* ToolVerbs::find(const std::string& word) const {
    // The first entry wins if two share a name.
    for (const Verb& verb : _verbs)
        for (const std::string& name : split(verb.names))
            if (name == word) return &verb;
    return nullptr;
}

int ToolVerbs::dispatch(ToolArguments& args) const {
    if (args.atEnd()) return std::fputs(usage().c_str(), stderr), 2;
    std::string word = args.takeWord("COMMAND");
    // The body gets the word as typed, so one entry for "one|uno" can tell the two apart.
    if (const Verb* verb = find(word)) return verb->run(args, word);
    std::string list;
    for (const std::string& name : words()) list += (list.empty() ? "" : ", ") + name;
    ToolArguments::fail("unknown command \"" + ToolOutput::printable(word) + "\" (one of: " + list + ")");
}
