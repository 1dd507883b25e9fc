/*
 * Converts between C++ types and OBValue with two templates that choose a branch at compile time.
 * The first matching test wins, so the order of the branches is part of the behaviour. Values
 * inside vectors and maps go through the same template again, so nested containers need no code of
 * their own.
 */
#pragma once
// Boxing C++ values into OBValue and back, for key-value coding, boxed calls
// and performs with object arguments. Scalars keep their encoding; structures
// with an OB_STRUCT_ENCODING box as structure values; objects as held objects.

#include "platform/core/OBTypeEncoding.h"
#include "platform/core/OBValue.h"

#include <cstring>
#include <type_traits>

// std::is_base_of needs a complete class, so obUnbox tests for OBClass* before its general
// object-pointer branch; this declaration is then enough.
class OBClass;

OBClass* obClassFromValue(const OBValue& value);

// An enum boxes as its underlying type, so one based on uint8_t with value 3 becomes a uint8_t 3.
// Null C strings and null selectors give a default OBValue, as does a type that no branch accepts.
template <class T>
OBValue obBox(const T& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, OBValue>) return v;
    else if constexpr (std::is_enum_v<U>) return OBValue(static_cast<std::underlying_type_t<U>>(v));
    else if constexpr (std::is_arithmetic_v<U>) return OBValue(v);
    else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) return OBValue(std::string(v));
    else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) return v ? OBValue(v) : OBValue();
    else if constexpr (std::is_same_v<U, OBData> || std::is_same_v<U, OBDate> || std::is_same_v<U, OBDictionary>) return OBValue(v);
    else if constexpr (std::is_same_v<U, OBSel>) return v ? OBValue(v.name()) : OBValue();
    else if constexpr (std::is_same_v<U, OBArray>) return OBValue(v);
    else if constexpr (obdetail::IsVector<U>::value) {
        // A vector {{1, 2}, {3}} becomes an array of two arrays.
        OBArray a;
        a.reserve(v.size());
        for (const auto& e : v) a.push_back(obBox(e));
        return OBValue(std::move(a));
    } else if constexpr (obdetail::IsMap<U>::value) {
        OBDictionary d;
        for (const auto& [k, e] : v) d.set(std::string(k), obBox(e));
        return OBValue(std::move(d));
    } else if constexpr (obdetail::IsRef<U>::value) return OBValue(v);
    else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<OBObject, std::remove_cv_t<std::remove_pointer_t<U>>>)
        return OBValue(const_cast<std::remove_cv_t<std::remove_pointer_t<U>>*>(v));
    else if constexpr (OBStructEncoding<U>::value != nullptr) {
        // A structure's raw bytes go into the box, so a member that owns memory would end up with
        // two owners.
        static_assert(std::is_trivially_copyable_v<U>, "boxed structures are copied by bytes");
        return OBValue::structure(OBStructEncoding<U>::value, &v, sizeof(U));
    } else return OBValue();
}

// Integers are read at 64 bits and then cast, without a range check: 300 unboxed as uint8_t gives
// 44. A string_view or const char* result owns no characters and must not be used after the box is
// gone. A non-string gives a null const char* and a default selector.
template <class T>
std::remove_cvref_t<T> obUnbox(const OBValue& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, OBValue>) return v;
    else if constexpr (std::is_same_v<U, bool>) return v.boolValue();
    else if constexpr (std::is_enum_v<U>) return static_cast<U>(obUnbox<std::underlying_type_t<U>>(v));
    else if constexpr (std::is_floating_point_v<U>) return static_cast<U>(v.doubleValue());
    else if constexpr (std::is_integral_v<U> && std::is_unsigned_v<U>) return static_cast<U>(v.unsignedLongLongValue());
    else if constexpr (std::is_integral_v<U>) return static_cast<U>(v.longLongValue());
    else if constexpr (std::is_same_v<U, std::string>) return v.stringValue();
    else if constexpr (std::is_same_v<U, std::string_view>) return std::string_view(v.string());
    else if constexpr (std::is_same_v<U, const char*>) return v.isString() ? v.string().c_str() : nullptr;
    else if constexpr (std::is_same_v<U, OBData>) return v.data();
    else if constexpr (std::is_same_v<U, OBDate>) return v.date();
    else if constexpr (std::is_same_v<U, OBDictionary>) return v.dictionary();
    else if constexpr (std::is_same_v<U, OBArray>) return v.array();
    else if constexpr (std::is_same_v<U, OBSel>) return v.isString() ? obSel(v.string()) : OBSel();
    else if constexpr (std::is_same_v<U, OBClass*>) return obClassFromValue(v);
    else if constexpr (obdetail::IsVector<U>::value) {
        // One element that does not convert still takes its place, so positions match those in the
        // array.
        U out;
        for (const auto& e : v.array()) out.push_back(obUnbox<typename U::value_type>(e));
        return out;
    } else if constexpr (obdetail::IsMap<U>::value) {
        U out;
        for (const auto& [k, e] : v.dictionary()) out.emplace(k, obUnbox<typename U::mapped_type>(e));
        return out;
    } else if constexpr (obdetail::IsRef<U>::value) return v.template objectAs<typename obdetail::IsRef<U>::type>();
    else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<OBObject, std::remove_cv_t<std::remove_pointer_t<U>>>)
        return v.template objectAs<std::remove_cv_t<std::remove_pointer_t<U>>>().get();  // the box keeps it alive
    else if constexpr (OBStructEncoding<U>::value != nullptr) return v.template structAs<U>();
    else if constexpr (std::is_default_constructible_v<U>) return U{};
    else static_assert(std::is_default_constructible_v<U>, "this type cannot be unboxed");
}
