#pragma once
// The textbook engine's accessibility controller: the shared controller with the
// textbook's validation tables, its safe categories and its strings table. The
// shared controller becomes one through its specializer hook, so every caller of
// the shared instance gets it once this library is linked.
#include "app/accessibility/engine/RVAccessibility.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct RVAccessibilityValidationCheck;

class HXAccessibility : public RVAccessibility {
public:
    static Ref<HXAccessibility> make() { return adopt(new HXAccessibility()); }
    static void obRegister(OBRegistry&);

    // The textbook's own names, in the order they are added (after the shared controller's).
    static std::span<const std::string_view> baseSafeCategoryNames();
    static std::span<const std::string_view> extraSafeCategoryNames();

private:
    void impl_performExtraValidation();
    std::vector<std::string> impl_addExtraSafeCategoryNamesToCollection(std::vector<std::string> collection);
    void impl_performValidation();
    std::vector<std::string> impl_addSafeCategoryNamesToCollection(std::vector<std::string> collection);
    std::string impl_canvasViewDescription();
    bool impl_supportsCharts() { return false; }
    bool impl_supportsTableEditing() { return false; }
};

// A key of the strings table "HXAccessibility"; the key itself when the table lacks it.
std::string HXAccessibilityLocalizedString(std::string_view key);
// Minutes and seconds, spoken ("1 minute, 5 seconds"); no hours.
std::string HXAccessibilityLocalizedTimeDescription(float seconds);
