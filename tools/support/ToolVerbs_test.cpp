#include "tools/support/ToolVerbs.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace {

std::set<std::string> namesIn(const std::string& names) {
    std::set<std::string> out;
    std::istringstream in(names);
    for (std::string name; std::getline(in, name, '|');) out.insert(name);
    return out;
}

// The commands a usage names: after its first line, a line "  NAMES ARGUMENTS" each, up to a blank line.
std::set<std::string> usageCommands(const std::string& usage) {
    std::set<std::string> commands;
    std::istringstream in(usage);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && !line.empty()) {
        if (line.rfind("  ", 0) != 0 || line[2] == ' ') continue;
        std::set<std::string> names = namesIn(line.substr(2, line.find(' ', 2) - 2));
        commands.insert(names.begin(), names.end());
    }
    return commands;
}

// The commands an unknown one's error lists, as the parser's table holds them: "(one of: a, b)".
std::set<std::string> parserCommands(const std::string& error) {
    std::set<std::string> commands;
    size_t start = error.find("(one of: ");
    if (start == std::string::npos) return commands;
    start += 9;
    std::istringstream in(error.substr(start, error.find(')', start) - start));
    for (std::string name; std::getline(in, name, ',');) commands.insert(name.substr(name[0] == ' '));
    return commands;
}

OBTestProcess::Result stderrOf(const std::string& command) {
    return OBTestProcess::run({"/bin/sh", "-c", std::string(VYN_BINARY_DIR) + "/bin/" + command + " 2>&1 >/dev/null"});
}

}  // namespace

TEST(ToolVerbs, TheUsageIsWrittenFromTheTableTheParserDispatchesFrom) {
    int calls = 0;
    ToolVerbs verbs("tool", {{"one|uno", "X", [&](ToolArguments& args, const std::string& verb) {
                                  ++calls;
                                  return verb == "uno" ? 7 : int(args.takeInteger("X"));
                              }},
                             {"two", "", ToolVerbs::bare([] { return 3; })}},
                    "[--flag]");
    EXPECT_EQ(verbs.usage(), "usage: tool [--flag] COMMAND\n  one|uno X\n  two\n");
    EXPECT_EQ(verbs.words(), (std::vector<std::string>{"one", "uno", "two"}));
    ToolArguments one({"one", "5"}), uno({"uno"}), two({"two"}), extra({"two", "x"}), unknown({"three"});
    EXPECT_EQ(verbs.dispatch(one), 5);
    EXPECT_EQ(verbs.dispatch(uno), 7);
    EXPECT_EQ(verbs.dispatch(two), 3);
    EXPECT_EQ(calls, 2);
    EXPECT_THROW(verbs.dispatch(extra), ToolUsageError);
    try {
        verbs.dispatch(unknown);
        ADD_FAILURE() << "an unknown command ran";
    } catch (const ToolUsageError& error) {
        EXPECT_STREQ(error.what(), "unknown command \"three\" (one of: one, uno, two)");
    }
    // Bodies that read their own words get those after the command, or the command too.
    ToolVerbs words("tool", {{"r", "", ToolVerbs::rest([](const ToolVerbs::Words& w) { return int(w.size()); })},
                             {"c", "", ToolVerbs::commandAndRest([](const ToolVerbs::Words& w) { return w[0] == "c" ? int(w.size()) : -1; })}});
    ToolArguments r({"r", "a", "b"}), c({"c", "a"});
    EXPECT_EQ(words.dispatch(r), 2);
    EXPECT_EQ(words.dispatch(c), 2);
}

// Every tool that takes commands: run bare it prints its usage, and the usage names exactly the commands
// its parser takes (which an unknown command's error lists from the parser's table).
TEST(ToolVerbs, EveryToolsUsageNamesEveryCommandItsParserTakes) {
    OBTemporaryDeviceRoot root;
    const char* tools[] = {"vendorctl",     "vyn-homescreen", "vyn-launcherctl", "vyn-devicectl", "vyn-searchctl",
                           "vyn-skyvaultctl", "vyn-pushctl",  "vyn-keychain",    "vyn-activityctl", "vyn-cloudsync",
                           "wrist-sim",     "vyn-media",      "vyn-web",         "folians-library", "arkivo-host"};
    for (const char* tool : tools) {
        SCOPED_TRACE(tool);
        OBTestProcess::Result bare = stderrOf(tool);
        EXPECT_EQ(bare.status, 2);
        EXPECT_EQ(bare.output.rfind(std::string("usage: ") + tool + " ", 0), 0u) << bare.output;
        OBTestProcess::Result unknown = stderrOf(std::string(tool) + " no-such-command");
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(std::count(unknown.output.begin(), unknown.output.end(), '\n'), 1) << unknown.output;
        std::set<std::string> parsed = parserCommands(unknown.output);
        EXPECT_FALSE(parsed.empty()) << unknown.output;
        EXPECT_EQ(usageCommands(bare.output), parsed) << bare.output << unknown.output;
    }
}

namespace {

std::string readmeOf(const std::string& path) {
    std::ifstream in(std::string(VYN_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words of a usage text that follow each "TOOL " in it: the commands it names.
std::set<std::string> commandsAfter(const std::string& usage, const std::string& tool) {
    std::set<std::string> commands;
    for (size_t at = usage.find(tool + " "); at != std::string::npos; at = usage.find(tool + " ", at + 1)) {
        const size_t start = at + tool.size() + 1;
        const std::string word = usage.substr(start, usage.find_first_of(" \n", start) - start);
        if (!word.empty() && std::isalpha(static_cast<unsigned char>(word[0]))) commands.insert(word);
    }
    return commands;
}

// The options a usage text names ("--name").
std::set<std::string> optionsIn(const std::string& usage) {
    std::set<std::string> options;
    for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < usage.size() && (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-')) ++end;
        options.insert(usage.substr(at, end - at));
    }
    return options;
}

}  // namespace

// Run bare, each tool prints its usage (status 2), and the tool's own README describes every command and
// option that usage names; the main README's table gives each tool one line, pointing there for the rest.
TEST(ToolVerbs, EachToolsReadmeDescribesWhatItsUsageNames) {
    OBTemporaryDeviceRoot root;
    struct Case {
        std::string tool;
        std::string readme;
        bool options;  // the usage names options, not commands
    } cases[] = {{"folians-book", "tools/folians-book/README.md", false},
                 {"folians-textbook", "tools/folians-textbook/README.md", false},
                 {"folians-library", "tools/folians-library/README.md", false},
                 {"ux-render", "tools/ux-render/README.md", true},
                 {"gf-render-sample", "tools/ux-render/README.md", true},
                 {"rvwp-layout", "tools/rvwp-layout/README.md", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        OBTestProcess::Result bare = stderrOf(c.tool);
        EXPECT_EQ(bare.status, 2);
        EXPECT_NE(bare.output.find("usage: " + c.tool), std::string::npos) << bare.output;
        const std::string readme = readmeOf(c.readme);
        ASSERT_FALSE(readme.empty()) << c.readme;
        std::set<std::string> named = c.options ? optionsIn(bare.output)
                                      : c.tool == "folians-library" ? usageCommands(bare.output)
                                                                    : commandsAfter(bare.output, c.tool);
        // A tool that lists its commands in a sentence: "…, a COMMAND of one, two or three".
        if (const size_t list = bare.output.find("a COMMAND of "); list != std::string::npos) {
            named.clear();
            std::istringstream words(bare.output.substr(list + 13));
            for (std::string word; words >> word;)
                if (word != "or") named.insert(word.substr(0, word.find(',')));
        }
        EXPECT_FALSE(named.empty()) << bare.output;
        for (const std::string& word : named) {
            const std::string spelled = c.options ? word : c.tool == "folians-library" ? "`" + word : c.tool + " " + word;
            bool found = false;
            for (size_t at = readme.find(spelled); at != std::string::npos && !found; at = readme.find(spelled, at + 1)) {
                const char after = at + spelled.size() < readme.size() ? readme[at + spelled.size()] : ' ';
                found = !std::isalnum(static_cast<unsigned char>(after)) && after != '-';
            }
            EXPECT_TRUE(found) << word << " is not in " << c.readme;
        }
    }
    const std::string main = readmeOf("README.md");
    const size_t tools = main.find("\n## Tools\n"), layout = main.find("\n## Layout\n");
    ASSERT_NE(tools, std::string::npos);
    std::istringstream rows(main.substr(tools, layout - tools));
    for (std::string row; std::getline(rows, row);) {
        if (row.rfind("| `", 0) == 0) {
            EXPECT_LE(row.size(), 400u) << "one line a tool: " << row.substr(0, 60);
        }
    }
}
