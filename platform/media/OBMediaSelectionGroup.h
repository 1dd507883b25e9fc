#pragma once
// The choices of one characteristic of an asset (its legible tracks), of which
// an item plays at most one; whether none may be chosen.

#include "platform/core/OBObject.h"
#include "platform/media/OBMediaSelectionOption.h"

#include <string>
#include <vector>

class OBMediaSelectionGroup : public OBObject {
public:
    static Ref<OBMediaSelectionGroup> make(std::vector<Ref<OBMediaSelectionOption>> options, bool allowsEmptySelection);

    const std::vector<Ref<OBMediaSelectionOption>>& options() const noexcept { return _options; }
    bool allowsEmptySelection() const noexcept { return _allowsEmpty; }
    Ref<OBMediaSelectionOption> defaultOption() const { return _allowsEmpty || _options.empty() ? nullptr : _options[0]; }
    // The options in a language ("en" matches "en" and "en-GB").
    std::vector<Ref<OBMediaSelectionOption>> optionsWithLanguage(std::string_view language) const;

    static void obRegister(OBRegistry&);

private:
    OBMediaSelectionGroup(std::vector<Ref<OBMediaSelectionOption>> options, bool allowsEmpty)
        : _options(std::move(options)), _allowsEmpty(allowsEmpty) {}
    std::vector<Ref<OBMediaSelectionOption>> _options;
    bool _allowsEmpty;
};
