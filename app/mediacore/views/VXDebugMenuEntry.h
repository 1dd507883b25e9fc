#pragma once
// One row of a developer's debug menu: a name and what tapping it does.
#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class OBRegistry;

class VXDebugMenuEntry : public OBObject {
public:
    using Action = std::function<void()>;

    const std::string& name() const noexcept { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const Action& action() const noexcept { return _action; }
    void setAction(Action action) { _action = std::move(action); }

    static void obRegister(OBRegistry&);

protected:
    VXDebugMenuEntry() = default;
    // A made entry of the kind its menu keeps, given its name and action.
    template <class T>
    static Ref<T> makeEntry(std::string name, Action action) {
        Ref<T> entry = adopt(new T());
        entry->_name = std::move(name);
        entry->_action = std::move(action);
        return entry;
    }

private:
    std::string _name;
    Action _action;
};
