#pragma once
// One button of an alert or action sheet: a title, a style and the handler run
// once when it is chosen.

#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class OBRegistry;

enum UXAlertActionStyle : int64_t {
    UXAlertActionStyleDefault = 0,
    UXAlertActionStyleCancel = 1,
    UXAlertActionStyleDestructive = 2,
};

class UXAlertAction : public OBObject {
public:
    using Handler = std::function<void(UXAlertAction*)>;
    static Ref<UXAlertAction> actionWithTitle_style_handler(std::string title, UXAlertActionStyle style, Handler handler = {});
    UXAlertAction() = default;

    const std::string& title() const noexcept { return _title; }
    UXAlertActionStyle style() const noexcept { return _style; }
    bool isEnabled() const noexcept { return _enabled; }
    void setEnabled(bool on) { _enabled = on; }
    // Runs the handler; the controller calls it once.
    void perform();

    static void obRegister(OBRegistry&);

private:
    std::string _title;
    UXAlertActionStyle _style = UXAlertActionStyleDefault;
    bool _enabled = true;
    Handler _handler;
};
