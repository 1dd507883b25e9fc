#pragma once
// The path part of a canonical fragment identifier as a small value: child steps,
// indirections and a character offset, without assertions, ranges or side biases.
// A stored location that no longer resolves is coarsened through `parent`.
// The text comes from stored and synced data, so a number that overflows and a path
// past kMaximumLength characters or kMaximumSteps steps are not valid.

#include "app/textbook/model/HXSimpleCFIComponent.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

class HXSimpleCFI : public OBObject {
public:
    using Components = std::vector<Ref<HXSimpleCFIComponent>>;
    static constexpr uint64_t kMaximumLength = 4096;  // UTF-16 units of the given text
    static constexpr size_t kMaximumSteps = 512;

    // "initWithString:" and "simpleCFIWithString:".
    static Ref<HXSimpleCFI> simpleCFIWithString(std::string_view path);
    // "initWithComponents:": valid, its texts written from the components.
    static Ref<HXSimpleCFI> makeWithComponents(Components components);

    // "pathStringFromFragment:": the text inside "#epubcfi(…)", else none.
    static std::optional<std::string> pathStringFromFragment(std::string_view fragment);
    static std::string fragmentFromPathString(std::string_view path);

    bool hasParent() const;
    Ref<HXSimpleCFI> parent() const;  // null when there is none

    const std::string& originalCFIString() const noexcept { return _originalCFIString; }
    void setOriginalCFIString(std::string s) { _originalCFIString = std::move(s); }
    const Components& components() const noexcept { return _components; }
    void setComponents(Components components) { _components = std::move(components); }
    bool valid() const noexcept { return _valid; }
    void setValid(bool valid) { _valid = valid; }
    const std::string& cfiString() const noexcept { return _cfiString; }
    void setCfiString(std::string s) { _cfiString = std::move(s); }
    std::string description() const override { return _cfiString; }

    // "p_transcribeWithoutAssertions:": every "[…]" removed; an unclosed "[" ends the text.
    static std::string transcribeWithoutAssertions(std::string_view text);

    static void obRegister(OBRegistry&);

private:
    HXSimpleCFI() = default;
    void parseFromString(std::string_view text);
    static std::string written(const Components& components);

    std::string _originalCFIString;
    Components _components;
    std::string _cfiString;
    bool _valid = false;
};
