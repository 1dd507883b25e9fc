/*
 * Turns EPUB CFI text into a structured FLEpubCFI and writes it back as text. Parsing runs in two
 * stages: a single-pass recursive reader checks the grammar, then a second check enforces rules on
 * the joined paths, such as both range ends lying in one spine item. Either stage reports a
 * problem by throwing an internal failure, which the public entry point turns into an error object
 * and an empty result. A range is held as a shared parent path plus two local tails, so code
 * needing a full end must join them first.
 */
#include "app/reader/bookmodel/FLEpubCFI.h"

#include "platform/core/OBError.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view kPrefix = "epubcfi(";
// Characters that stand for themselves inside an assertion only when escaped by "^".
constexpr std::string_view kSpecials = "^[](),;=";

// Thrown by both parsing stages and caught in FLEpubCFI::parse. The position is a byte index into
// the text; 0 also serves as "no particular place" and is then left out of the message.
struct ParseFailure {
    FLEpubCFIError code;
    std::string message;
    size_t position;
};

// An assertion's content: values before the first ";", then name=value parameters.
struct Assertion {
    std::vector<std::string> values;
    std::vector<std::pair<std::string, std::string>> parameters;
};

// Holds a view, not a copy, so the text must outlive the parser. The position and the counters are
// never reset, so an instance is good for one run().
class Parser {
public:
    explicit Parser(std::string_view text) : _s(text) {}

    // Accepts one path, or a parent path and two range tails separated by commas. Both tails are
    // set together or not at all, which validate() relies on when it dereferences them.
    FLEpubCFI run() {
        if (_s.substr(0, kPrefix.size()) != kPrefix) fail(FLEpubCFIErrorNotACFI, "it does not start with \"epubcfi(\"");
        _pos = kPrefix.size();
        FLEpubCFI cfi;
        if (peek() != '/') fail(FLEpubCFIErrorSyntax, "expected a step");
        cfi.path = localPath();
        if (peek() == ',') {
            ++_pos;
            cfi.rangeStart = localPath();
            expect(',', "expected ',' before the range end");
            cfi.rangeEnd = localPath();
        }
        // Tested before expect() so that text cut short reports NotACFI, while a wrong character
        // in that place reports a syntax error.
        if (atEnd()) fail(FLEpubCFIErrorNotACFI, "missing ')'");
        expect(')', "unexpected character");
        if (!atEnd()) fail(FLEpubCFIErrorSyntax, "text after ')'");
        return cfi;
    }

private:
    [[noreturn]] void fail(FLEpubCFIError code, std::string message) const {
        throw ParseFailure{code, std::move(message), _pos};
    }
    bool atEnd() const { return _pos >= _s.size(); }
    // The end reads as '\0', which matches no grammar character, so callers can compare without a
    // bounds check.
    char peek() const { return atEnd() ? '\0' : _s[_pos]; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    void expect(char c, const char* message) {
        if (peek() != c) fail(FLEpubCFIErrorSyntax, message);
        ++_pos;
    }

    // Reads steps until an offset or a character that can't continue the path, and leaves that
    // character for run() to judge. In "/6/4!/4:3" the steps are 6, 4 and 4, the last one marked
    // indirect, and the offset is 3.
    FLEpubCFIPath localPath() {
        size_t start = _pos;
        FLEpubCFIPath path;
        bool indirect = false;
        for (;;) {
            char c = peek();
            if (c == '!') {
                if (indirect) fail(FLEpubCFIErrorSyntax, "'!' twice");
                // This count and the step count run across the parent and both range tails, so the
                // limits apply to the CFI as a whole.
                if (++_indirections > FLEpubCFI::kMaxIndirections) fail(FLEpubCFIErrorTooComplex, "too many indirections");
                indirect = true;
                ++_pos;
            } else if (c == '/') {
                if (++_steps > FLEpubCFI::kMaxSteps) fail(FLEpubCFIErrorTooComplex, "too many steps");
                ++_pos;
                FLEpubCFIStep step;
                step.index = integer();
                // A '!' belongs to whatever follows it. The exchange hands the flag over and
                // clears it, so a flag still set after the loop means a trailing '!'.
                step.indirect = std::exchange(indirect, false);
                if (peek() == '[') {
                    Assertion a = assertion();
                    if (!a.values.empty()) step.assertion = a.values.front();
                }
                path.steps.push_back(std::move(step));
            } else if (c == ':' || c == '~' || c == '@') {
                path.offset = offset();
                path.offsetIndirect = std::exchange(indirect, false);
                break;
            } else {
                break;
            }
        }
        if (indirect) fail(FLEpubCFIErrorSyntax, "'!' must be followed by a step or an offset");
        // The position test lets a tail such as "~1.5" through: its offset is dropped and it has
        // no steps, yet text was read. Only a tail with nothing in it fails.
        if (path.steps.empty() && !path.offset && _pos == start) fail(FLEpubCFIErrorSyntax, "expected a step");
        return path;
    }

    // Only a character offset is kept; temporal and spatial ones are read and dropped.
    std::optional<FLEpubCFIOffset> offset() {
        std::optional<FLEpubCFIOffset> out;
        if (peek() == ':') {
            ++_pos;
            out.emplace();
            out->character = integer();
        } else {
            if (peek() == '~') {
                ++_pos;
                number();
            }
            if (peek() == '@') {
                ++_pos;
                number();
                expect(':', "expected ':' in a spatial offset");
                number();
            }
        }
        // The brackets are parsed even after a dropped offset, so that they are consumed and
        // malformed ones still fail.
        if (peek() == '[') {
            Assertion a = assertion();
            if (out) {
                if (a.values.size() > 0) out->textBefore = a.values[0];
                if (a.values.size() > 1) out->textAfter = a.values[1];
                for (auto& [name, value] : a.parameters)
                    if (name == "s" && (value == "a" || value == "b")) out->sideBias = value[0];
            }
        }
        return out;
    }

    // The limit is tested after each digit, so a long run of digits stops early instead of growing
    // the value further.
    int64_t integer() {
        size_t start = _pos;
        if (!isDigit(peek())) fail(FLEpubCFIErrorSyntax, "expected a number");
        int64_t value = 0;
        while (isDigit(peek())) {
            value = value * 10 + (_s[_pos] - '0');
            if (value > FLEpubCFI::kMaxIndex) fail(FLEpubCFIErrorNumber, "number too large");
            ++_pos;
        }
        // A lone "0" is valid but "04" is not. Moving back makes the error point at the number's
        // start: "epubcfi(/6/04)" reports 11.
        if (_s[start] == '0' && _pos - start > 1) {
            _pos = start;
            fail(FLEpubCFIErrorNumber, "leading zero");
        }
        return value;
    }

    // A decimal for temporal and spatial offsets, checked for form only.
    void number() {
        // The whole part follows the rules of integer(), so "0.5" passes and "00.5" fails. The
        // fraction may start with zeros but is limited to 18 digits.
        integer();
        if (peek() != '.') return;
        ++_pos;
        if (!isDigit(peek())) fail(FLEpubCFIErrorSyntax, "expected digits after '.'");
        size_t start = _pos;
        while (isDigit(peek())) ++_pos;
        if (_pos - start > 18) fail(FLEpubCFIErrorNumber, "number too long");
    }

    // Expects the position to be on '['. "[a,b;s=b]" gives the values a and b and the parameter
    // s=b. Empty values are kept, so "[,b]" still has b in second place.
    Assertion assertion() {
        size_t open = _pos++;
        Assertion a;
        std::string current;
        std::string name;
        bool inParameters = false;
        auto finishValue = [&] {
            if (inParameters) a.parameters.emplace_back(std::move(name), std::move(current));
            else a.values.push_back(std::move(current));
            // A moved-from string has an unspecified content, so both are cleared before the next
            // value is collected.
            current.clear();
            name.clear();
        };
        for (;;) {
            if (atEnd()) {
                _pos = open;
                fail(FLEpubCFIErrorAssertion, "unterminated '['");
            }
            char c = _s[_pos++];
            if (c == '^') {
                if (atEnd()) fail(FLEpubCFIErrorAssertion, "dangling '^'");
                // The escaped character is taken here, before the other tests, so "^]" or "^,"
                // adds text instead of ending a value.
                current += _s[_pos++];
            } else if (c == ']') {
                finishValue();
                break;
            } else if (c == ',' && !inParameters) {
                finishValue();
            } else if (c == ',') {
                current += c;  // a parameter's value list stays as one text
            } else if (c == ';') {
                finishValue();
                inParameters = true;
            } else if (c == '=' && inParameters && name.empty() && !current.empty()) {
                // Only the first '=' after a non-empty name separates it from its value. Any other
                // unescaped '=' falls through to the error below.
                name = std::move(current);
                current.clear();
            } else if (kSpecials.find(c) != std::string_view::npos) {
                --_pos;
                fail(FLEpubCFIErrorAssertion, std::string("unescaped '") + c + "' in an assertion");
            } else {
                current += c;
            }
        }
        for (auto& [n, v] : a.parameters)
            if (n.empty()) fail(FLEpubCFIErrorAssertion, "parameter without a name");
        return a;
    }

    std::string_view _s;
    size_t _pos = 0;
    size_t _steps = 0;
    size_t _indirections = 0;
};

// A null local path yields the parent's steps alone.
std::vector<FLEpubCFIStep> joined(const FLEpubCFIPath& parent, const FLEpubCFIPath* local) {
    std::vector<FLEpubCFIStep> steps = parent.steps;
    if (local) steps.insert(steps.end(), local->steps.begin(), local->steps.end());
    return steps;
}

// The package part of a path: the spine element and an even spine item step,
// then "!" into the document.
const char* packageProblem(const std::vector<FLEpubCFIStep>& steps) {
    if (steps.size() < 2) return "missing spine step";
    if (steps[0].indirect || steps[1].indirect) return "'!' before the spine step";
    if (steps[0].index % 2 != 0 || steps[1].index % 2 != 0 || steps[1].index < 2) return "odd spine step";
    if (steps.size() > 2 && !steps[2].indirect) return "expected '!' after the spine step";
    return nullptr;
}

// Spine items have even steps counted from 2, so step 2 is ordinal 0 and step 6 is ordinal 2. -1
// means there is no spine step.
int64_t ordinalOf(const std::vector<FLEpubCFIStep>& steps) { return steps.size() < 2 ? -1 : steps[1].index / 2 - 1; }

void validate(FLEpubCFI& cfi) {
    auto failAt = [](FLEpubCFIError code, const char* message) { throw ParseFailure{code, message, 0}; };
    if (!cfi.isRange()) {
        if (const char* problem = packageProblem(cfi.path.steps)) failAt(FLEpubCFIErrorSpineStep, problem);
        return;
    }
    // The tails continue the parent's steps, so a parent that already ends in an offset can't be
    // extended.
    if (cfi.path.offset || cfi.path.offsetIndirect) failAt(FLEpubCFIErrorSyntax, "offset before a range");
    // The package rules are checked on the joined paths because the commas may come before the
    // spine step, as in "/6,/4!/4,/4!/6".
    std::vector<FLEpubCFIStep> start = joined(cfi.path, &*cfi.rangeStart);
    std::vector<FLEpubCFIStep> end = joined(cfi.path, &*cfi.rangeEnd);
    for (const auto* steps : {&start, &end})
        if (const char* problem = packageProblem(*steps)) failAt(FLEpubCFIErrorSpineStep, problem);
    if (ordinalOf(start) != ordinalOf(end)) failAt(FLEpubCFIErrorSpineStep, "range spans documents");
    // Dropped temporal or spatial offsets can leave both ends alike: then it is one point.
    if (cfi.rangeStart == cfi.rangeEnd) {
        // Must come before the resets, since startPath() reads rangeStart. "/6/4!/4,~1,~2" becomes
        // the point "/6/4!/4".
        cfi.path = cfi.startPath();
        cfi.rangeStart.reset();
        cfi.rangeEnd.reset();
    }
}

void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        if (kSpecials.find(c) != std::string_view::npos) out += '^';
        out += c;
    }
}

void appendPath(std::string& out, const FLEpubCFIPath& path) {
    for (const FLEpubCFIStep& step : path.steps) {
        if (step.indirect) out += '!';
        out += '/';
        out += std::to_string(step.index);
        if (!step.assertion.empty()) {
            out += '[';
            appendEscaped(out, step.assertion);
            out += ']';
        }
    }
    if (path.offsetIndirect) out += '!';
    if (!path.offset) return;
    const FLEpubCFIOffset& o = *path.offset;
    out += ':';
    out += std::to_string(o.character);
    if (o.textBefore.empty() && o.textAfter.empty() && !o.sideBias) return;
    out += '[';
    // Written even when empty, so that a text after the offset stays in second place: "[,abc]".
    appendEscaped(out, o.textBefore);
    if (!o.textAfter.empty()) {
        out += ',';
        appendEscaped(out, o.textAfter);
    }
    if (o.sideBias) {
        out += ";s=";
        out += o.sideBias;
    }
    out += ']';
}

// Copying the local path first keeps its offset and the offset's '!' flag; only the steps are
// replaced by the joined ones.
FLEpubCFIPath concatenated(const FLEpubCFIPath& parent, const FLEpubCFIPath& local) {
    FLEpubCFIPath whole = local;
    whole.steps = joined(parent, &local);
    return whole;
}

}  // namespace

std::optional<FLEpubCFI> FLEpubCFI::parse(std::string_view text, Ref<OBError>* outError) {
    // Reported positions count from after a removed '#'.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    try {
        if (text.size() > kMaxLength) throw ParseFailure{FLEpubCFIErrorTooComplex, "too long", 0};
        FLEpubCFI cfi = Parser(text).run();
        validate(cfi);
        return cfi;
    } catch (const ParseFailure& failure) {
        std::string description = "Invalid CFI: " + failure.message;
        if (failure.position) description += " at " + std::to_string(failure.position);
        obSetError(outError, OBError::make(std::string(FLEpubCFIErrorDomain), failure.code, description));
        return std::nullopt;
    }
}

FLEpubCFIPath FLEpubCFI::documentPath(int64_t spineStep, int64_t ordinal, std::string_view idref) {
    FLEpubCFIPath path;
    path.steps.push_back({spineStep, {}, false});
    // The inverse of ordinalOf(): ordinal 1 gives step 4.
    path.steps.push_back({2 * (ordinal + 1), std::string(idref), false});
    return path;
}

// Moves the shared leading steps into the parent and leaves the rest, with the offsets, in the
// tails. "/6/4!/4/2:3" and "/6/4!/4/6:1" share three steps and give "/6/4!/4,/2:3,/6:1". Equal
// paths give a point, not a range.
FLEpubCFI FLEpubCFI::fromPaths(const FLEpubCFIPath& start, const FLEpubCFIPath& end) {
    FLEpubCFI cfi;
    if (start == end) {
        cfi.path = start;
        return cfi;
    }
    size_t common = 0;
    size_t limit = std::min(start.steps.size(), end.steps.size());
    while (common < limit && start.steps[common] == end.steps[common]) ++common;
    auto local = [common](const FLEpubCFIPath& whole) {
        FLEpubCFIPath rest = whole;
        rest.steps.erase(rest.steps.begin(), rest.steps.begin() + long(common));
        return rest;
    };
    cfi.path.steps.assign(start.steps.begin(), start.steps.begin() + long(common));
    cfi.rangeStart = local(start);
    cfi.rangeEnd = local(end);
    return cfi;
}

// Writes only what the structure holds, so temporal and spatial offsets, and step assertion values
// after the first, don't survive a parse and rewrite.
std::string FLEpubCFI::string() const {
    std::string out(kPrefix);
    appendPath(out, path);
    if (isRange()) {
        out += ',';
        appendPath(out, *rangeStart);
        out += ',';
        appendPath(out, rangeEnd ? *rangeEnd : FLEpubCFIPath());
    }
    out += ')';
    return out;
}

int64_t FLEpubCFI::spineStep() const { return path.steps.empty() ? -1 : path.steps[0].index; }

// Joins the start tail because the spine step may lie there instead of in the parent.
int64_t FLEpubCFI::ordinal() const { return ordinalOf(joined(path, rangeStart ? &*rangeStart : nullptr)); }

FLEpubCFIPath FLEpubCFI::startPath() const { return rangeStart ? concatenated(path, *rangeStart) : path; }

FLEpubCFIPath FLEpubCFI::endPath() const { return rangeEnd ? concatenated(path, *rangeEnd) : path; }
