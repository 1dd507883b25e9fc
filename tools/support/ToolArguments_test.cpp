/*
 * Checks the argument parser at three levels: single parse calls, `run` with a body inside this
 * process, and the built tools started through a shell. The first level goes through `usageError`,
 * which turns a thrown usage error into its text, so one table can hold both accepted and refused
 * words. The last goes through `runTool` and compares exit status and complete output, so the
 * tools have to be present under VYN_BINARY_DIR.
 */
#include "tools/support/ToolArguments.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace {

// Only ToolUsageError is caught; another exception type reaches GoogleTest and fails the test. A
// parse that ends normally gives "", so an expected "" means that nothing was refused.
std::string usageError(const std::function<void()>& parse) {
    try {
        parse();
    } catch (const ToolUsageError& error) {
        return error.what();
    }
    return "";
}

TEST(ToolArguments, WordsThatAreWrongSayWhatWasWrong) {
    struct Case {
        std::vector<std::string> words;
        std::function<void(ToolArguments&)> parse;
        std::string error;  // "" when the words are taken
    };
    // The bounds choose the wording: 0 to 86400 prints both, while a maximum at the type's limit
    // leaves " of at least 0". Twenty nines are past the int64_t maximum, so from_chars reports a
    // range error and the word is refused like "abc".
    const Case cases[] = {
        {{"--count", "3"}, [](ToolArguments& a) { a.take("--count");
            // `take` has moved past the option, so the number read is the word after it; "--count"
            // only names the value in an error.
            EXPECT_EQ(a.takeInteger("--count", 1), 3); }, ""},
        {{"--count", "0"}, [](ToolArguments& a) { a.take("--count");
            a.takeInteger("--count", 1); },
         "--count needs a whole number of at least 1, not '0'"},
        {{"abc"}, [](ToolArguments& a) { a.takeInteger("the message number"); }, "the message number needs a whole number, not 'abc'"},
        {{"12x"}, [](ToolArguments& a) { a.takeInteger("the message number"); }, "the message number needs a whole number, not '12x'"},
        {{"99999999999999999999"}, [](ToolArguments& a) { a.takeInteger("N"); }, "N needs a whole number, not '99999999999999999999'"},
        {{"2.5"}, [](ToolArguments& a) { EXPECT_EQ(a.takeNumber("--scale", 1, 4), 2.5); }, ""},
        {{"5"}, [](ToolArguments& a) { a.takeNumber("--scale", 1, 4); }, "--scale needs a number from 1 to 4, not '5'"},
        {{"nan"}, [](ToolArguments& a) { a.takeNumber("--idle", 0, std::numeric_limits<double>::max()); },
         "--idle needs a number of at least 0, not 'nan'"},
        {{"inf"}, [](ToolArguments& a) { a.takeNumber("--timeout", 0, 86400); }, "--timeout needs a number from 0 to 86400, not 'inf'"},
        {{"Family 2TB"}, [](ToolArguments& a) { EXPECT_EQ(a.takeName("offer"), "Family 2TB"); }, ""},
        {{"line\nbreak"}, [](ToolArguments& a) { a.takeName("account"); }, "account needs a name without control characters"},
        {{"\x7f"}, [](ToolArguments& a) { a.takeName("account"); }, "account needs a name without control characters"},
        {{}, [](ToolArguments& a) { a.takeWord("OUTPUT.png"); }, "OUTPUT.png is missing"},
        {{"--device"}, [](ToolArguments& a) {
             a.take("--device");
             // No word is left, and the dash at the start of the name selects "needs a value" over
             // "is missing".
             a.takeWord("--device");
         }, "--device needs a value"},
        {{"--bogus"}, [](ToolArguments& a) { a.failUnexpected(); }, "unknown option '--bogus'"},
        {{"extra"}, [](ToolArguments& a) { a.failUnexpected(); }, "unexpected argument 'extra'"},
        {{}, [](ToolArguments&) { EXPECT_EQ(ToolArguments::json("\"queue\"", "1"), OBValue("queue")); }, ""},
        {{}, [](ToolArguments&) { EXPECT_TRUE(ToolArguments::json("null", "1").isNull()); }, ""},
        {{}, [](ToolArguments&) { ToolArguments::json("queue", "the value of 1"); }, "the value of 1 is not JSON: 'queue'"},
    };
    for (const auto& c : cases) {
        // Each case gets its own object, so the cursor starts at the first word.
        ToolArguments arguments(c.words);
        EXPECT_EQ(usageError([&] { c.parse(arguments); }), c.error) << (c.words.empty() ? "" : c.words[0]);
    }
}

TEST(ToolArguments, AToolEndsWithStatusTwoOnAUsageError) {
    // Writable arrays, as `run` takes char** and a string literal is const.
    char tool[] = "tool", word[] = "--bogus";
    char* argv[] = {tool, word};
    EXPECT_EQ(ToolArguments::run("tool", 2, argv, [](ToolArguments& a) { if (!a.atEnd()) a.failUnexpected();
        return 0;
    }), 2);
    // The same argv with an argc of 1 gives the body no words: argc alone sets the end.
    EXPECT_EQ(ToolArguments::run("tool", 1, argv, [](ToolArguments& a) { return a.atEnd() ? 0 : 1; }), 0);
    // Anything else the body lets escape is a failure, not an abort.
    EXPECT_EQ(ToolArguments::run("tool", 1, argv, [](ToolArguments&) -> int { throw std::runtime_error("broken"); }), 1);
}

// Runs a tool; its exit status and what it printed on either stream.
std::pair<int, std::string> runTool(const std::string& command) {
    // The shell reads the command, which lets a case build a word with a line break by `$(printf
    // ...)`.
    std::string line = std::string(VYN_BINARY_DIR) + "/bin/" + command + " 2>&1";
    FILE* pipe = ::popen(line.c_str(), "r");
    std::string output;
    char buffer[256];
    // The output is read to its end before pclose, so the tool never writes to a closed pipe. A
    // failed popen skips the loop.
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    int status = pipe ? ::pclose(pipe) : -1;
    // An end other than a normal exit gives -1, which no case expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(ToolArguments, TheToolsRefuseWrongWordsInOneLine) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* command;
        const char* line;
    };
    // 1e300 is a finite double, so the upper bound refuses it, while nan is already refused by the
    // parser; both give the same kind of line.
    const Case cases[] = {
        {"vendorctl send abc", "vendorctl: the message number needs a whole number, not 'abc'"},
        {"vendorctl send 7 1=queue", "vendorctl: the value of 1 is not JSON: 'queue'"},
        {"vendorctl send 7 --bogus", "vendorctl: unknown option '--bogus'"},
        {"vendorctl add-download --count 0", "vendorctl: --count needs a whole number of at least 1, not '0'"},
        {"vendorctl add-download --count -5", "vendorctl: --count needs a whole number of at least 1, not '-5'"},
        {"vendorctl --timeout soon send 1", "vendorctl: --timeout needs a number from 0 to 86400, not 'soon'"},
        {"vyn-launcher --bogus", "vyn-launcher: unknown option '--bogus'"},
        {"vyn-launcherctl advance x", "vyn-launcherctl: advance needs a number of at least 0, not 'x'"},
        {"vyn-launcherctl memory-pressure high", "vyn-launcherctl: memory-pressure needs normal, warning or critical, not 'high'"},
        {"vyn-launcherctl status", "vyn-launcherctl: status needs LABEL"},
        {"vyn-notifyd --idle x", "vyn-notifyd: --idle needs a number of at least 0, not 'x'"},
        {"ux-render --scale x out.png", "ux-render: --scale needs a number from 1 to 4, not 'x'"},
        {"gf-render-sample out.png extra", "gf-render-sample: unexpected argument 'extra'"},
        {"vyn-searchctl --timeout 1e300 reindex com.orivane.x", "vyn-searchctl: --timeout needs a number from 0 to 86400, not '1e300'"},
        {"vyn-searchctl --timeout nan reindex com.orivane.x", "vyn-searchctl: --timeout needs a number from 0 to 86400, not 'nan'"},
        {"vyn-skyvaultctl pace nan", "vyn-skyvaultctl: pace needs a number from 0.001 to 3600, not 'nan'"},
        {"vyn-skyvaultctl pace 1e300", "vyn-skyvaultctl: pace needs a number from 0.001 to 3600, not '1e300'"},
        {"vyn-skyvaultctl account \"$(printf 'two\\nlines')\"", "vyn-skyvaultctl: account needs a name without control characters"},
    };
    for (const auto& c : cases) {
        auto [status, output] = runTool(c.command);
        EXPECT_EQ(status, 2) << c.command;
        // The whole output has to match, so a second line on either stream fails the case.
        EXPECT_EQ(output, std::string(c.line) + "\n") << c.command;
    }
    // A request too large to travel is said to be so before anything is sent.
    auto [status, output] = runTool("vendorctl add-download --count 200000");
    // 200000 is a valid count, so this is a failure of the work with status 1, not a usage error
    // with 2.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output, "vendorctl: the request is larger than the 16 MiB a message may carry\n");
}

}  // namespace
