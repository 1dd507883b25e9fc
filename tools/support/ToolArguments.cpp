/*
 * Walks a command line with one cursor, `_next`, over the words after the program's name. `peek`
 * and `nextIsOption` only look, while the `take` methods move the cursor on when they succeed. The
 * typed ones hand their word to the static checkers `integer`, `number` and `name`, which also
 * serve words taken earlier. A refusal goes through `fail`, which throws ToolUsageError, and `run`
 * turns that into an exit status.
 */
#include "tools/support/ToolArguments.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

template <class T>
std::string range(T minimum, T maximum) {
    auto text = [](T v) {
        char buffer[32];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
        return std::string(buffer, error == std::errc() ? end : buffer);
    };
    // A bound at the type's own limit counts as none and is left out: 1 up to the int64_t maximum
    // gives " of at least 1". The case with both ends open has to come first, or the next test
    // would print the lowest value as a minimum.
    if (minimum == std::numeric_limits<T>::lowest() && maximum == std::numeric_limits<T>::max()) return "";
    if (maximum == std::numeric_limits<T>::max()) return " of at least " + text(minimum);
    if (minimum == std::numeric_limits<T>::lowest()) return " of at most " + text(maximum);
    return " from " + text(minimum) + " to " + text(maximum);
}

}  // namespace

int ToolArguments::run(std::string_view tool, int argc, char** argv, const std::function<int(ToolArguments&)>& body) {
    // With an argc of 0 there is no program name to skip, and the min keeps the range from
    // starting past its end.
    ToolArguments arguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    try {
        return body(arguments);
    } catch (const ToolUsageError& error) {
        // This handler has to stay above the one for std::exception, a base of ToolUsageError that
        // would otherwise catch it and answer 1.
        std::fprintf(stderr, "%.*s: %s\n", int(tool.size()), tool.data(), error.what());
        return 2;
    } catch (const std::exception& error) {
        // Whatever the body let escape is still a one-line failure, never an abort.
        std::fprintf(stderr, "%.*s: %s\n", int(tool.size()), tool.data(), error.what());
        return 1;
    }
}

const std::string& ToolArguments::peek() const {
    static const std::string none;
    return atEnd() ? none : _words[_next];
}

// A lone "-" is an ordinary word, but "-5" counts as an option here.
bool ToolArguments::nextIsOption() const { return peek().size() > 1 && peek()[0] == '-'; }

bool ToolArguments::take(std::string_view word) {
    if (atEnd() || _words[_next] != word) return false;
    ++_next;
    return true;
}

std::string ToolArguments::takeWord(std::string_view what) {
    // The next word is taken even if it starts with a dash, so `--count -5` reaches the range
    // check as -5.
    if (atEnd()) fail(std::string(what) + (what.starts_with('-') ? " needs a value" : " is missing"));
    return _words[_next++];
}

int64_t ToolArguments::takeInteger(std::string_view what, int64_t minimum, int64_t maximum) {
    return integer(takeWord(what), what, minimum, maximum);
}

double ToolArguments::takeNumber(std::string_view what, double minimum, double maximum) {
    return number(takeWord(what), what, minimum, maximum);
}

std::string ToolArguments::takeName(std::string_view what) { return name(takeWord(what), what); }

std::vector<std::string> ToolArguments::takeRest() {
    std::vector<std::string> rest(_words.begin() + std::ptrdiff_t(std::min(_next, _words.size())), _words.end());
    _next = _words.size();
    return rest;
}

void ToolArguments::failUnexpected() const {
    fail((nextIsOption() ? "unknown option " : "unexpected argument ") + quoted(peek()));
}

void ToolArguments::fail(std::string message) { throw ToolUsageError(message); }

int64_t ToolArguments::integer(std::string_view word, std::string_view what, int64_t minimum, int64_t maximum) {
    auto value = parseInteger(word);
    if (!value || *value < minimum || *value > maximum)
        fail(std::string(what) + " needs a whole number" + range(minimum, maximum) + ", not " + quoted(word));
    return *value;
}

double ToolArguments::number(std::string_view word, std::string_view what, double minimum, double maximum) {
    auto value = parseNumber(word);
    if (!value || *value < minimum || *value > maximum)
        fail(std::string(what) + " needs a number" + range(minimum, maximum) + ", not " + quoted(word));
    return *value;
}

std::string ToolArguments::name(std::string_view word, std::string_view what) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
    // refused as control characters.
    const bool control = std::any_of(word.begin(), word.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
    if (word.empty() || control) fail(std::string(what) + " needs a name without control characters");
    return std::string(word);
}

OBValue ToolArguments::json(std::string_view text, std::string_view what) {
    Ref<OBError> error;
    OBValue value = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(std::string(text)),
                                                                          OBJSONReadingFragmentsAllowed, &error);
    // The error decides, since the text `null` is valid and gives a null value.
    if (error) fail(std::string(what) + " is not JSON: " + quoted(text));
    return value;
}

std::optional<int64_t> ToolArguments::parseInteger(std::string_view word) {
    int64_t value = 0;
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, value);
    // Parsing has to stop at the end of the word, so "12x" is refused although 12 was read.
    if (word.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<double> ToolArguments::parseNumber(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, value);
    // from_chars reads "nan" and "inf" as numbers; a NaN would then pass both bounds in `number`,
    // as its comparisons with them are false.
    if (word.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}
