#pragma once
// An item of the edit menu of one's own: a title and the action it sends
// through the responder chain.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <string>

class UXMenuItem : public OBObject {
public:
    static Ref<UXMenuItem> makeWithTitle_action(std::string title, OBSel action);
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    OBSel action() const noexcept { return _action; }
    void setAction(OBSel action) { _action = action; }
    static void obRegister(OBRegistry&);

private:
    UXMenuItem() = default;
    std::string _title;
    OBSel _action;
};
