#pragma once
// What the engine's layers without implicit actions add to a toolkit layer class:
// the class answers no default action, so a property change shows at once and
// only an animation added explicitly runs. Each kind registers under its own name
// as a subclass of the toolkit class.

#include "platform/core/OBRegistry.h"

#include <string>
#include <string_view>

template <class Base>
class RVDNoDefaultImplicitActionsOf : public Base {
public:
    static Ref<OBObject> defaultActionForKey(const std::string&) { return nullptr; }  // "defaultActionForKey:"

protected:
    RVDNoDefaultImplicitActionsOf() = default;

    template <class C>
    static void registerAs(OBRegistry& r, std::string_view name) {
        r.def<C, Base>(name)
            .factory([] { return Ref<OBObject>(C::make()); })
            .classMethod("defaultActionForKey:", &C::defaultActionForKey);
    }
};
