#pragma once
// Closures as objects that carry a signature, as the runtime's blocks do: a
// flags word (bit 30 "has signature", bit 25 "has copy and dispose") and a
// signature string such as "v@?B", with object parameters named ("@\"UXView\"").

#include "platform/core/OBObject.h"
#include "platform/core/OBTypeEncoding.h"

#include <any>
#include <functional>
#include <string>

class OBRegistry;

class OBBlock : public OBObject {
public:
    static constexpr uint32_t HasCopyDispose = 1u << 25;
    static constexpr uint32_t HasSignature = 1u << 30;

    template <class R, class... A>
    static Ref<OBBlock> make(std::function<R(A...)> fn) {
        std::string sig = obIvarEncoding<R>() + "@?" + (std::string() + ... + obIvarEncoding<A>());
        return adopt(new OBBlock(std::any(std::move(fn)), HasSignature | HasCopyDispose, std::move(sig)));
    }
    // A closure compiled without a signature.
    template <class R, class... A>
    static Ref<OBBlock> makeUnsigned(std::function<R(A...)> fn) {
        return adopt(new OBBlock(std::any(std::move(fn)), HasCopyDispose, {}));
    }

    uint32_t flags() const noexcept { return _flags; }
    // Null when the closure carries none.
    const char* signature() const noexcept { return (_flags & HasSignature) ? _signature.c_str() : nullptr; }

    // The closure, when it has exactly this type.
    template <class F>
    const std::function<F>* function() const noexcept { return std::any_cast<std::function<F>>(&_closure); }
    template <class R, class... A>
    R invoke(A... args) const {
        auto* f = function<R(A...)>();
        if (!f) throwWrongType();
        return (*f)(std::forward<A>(args)...);
    }

    static void obRegister(OBRegistry&);

private:
    OBBlock(std::any closure, uint32_t flags, std::string signature)
        : _closure(std::move(closure)), _flags(flags), _signature(std::move(signature)) {}
    [[noreturn]] void throwWrongType() const;

    std::any _closure;
    uint32_t _flags;
    std::string _signature;
};
