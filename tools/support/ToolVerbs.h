#pragma once
// A tool's commands: the table its parser dispatches from, and the usage
// written from the same table, so the usage names every command the tool takes
// and no other. Run bare, the tool prints its usage (status 2); an unknown
// command is a usage error that lists the commands.

#include "tools/support/ToolArguments.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class ToolVerbs {
public:
    using Run = std::function<int(ToolArguments& args, const std::string& verb)>;

    struct Verb {
        // The words choosing it ("pause|resume"), what follows it in the usage, and its body.
        template <class Body>
        Verb(std::string names, std::string arguments, Body body)
            : names(std::move(names)), arguments(std::move(arguments)), run(wrap(std::move(body))) {}

        std::string names;
        std::string arguments;
        Run run;

    private:
        template <class Body>
        static Run wrap(Body body) {
            if constexpr (std::is_invocable_v<Body&, ToolArguments&, const std::string&>) return Run(std::move(body));
            else return [body = std::move(body)](ToolArguments& args, const std::string&) mutable { return body(args); };
        }
    };

    // The body of a command that takes no words: any word after it is a usage error.
    static Run bare(std::function<int()> body);
    // Bodies that read their words themselves: the words after the command, or the command and the words after it.
    using Words = std::vector<std::string>;
    static Run rest(std::function<int(const Words&)> body);
    static Run commandAndRest(std::function<int(const Words&)> body);

    // `options`: what the usage shows before the command ("[--timeout SECONDS]").
    ToolVerbs(std::string tool, std::vector<Verb> verbs, std::string options = {});

    // "usage: TOOL [OPTIONS] COMMAND", then a line per command: "  NAMES ARGUMENTS".
    std::string usage() const;
    // Every word that chooses a command, in the table's order.
    std::vector<std::string> words() const;
    // Takes the next word and runs its command. With no word left the usage goes to standard error
    // and the answer is 2; an unknown word is a usage error naming the commands.
    int dispatch(ToolArguments& args) const;

private:
    const Verb* find(const std::string& word) const;

    std::string _tool;
    std::vector<Verb> _verbs;
    std::string _options;
};
