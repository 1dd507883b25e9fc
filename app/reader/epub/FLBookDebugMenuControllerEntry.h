#pragma once
// One row of the reader's debug menu: a name and what tapping it does.
#include "platform/core/OBObject.h"
#include "platform/core/OBRuntime.h"

#include <functional>
#include <string>

class FLBookDebugMenuControllerEntry : public OBObject {
public:
    using Action = std::function<void()>;
    static Ref<FLBookDebugMenuControllerEntry> makeWithName_action(std::string name, Action action);

    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const Action& action() const noexcept { return _action; }
    void setAction(Action action) { _action = std::move(action); }

    static void obRegister(OBRegistry&);

private:
    FLBookDebugMenuControllerEntry() = default;
    std::string _name;
    Action _action;
};
