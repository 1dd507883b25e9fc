#include "platform/frameworks/storefw/VIDialogButton.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIOpenURLOperation.h"
#include "platform/frameworks/storefw/VIOpenURLRequest.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

OB_REGISTERS(VIDialogButton);

Ref<VIDialogButton> VIDialogButton::buttonWithTitle(std::string title, Ref<OBURL> url) {
    Ref<OBURL> web = url ? VSWebURLWithString(url->absoluteString()) : nullptr;
    return adopt(new VIDialogButton(std::move(title), std::move(web)));
}

Ref<VIDialogButton> VIDialogButton::buttonWithDictionary(const OBValue& dictionary) {
    if (!dictionary["title"].isString()) return nullptr;
    Ref<VIDialogButton> button = buttonWithTitle(dictionary["title"].string(), VSWebURLWithValue(dictionary["url"]));
    button->_actionType = dictionary["actionType"].longLongValue();
    button->_parameter = dictionary["parameter"].isString() ? dictionary["parameter"].string() : std::string();
    button->_urlType = dictionary["urlType"].longLongValue();
    button->_subtarget = dictionary["subtarget"].isString() ? dictionary["subtarget"].string() : std::string();
    return button;
}

void VIDialogButton::performDefaultActionForDialog(VIDialog*) const {
    if (_URL) VIOpenURLOperation::initWithOpenURLRequest(VIOpenURLRequest::initWithURL(_URL).get())->start();
}

void VIDialogButton::obRegister(OBRegistry& r) {
    r.def<VIDialogButton, OBObject>("VIDialogButton").exposed("title", &VIDialogButton::title)
        .exposed("actionType", &VIDialogButton::actionType)
        .exposed("parameter", &VIDialogButton::parameter);
}
