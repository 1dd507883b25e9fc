#pragma once
// A key with modifiers that a responder answers: the keyboard driver looks
// for it from the first responder up the chain and sends its action (with the
// command as the sender) to the first responder that has it and can perform it.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <string>
#include <string_view>

enum UXKeyModifierFlags : uint64_t {
    UXKeyModifierAlphaShift = 1 << 16,
    UXKeyModifierShift = 1 << 17,
    UXKeyModifierControl = 1 << 18,
    UXKeyModifierAlternate = 1 << 19,
    UXKeyModifierCommand = 1 << 20,
    UXKeyModifierNumericPad = 1 << 21,
};

inline constexpr std::string_view UXKeyInputUpArrow = "UXKeyInputUpArrow";
inline constexpr std::string_view UXKeyInputDownArrow = "UXKeyInputDownArrow";
inline constexpr std::string_view UXKeyInputLeftArrow = "UXKeyInputLeftArrow";
inline constexpr std::string_view UXKeyInputRightArrow = "UXKeyInputRightArrow";
inline constexpr std::string_view UXKeyInputEscape = "UXKeyInputEscape";
inline constexpr std::string_view UXKeyInputPageUp = "UXKeyInputPageUp";
inline constexpr std::string_view UXKeyInputPageDown = "UXKeyInputPageDown";

class UXKeyCommand : public OBObject {
public:
    static Ref<UXKeyCommand> keyCommandWithInput_modifierFlags_action(std::string input, uint64_t modifiers, OBSel action);
    static Ref<UXKeyCommand> keyCommandWithInput_modifierFlags_action_discoverabilityTitle(std::string input,
                                                                                         uint64_t modifiers, OBSel action,
                                                                                         std::string title);
    const std::string& input() const noexcept { return _input; }
    uint64_t modifierFlags() const noexcept { return _modifiers; }
    OBSel action() const noexcept { return _action; }
    const std::string& discoverabilityTitle() const noexcept { return _title; }
    bool matches(std::string_view input, uint64_t modifiers) const { return input == _input && modifiers == _modifiers; }

    static void obRegister(OBRegistry&);

private:
    UXKeyCommand() = default;
    std::string _input;
    uint64_t _modifiers = 0;
    OBSel _action;
    std::string _title;
};
