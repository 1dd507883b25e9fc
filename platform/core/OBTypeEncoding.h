#pragma once
// Type encodings derived from C++ types, in the runtime's notation: "B" bool,
// "c"/"C", "s"/"S", "i"/"I", "q"/"Q", "f", "d", "v", ":" selector, "#" class,
// "@" object, "@?" closure, "^…" pointers, "*" C string, and structures by an
// explicit OB_STRUCT_ENCODING. Method signatures use a bare "@" for every
// object; instance variables name the class ("@\"OBString\"").

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

class OBClass;
class OBData;
class OBDate;
class OBValue;
class OBDictionary;
class OBBlock;

// Specialise (through OB_STRUCT_ENCODING) for every structure the runtime boxes.
template <class T>
struct OBStructEncoding {
    static constexpr const char* value = nullptr;
};
#define OB_STRUCT_ENCODING(Type, Encoding)                 \
    template <>                                            \
    struct OBStructEncoding<Type> {                        \
        static constexpr const char* value = Encoding;     \
    }

// The runtime name of a class known by its C++ type (registered name, else the
// C++ name without namespaces).
std::string obRuntimeNameOfType(const std::type_info& type);

namespace obdetail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A> struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T> struct IsFunction : std::false_type {};
template <class F> struct IsFunction<std::function<F>> : std::true_type {};

template <class T>
std::string encode(bool named) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_void_v<U>) return "v";
    else if constexpr (std::is_same_v<U, bool>) return "B";
    else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, signed char>) return "c";
    else if constexpr (std::is_same_v<U, unsigned char>) return "C";
    else if constexpr (std::is_integral_v<U> && sizeof(U) == 2) return std::is_signed_v<U> ? "s" : "S";
    else if constexpr (std::is_integral_v<U> && sizeof(U) == 4) return std::is_signed_v<U> ? "i" : "I";
    else if constexpr (std::is_integral_v<U> && sizeof(U) == 8) return std::is_signed_v<U> ? "q" : "Q";
    else if constexpr (std::is_enum_v<U>) return encode<std::underlying_type_t<U>>(named);
    else if constexpr (std::is_same_v<U, float>) return "f";
    else if constexpr (std::is_same_v<U, double>) return "d";
    else if constexpr (std::is_same_v<U, OBSel>) return ":";
    else if constexpr (std::is_same_v<U, OBClass*> || std::is_same_v<U, const OBClass*>) return "#";
    else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) return "*";
    else if constexpr (std::is_same_v<U, std::string>) return named ? "@\"OBString\"" : "@";
    else if constexpr (std::is_same_v<U, OBData>) return named ? "@\"OBData\"" : "@";
    else if constexpr (std::is_same_v<U, OBDate>) return named ? "@\"OBDate\"" : "@";
    else if constexpr (std::is_same_v<U, OBDictionary>) return named ? "@\"OBDictionary\"" : "@";
    else if constexpr (std::is_same_v<U, OBValue>) return "@";
    else if constexpr (IsVector<U>::value) return named ? "@\"OBArray\"" : "@";
    else if constexpr (IsMap<U>::value) return named ? "@\"OBDictionary\"" : "@";
    else if constexpr (IsFunction<U>::value || std::is_same_v<U, Ref<OBBlock>>) return "@?";
    else if constexpr (IsRef<U>::value) {
        using E = typename IsRef<U>::type;
        if constexpr (std::is_same_v<E, OBObject>) return "@";
        else return named ? "@\"" + obRuntimeNameOfType(typeid(E)) + "\"" : "@";
    } else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<OBObject, std::remove_cv_t<std::remove_pointer_t<U>>>) {
        using E = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_same_v<E, OBObject>) return "@";
        else return named ? "@\"" + obRuntimeNameOfType(typeid(E)) + "\"" : "@";
    } else if constexpr (std::is_pointer_v<U>) {
        using E = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_void_v<E>) return "^v";
        else return "^" + encode<E>(named);
    } else if constexpr (OBStructEncoding<U>::value != nullptr) return OBStructEncoding<U>::value;
    else return "?";
}
}  // namespace obdetail

// The encoding a method signature reports for T.
template <class T>
std::string obMethodEncoding() { return obdetail::encode<T>(false); }
// The encoding an instance variable of type T reports.
template <class T>
std::string obIvarEncoding() { return obdetail::encode<T>(true); }

// How a parameter travels through a send: scalars and pointers by value,
// everything else by const reference, so a method taking std::string and one
// taking const std::string& are called alike. (Writable references are not
// parameters of runtime methods: out-parameters are pointers.)
// A string literal travels as the std::string it becomes.
template <class T>
using OBPass = std::conditional_t<
    std::is_array_v<std::remove_cvref_t<T>>, const std::string&,
    std::conditional_t<std::is_scalar_v<std::remove_cvref_t<T>>, std::remove_cvref_t<T>,
                       const std::remove_cvref_t<T>&>>;

// A method's signature: the C++ call shape (its identity) and its encodings.
struct OBSignature {
    const char* callShape;                      // mangled name of the normalised call
    std::string returnEncoding;
    std::vector<std::string> argumentEncodings;  // [0] "@" receiver, [1] ":" selector, then parameters

    unsigned argumentCount() const noexcept { return unsigned(argumentEncodings.size()); }
    std::string typeString() const;             // "v@:B"
    bool sameCall(const OBSignature& other) const noexcept;
    std::string readable() const;               // the demangled call shape, for messages
};

// A constant address per normalised call shape: a send compares it with the
// implementation's without a call. (Across shared objects the addresses may
// differ; the names then decide.)
template <class R, class... P>
struct OBCallShape {
    static constexpr char tag = 0;
};

template <class R, class... A>
constexpr const void* obCallShape() {
    return &OBCallShape<std::remove_cvref_t<R>, OBPass<A>...>::tag;
}

// One signature object per normalised call shape.
template <class R, class... P>
const OBSignature& obSignatureOf() {
    static const OBSignature* sig = new OBSignature{
        typeid(R (*)(P...)).name(), obMethodEncoding<R>(), {"@", ":", obMethodEncoding<P>()...}};
    return *sig;
}

template <class R, class... A>
const OBSignature& obSignature() {
    return obSignatureOf<std::remove_cvref_t<R>, OBPass<A>...>();
}
