/*
 * Expands a printf-style format over typed arguments into one UTF-8 string. A single pass copies
 * literal text and hands each '%' to a parser, which reads position, flags, width, precision and
 * length in that order, takes an argument and dispatches on the conversion letter. Numbers go
 * through snprintf with a rebuilt specification under the C locale; text is cut and padded here,
 * in UTF-16 units. The parsing steps share a cursor into the format and a counter of the arguments
 * already taken in sequence, so their order decides which argument each one gets.
 */
#include "platform/core/OBStringFormat.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBString.h"
#include "platform/core/OBValue.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <optional>

namespace {

constexpr const char* kMethod = "obStringWithFormat";

enum class Length { None, Char, Short, Long, LongLong, LongDouble, Max, Size, PtrDiff };

// One parsed conversion. An absent width or precision differs from 0: a precision of 0 cuts text
// to nothing, an absent one leaves it whole.
struct Spec {
    std::optional<size_t> argument;  // positional "n$", 0-based
    std::string flags;
    std::optional<int64_t> width;
    std::optional<int64_t> precision;
    Length length = Length::None;
    char conversion = 0;
};

// Holds views of the format and the arguments, so both must outlive it. It serves one run, since
// running advances the argument counter and moves the output away.
class Formatter {
public:
    Formatter(std::string_view format, std::span<const OBFormatArgument> args) : _format(format), _args(args) {}

    std::string run() {
        for (size_t i = 0; i < _format.size();) {
            char c = _format[i];
            if (c != '%') {
                size_t next = _format.find('%', i);
                if (next == std::string_view::npos) next = _format.size();
                _out.append(_format.substr(i, next - i));
                i = next;
                continue;
            }
            i = conversion(i);
        }
        return std::move(_out);
    }

private:
    // Reads digits at i; answers the number, or none when there are no digits.
    std::optional<int64_t> number(size_t& i) const {
        if (i >= _format.size() || _format[i] < '0' || _format[i] > '9') return std::nullopt;
        int64_t n = 0;
        while (i < _format.size() && _format[i] >= '0' && _format[i] <= '9') {
            // Past nine digits the rest are consumed but not added, so the value stays below
            // 1000000000 and fits an int: "1234567890" reads as 123456789.
            if (n < 100000000) n = n * 10 + (_format[i] - '0');
            ++i;
        }
        return n;
    }

    // "n$" at i, as a 0-based argument index.
    std::optional<size_t> position(size_t& i) const {
        // Reads on a copy of the cursor, because the digits may turn out to be flags or a width.
        // In "%06d" no '$' follows, so i stays put and "06" is read again as flag 0 and width 6.
        size_t j = i;
        auto n = number(j);
        if (n && *n > 0 && j < _format.size() && _format[j] == '$') {
            i = j + 1;
            return size_t(*n - 1);
        }
        return std::nullopt;
    }

    // A positional argument leaves the counter alone, so "%2$@ %d" takes the second argument and
    // then the first. A sequential request advances the counter even when nothing is left; the
    // null result makes the caller print nothing.
    const OBFormatArgument* take(std::optional<size_t> at, std::string_view spec) {
        size_t index = at ? *at : _next++;
        if (index < _args.size()) return &_args[index];
        OB_REPORT(kMethod, "the format \"%.*s\" has no argument for \"%.*s\"", int(_format.size()), _format.data(),
                  int(spec.size()), spec.data());
        return nullptr;
    }

    // A '*' width or precision takes an argument of its own.
    std::optional<int64_t> starred(size_t& i, std::string_view spec) {
        ++i;
        auto at = position(i);
        const OBFormatArgument* a = take(at, spec);
        // A missing argument leaves the width or precision unset; one that is not a number counts
        // as 0.
        return a ? std::optional<int64_t>(a->signedValue()) : std::nullopt;
    }

    // Parses the conversion whose '%' is at start, appends its output and returns the index just
    // after it, which is beyond start, so the main loop makes progress.
    size_t conversion(size_t start) {
        size_t i = start + 1;
        if (i < _format.size() && _format[i] == '%') {
            _out += '%';
            return i + 1;
        }
        Spec spec;
        spec.argument = position(i);
        // '0' is taken as a flag here, before the width is read, so a width never begins with a
        // literal zero.
        while (i < _format.size() && std::string_view("-+ #0'").find(_format[i]) != std::string_view::npos)
            spec.flags += _format[i++];
        std::string_view upToHere = _format.substr(start);
        // A starred width takes its argument before the value does: "%*d" with 4 and 1 prints 1 in
        // a field of 4.
        if (i < _format.size() && _format[i] == '*') spec.width = starred(i, upToHere);
        else spec.width = number(i);
        if (i < _format.size() && _format[i] == '.') {
            ++i;
            // A '.' without digits means precision 0, as in C.
            if (i < _format.size() && _format[i] == '*') spec.precision = starred(i, upToHere);
            else spec.precision = number(i).value_or(0);
        }
        i = lengthModifier(i, spec);
        if (i >= _format.size()) {
            _out.append(_format.substr(start));  // a lone '%' at the end stays as written
            return i;
        }
        spec.conversion = _format[i++];
        std::string_view text = _format.substr(start, i - start);
        // An unknown letter is copied out with its whole specification, and no argument is taken
        // for its value.
        if (std::string_view("diouxXcCsSp@aAeEfFgGn").find(spec.conversion) == std::string_view::npos) {
            _out.append(text);
            return i;
        }
        // Returns before taking an argument, so the next sequential conversion gets the one that C
        // would have used here.
        if (spec.conversion == 'n') {
            OB_REPORT(kMethod, "\"%%n\" in the format \"%.*s\" writes nothing", int(_format.size()), _format.data());
            return i;
        }
        if (const OBFormatArgument* a = take(spec.argument, text)) emit(spec, *a, text);
        return i;
    }

    size_t lengthModifier(size_t i, Spec& spec) const {
        // Answers NUL past the end, so looking one character ahead for "hh" or "ll" needs no
        // bounds check of its own.
        auto at = [&](size_t k) { return i + k < _format.size() ? _format[i + k] : '\0'; };
        switch (at(0)) {
            case 'h':
                if (at(1) == 'h') {
                    spec.length = Length::Char;
                    return i + 2;
                }
                spec.length = Length::Short;
                return i + 1;
            case 'l':
                if (at(1) == 'l') {
                    spec.length = Length::LongLong;
                    return i + 2;
                }
                spec.length = Length::Long;
                return i + 1;
            case 'q': spec.length = Length::LongLong; return i + 1;
            case 'L': spec.length = Length::LongDouble; return i + 1;
            case 'j': spec.length = Length::Max; return i + 1;
            case 'z': spec.length = Length::Size; return i + 1;
            case 't': spec.length = Length::PtrDiff; return i + 1;
            default: return i;
        }
    }

    // The three kinds stand in for one another: an integer may print with "%f" and a real with
    // "%d", converted by the argument's accessors.
    static bool numeric(OBFormatArgument::Kind k) {
        using K = OBFormatArgument::Kind;
        return k == K::Signed || k == K::Unsigned || k == K::Real;
    }

    void mismatch(std::string_view text, const OBFormatArgument& a) {
        OB_REPORT(kMethod, "the argument for \"%.*s\" in \"%.*s\" is of another kind", int(text.size()), text.data(),
                  int(_format.size()), _format.data());
        // The empty Spec drops width and precision, so "%8d" given the text seven prints it
        // without padding.
        pad(a.description(), Spec{});
    }

    void emit(const Spec& spec, const OBFormatArgument& a, std::string_view text) {
        using K = OBFormatArgument::Kind;
        switch (spec.conversion) {
            case 'd':
            case 'i':
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                if (!numeric(a.kind())) return mismatch(text, a);
                return integer(spec, a);
            case 'a':
            case 'A':
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
                if (!numeric(a.kind())) return mismatch(text, a);
                return real(spec, a.realValue());
            case 'c':
            case 'C': {
                if (a.kind() != K::Signed && a.kind() != K::Unsigned) return mismatch(text, a);
                uint64_t cp = a.unsignedValue();
                // Plain "%c" keeps the low byte and treats it as a code point, so 0xE9 prints as é
                // in two bytes; "%lc" and "%C" skip the mask.
                if (spec.conversion == 'c' && spec.length != Length::Long) cp &= 0xFF;
                return pad(codePoint(UChar32(cp)), spec);
            }
            case 's':
            case 'S':
                if (a.kind() == K::CString) return pad(a.cString() ? std::string(a.cString()) : "(null)", spec);
                if (a.kind() == K::String) return pad(std::string(a.stringView()), spec);
                return mismatch(text, a);
            case 'p': {
                char buf[32];
                std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a.pointerValue())));
                Spec s = spec;
                // Without this, a precision would cut the hexadecimal digits as if they were text.
                s.precision.reset();
                return pad(buf, s);
            }
            default: return pad(a.description(), spec);  // '@'
        }
    }

    static std::string codePoint(UChar32 c) {
        // U8_APPEND_UNSAFE checks nothing, so values outside Unicode and surrogates become U+FFFD
        // first; what remains needs at most the 4 bytes of buf.
        if (c < 0 || c > 0x10FFFF || U_IS_SURROGATE(c)) c = 0xFFFD;
        char buf[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buf, n, c);
        return std::string(buf, size_t(n));
    }

    // Rebuilds the specification with the length of the type really passed, not the one written in
    // the format: "%-6d" becomes "%-6lld".
    std::string cSpec(const Spec& spec, const char* length) const {
        std::string s = "%" + spec.flags;
        std::erase(s, '\'');  // grouping needs a locale; the C locale has none
        if (spec.width) s += std::to_string(*spec.width);
        if (spec.precision) s += "." + std::to_string(*spec.precision);
        s += length;
        s += spec.conversion;
        return s;
    }

    // Narrows the value to the type the length names, then prints it as long long, so one snprintf
    // type serves the whole family. "%d" of 0x100000005 keeps the low 32 bits and prints 5; "%x"
    // of -1 prints ffffffff. The lengths not listed keep 64 bits.
    void integer(const Spec& spec, const OBFormatArgument& a) {
        bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
        std::string s = cSpec(spec, "ll");
        if (isSigned) {
            int64_t v = a.signedValue();
            switch (spec.length) {
                case Length::Char: v = static_cast<signed char>(v); break;
                case Length::Short: v = static_cast<short>(v); break;
                case Length::None: v = static_cast<int>(v); break;
                default: break;
            }
            print(s, static_cast<long long>(v));
        } else {
            uint64_t v = a.unsignedValue();
            switch (spec.length) {
                case Length::Char: v = static_cast<unsigned char>(v); break;
                case Length::Short: v = static_cast<unsigned short>(v); break;
                case Length::None: v = static_cast<unsigned>(v); break;
                default: break;
            }
            print(s, static_cast<unsigned long long>(v));
        }
    }

    // The value is a double whatever the length says, so an 'L' must not reach snprintf, which
    // would then read a long double.
    void real(const Spec& spec, double v) { print(cSpec(spec, ""), v); }

    template <class T>
    void print(const std::string& spec, T v) {
        // Made on first use and kept for later calls. uselocale changes the calling thread's
        // locale only, and the previous one is put back at the end so that the caller's decimal
        // separator survives.
        static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        locale_t previous = uselocale(c);
        char buf[128];
        int n = std::snprintf(buf, sizeof buf, spec.c_str(), v);
        if (n >= 0 && size_t(n) < sizeof buf) {
            _out.append(buf, size_t(n));
        } else if (n >= 0) {
            // n is the full length without the NUL, so a second pass into n + 1 bytes fits:
            // "%.200f" of 1.0 needs 202 characters. The resize then drops the NUL.
            std::string big(size_t(n) + 1, '\0');
            std::snprintf(big.data(), big.size(), spec.c_str(), v);
            big.resize(size_t(n));
            _out += big;
        }
        uselocale(previous);
    }

    // Precision cuts and width pads in UTF-16 units, never inside a character.
    void pad(std::string text, const Spec& spec) {
        // A negative precision counts as none. For a, U+1F600, b (4 units) a precision of 2 falls
        // between the surrogates, the offset rounds down to byte 1, and "a" remains.
        if (spec.precision && *spec.precision >= 0 && obUTF16Length(text) > uint64_t(*spec.precision)) {
            uint64_t cut = obUTF8Offset(text, uint64_t(*spec.precision));
            text.resize(cut);
        }
        int64_t width = spec.width.value_or(0);
        // A negative width, which a '*' can supply, means left alignment in its absolute value, as
        // in C.
        bool left = spec.flags.find('-') != std::string::npos || width < 0;
        if (width < 0) width = -width;
        uint64_t units = obUTF16Length(text);
        // Measured after the cut, and filled with spaces even under the '0' flag.
        std::string padding = units < uint64_t(width) ? std::string(size_t(uint64_t(width) - units), ' ') : "";
        if (left) _out += text + padding;
        else _out += padding + text;
    }

    std::string_view _format;
    std::span<const OBFormatArgument> _args;
    size_t _next = 0;
    std::string _out;
};

}  // namespace

int64_t OBFormatArgument::signedValue() const noexcept {
    switch (_kind) {
        case Kind::Signed: return _i;
        // Values above the signed maximum wrap: UINT64_MAX reads as -1.
        case Kind::Unsigned: return int64_t(_u);
        case Kind::Real: return int64_t(_d);
        default: return 0;
    }
}

uint64_t OBFormatArgument::unsignedValue() const noexcept {
    switch (_kind) {
        case Kind::Signed: return uint64_t(_i);
        case Kind::Unsigned: return _u;
        // Converting a negative double straight to an unsigned type is undefined in C++, so it
        // goes through int64_t: -1.0 becomes 2^64 - 1.
        case Kind::Real: return _d < 0 ? uint64_t(int64_t(_d)) : uint64_t(_d);
        default: return 0;
    }
}

double OBFormatArgument::realValue() const noexcept {
    switch (_kind) {
        case Kind::Signed: return double(_i);
        case Kind::Unsigned: return double(_u);
        case Kind::Real: return _d;
        default: return 0;
    }
}

std::string OBFormatArgument::description() const {
    switch (_kind) {
        case Kind::Signed: return std::to_string(_i);
        case Kind::Unsigned: return std::to_string(_u);
        // std::to_string would give 2.500000 for 2.5; OBValue's description gives 2.5.
        case Kind::Real: return OBValue(_d).description();
        case Kind::CString: return _cs ? std::string(_cs) : "(null)";
        case Kind::String: return std::string(_sv);
        case Kind::Object: return _object ? _object->description() : "(null)";
        // Needs no null check: this kind is set together with the address of the caller's OBValue,
        // which must still be alive.
        case Kind::Value: return _value->description();
        case Kind::Pointer: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(_p)));
            return buf;
        }
    }
    return "";
}

std::string obStringWithFormatArguments(std::string_view format, std::span<const OBFormatArgument> arguments) {
    return Formatter(format, arguments).run();
}
