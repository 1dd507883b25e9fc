#pragma once
// An action offered under a preview (swiped up to on a device; chosen by
// index in tests). Choosing it runs the handler with the previewed controller.

#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class OBRegistry;
class UXViewController;

enum UXPreviewActionStyle : int64_t {
    UXPreviewActionStyleDefault = 0,
    UXPreviewActionStyleSelected = 1,
    UXPreviewActionStyleDestructive = 2,
};

class UXPreviewAction : public OBObject {
public:
    using Handler = std::function<void(UXPreviewAction*, UXViewController*)>;
    static Ref<UXPreviewAction> actionWithTitle_style_handler(std::string title, int64_t style, Handler handler);

    const std::string& title() const noexcept { return _title; }
    int64_t style() const noexcept { return _style; }
    void perform(UXViewController* previewed);

    static void obRegister(OBRegistry&);

private:
    UXPreviewAction() = default;
    std::string _title;
    int64_t _style = UXPreviewActionStyleDefault;
    Handler _handler;
};
