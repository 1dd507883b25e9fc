#pragma once
// The words of a tool's command line, taken in order by the tool's own
// parsing. A word that is wrong (an unknown option, a missing value, a number
// that does not parse or is out of range, JSON that does not parse) is a usage
// error: the tool prints one line saying what was wrong and ends with status 2.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class ToolUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ToolArguments {
public:
    // Runs a tool's body with the words after the program's name; a usage error it raises is
    // printed as "<tool>: <what was wrong>" on standard error and answers 2, any other exception
    // the same way with 1.
    static int run(std::string_view tool, int argc, char** argv, const std::function<int(ToolArguments&)>& body);
    explicit ToolArguments(std::vector<std::string> words) : _words(std::move(words)) {}

    bool atEnd() const noexcept { return _next >= _words.size(); }
    // The next word, "" at the end.
    const std::string& peek() const;
    // Whether the next word is an option ("-x", "--name").
    bool nextIsOption() const;
    // Takes the next word when it is `word`.
    bool take(std::string_view word);
    // The next word; a usage error naming `what` when there is none.
    std::string takeWord(std::string_view what);
    int64_t takeInteger(std::string_view what, int64_t minimum = std::numeric_limits<int64_t>::min(),
                        int64_t maximum = std::numeric_limits<int64_t>::max());
    double takeNumber(std::string_view what, double minimum, double maximum);
    // The next word as a name: not empty and without control characters (a line break would split
    // every line it is printed or stored in).
    std::string takeName(std::string_view what);
    std::vector<std::string> takeRest();
    // The next word is one the tool does not take: an unknown option or an extra argument.
    [[noreturn]] void failUnexpected() const;

    [[noreturn]] static void fail(std::string message);
    // A word already taken, as a whole number or a number within the bounds, or a usage error.
    static int64_t integer(std::string_view word, std::string_view what, int64_t minimum = std::numeric_limits<int64_t>::min(),
                           int64_t maximum = std::numeric_limits<int64_t>::max());
    static double number(std::string_view word, std::string_view what, double minimum, double maximum);
    static std::string name(std::string_view word, std::string_view what);
    // A JSON text (any value, a bare string or number included), or a usage error.
    static OBValue json(std::string_view text, std::string_view what);

    // Nothing for a word that is not wholly a number of that form.
    static std::optional<int64_t> parseInteger(std::string_view word);
    static std::optional<double> parseNumber(std::string_view word);

private:
    std::vector<std::string> _words;
    size_t _next = 0;
};
