/*
 * Builds key commands and registers them with the runtime. Both factories end in the longer one,
 * which fills in every field; the class offers no setters, so a command stays as it was made.
 */
#include "platform/ui/UXKeyCommand.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXKeyCommand);

Ref<UXKeyCommand> UXKeyCommand::keyCommandWithInput_modifierFlags_action(std::string input, uint64_t modifiers, OBSel action) {
    return keyCommandWithInput_modifierFlags_action_discoverabilityTitle(std::move(input), modifiers, action, {});
}

Ref<UXKeyCommand> UXKeyCommand::keyCommandWithInput_modifierFlags_action_discoverabilityTitle(std::string input,
                                                                                             uint64_t modifiers, OBSel action,
                                                                                             std::string title) {
    Ref<UXKeyCommand> c = adopt(new UXKeyCommand());
    c->_input = std::move(input);
    // Stored as given and later compared whole by matches(): a command made with
    // UXKeyModifierCommand alone does not match when UXKeyModifierAlphaShift is set as well.
    c->_modifiers = modifiers;
    c->_action = action;
    c->_title = std::move(title);
    return c;
}

void UXKeyCommand::obRegister(OBRegistry& r) {
    r.def<UXKeyCommand, OBObject>("UXKeyCommand")
        .factory({})
        .classMethod("keyCommandWithInput:modifierFlags:action:", &UXKeyCommand::keyCommandWithInput_modifierFlags_action)
        .exposed("input", &UXKeyCommand::input)
        .exposed("modifierFlags", &UXKeyCommand::modifierFlags)
        .exposed("action", &UXKeyCommand::action)
        .exposed("discoverabilityTitle", &UXKeyCommand::discoverabilityTitle);
}
