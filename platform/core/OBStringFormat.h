#pragma once
// printf-style formats with the platform's "%@": the description of an object,
// of an OBValue or of a string. Arguments are typed, so every conversion reads
// the argument as the type its length modifier names (as C would after
// promotion): "%d" of an int64_t prints its low 32 bits, "%lld" of an int
// prints it whole. Positional arguments ("%2$@") serve localised formats.
//
// Numbers follow C's flags, width and precision rules, always with "." as the
// decimal separator. For "%s", "%@" and "%c" the width and precision count
// UTF-16 code units and never split a character. "%n" writes nothing. A
// conversion without its argument, or with an argument of the wrong kind, is
// reported to the assertion handler; the argument's description stands in.

#include "platform/core/OBObject.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class OBValue;

class OBFormatArgument {
public:
    enum class Kind : uint8_t { Signed, Unsigned, Real, CString, String, Object, Value, Pointer };

    template <class T>
    OBFormatArgument(const T& v) {  // NOLINT: converts implicitly by design
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_enum_v<U>) {
            *this = OBFormatArgument(static_cast<std::underlying_type_t<U>>(v));
        } else if constexpr (std::is_same_v<U, bool> || (std::is_integral_v<U> && std::is_signed_v<U>)) {
            _kind = Kind::Signed;
            _i = int64_t(v);
        } else if constexpr (std::is_integral_v<U>) {
            _kind = Kind::Unsigned;
            _u = uint64_t(v);
        } else if constexpr (std::is_floating_point_v<U>) {
            _kind = Kind::Real;
            _d = double(v);
        } else if constexpr (std::is_array_v<U> || std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
            _kind = Kind::CString;
            _cs = v;
        } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
            _kind = Kind::String;
            _sv = std::string_view(v);
        } else if constexpr (std::is_same_v<U, OBValue>) {
            _kind = Kind::Value;
            _value = &v;
        } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
            _kind = Kind::Object;
            _object = nullptr;
        } else if constexpr (requires { typename U::element_type; v.get(); }) {
            _kind = Kind::Object;
            _object = v.get();
        } else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<OBObject, std::remove_cv_t<std::remove_pointer_t<U>>>) {
            _kind = Kind::Object;
            _object = v;
        } else if constexpr (std::is_pointer_v<U>) {
            _kind = Kind::Pointer;
            _p = static_cast<const void*>(v);
        } else {
            static_assert(std::is_pointer_v<U>, "this type cannot be a format argument");
        }
    }

    Kind kind() const noexcept { return _kind; }
    int64_t signedValue() const noexcept;
    uint64_t unsignedValue() const noexcept;
    double realValue() const noexcept;
    const void* pointerValue() const noexcept { return _kind == Kind::Object ? static_cast<const void*>(_object) : _p; }
    const char* cString() const noexcept { return _cs; }
    std::string_view stringView() const noexcept { return _sv; }
    const OBObject* object() const noexcept { return _object; }
    const OBValue* value() const noexcept { return _value; }
    // What "%@" prints for the argument.
    std::string description() const;

private:
    Kind _kind = Kind::Pointer;
    int64_t _i = 0;
    uint64_t _u = 0;
    double _d = 0;
    const char* _cs = nullptr;
    std::string_view _sv;
    const OBObject* _object = nullptr;
    const OBValue* _value = nullptr;
    const void* _p = nullptr;
};

std::string obStringWithFormatArguments(std::string_view format, std::span<const OBFormatArgument> arguments);

template <class... A>
std::string obStringWithFormat(std::string_view format, const A&... arguments) {
    const std::array<OBFormatArgument, sizeof...(A)> list{OBFormatArgument(arguments)...};
    return obStringWithFormatArguments(format, list);
}
