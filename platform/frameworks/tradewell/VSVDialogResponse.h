#pragma once
// What the user answered a store dialog: the index of the chosen button in the
// dialog's buttons and the values typed into its text fields.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;

class VSVDialogResponse : public OBObject {
public:
    static Ref<VSVDialogResponse> make(int64_t selectedButtonIndex, std::vector<std::string> textFieldValues);
    Ref<VSVDialogResponse> copy() const { return make(_selectedButtonIndex, _textFieldValues); }

    int64_t selectedButtonIndex() const noexcept { return _selectedButtonIndex; }
    const std::vector<std::string>& textFieldValues() const noexcept { return _textFieldValues; }
    // How it travels to a client: {"selectedButtonIndex", "textFieldValues"}.
    OBValue copyWyreEncoding() const;

    static void obRegister(OBRegistry&);

private:
    VSVDialogResponse() = default;
    int64_t _selectedButtonIndex = -1;
    std::vector<std::string> _textFieldValues;
};
