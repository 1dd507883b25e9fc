// The insert popover's pane icons carry their names (media, table, chart, text,
// shape), so the tab buttons showing them speak them; once a pane's page is
// populated its buttons are button elements named after what they insert.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;

void viewDidLoad(OBObject* self, OBSel sel) {
    // The covered method runs first, so panes it creates can be found in the controller's fields
    // below.
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel);
    // Each pair holds the field of a pane and the key of its localized name.
    for (const auto& [pane, label] : {std::pair{"mImagesPane", "media"}, std::pair{"mTablesPane", "table"}, std::pair{"mChartsPane", "chart"},
                                      std::pair{"mTextboxPane", "text"}, std::pair{"mShapesPane", "shape"}}) {
        Ref<OBObject> p = rvaxValueForKey(self, pane).object();
        Ref<OBObject> icon = p ? rvaxValueForKey(p.get(), "paneIcon").object() : nullptr;
        rvaxKitSetLocalizedLabel(icon.get(), label);
    }
}

// The media pane has no kind here and counts as Other: its buttons become elements but are given
// no label.
enum class PaneKind { Other, Charts, Tables, TextBoxes, Shapes };

PaneKind kindOf(OBObject* self, OBObject* pane) {
    for (const auto& [key, kind] : {std::pair{"mChartsPane", PaneKind::Charts}, std::pair{"mTablesPane", PaneKind::Tables},
                                    std::pair{"mTextboxPane", PaneKind::TextBoxes}, std::pair{"mShapesPane", PaneKind::Shapes}})
        if (pane && rvaxValueForKey(self, key).object().get() == pane) return kind;
    return PaneKind::Other;
}

// The full description of the chart type at the button's tag among the page's types; "chart" when there is none.
std::string chartName(OBObject* self, uint64_t page, int64_t tag) {
    static const OBSel ordered = obSel("p_orderedChartTypeArrayForPage:"), full = obSel("rvaxFullDescription");
    const OBValue types = obRespondsToSelector(self, ordered) ? obSendBoxed(self, ordered, {OBValue(page)}) : OBValue();
    // The tag serves as an index, and its sign is tested before the cast because -1 would turn
    // into a huge size_t. With three types, tags 0 to 2 find one, while 3 or -1 fall back to
    // "chart".
    Ref<OBObject> type = types.isArray() && tag >= 0 && size_t(tag) < types.array().size() ? types.array()[size_t(tag)].object() : nullptr;
    std::string name = type && obRespondsToSelector(type.get(), full) ? obSend<std::string>(type.get(), full) : std::string();
    return name.empty() ? RVAccessibilityLocalizedString("chart") : name;
}

// The theme's descriptions, in its order, of what the pane's buttons insert.
std::vector<std::string> themeDescriptions(OBObject* self, PaneKind kind) {
    // Goes from the delegate to the document root to its theme. A missing link gives an empty
    // list, which the caller sees as a count that does not match when there are buttons.
    Ref<OBObject> delegate = rvaxValueForKey(self, "mDelegate").object();
    Ref<OBObject> root = delegate ? rvaxValueForKey(delegate.get(), "documentRoot").object() : nullptr;
    Ref<OBObject> theme = root ? rvaxValueForKey(root.get(), "theme").object() : nullptr;
    // Charts and Other do not reach this point, so the last choice is left for text boxes.
    const char* key = kind == PaneKind::Shapes ? "orderedShapeDescriptions" : kind == PaneKind::Tables ? "orderedTableDescriptions" : "orderedTextBoxDescriptions";
    std::vector<std::string> out;
    const OBValue all = theme ? rvaxValueForKey(theme.get(), key) : OBValue();
    if (all.isArray())
        for (const OBValue& d : all.array()) out.push_back(d.stringValue());
    return out;
}

void makeButtonElement(UXButton* button, const std::string& label) {
    obSend<void>(button, obSel("setIsAccessibilityElement:"), true);
    // The button trait is added to those already present, so a state such as selected or disabled
    // is kept.
    obSend<void>(button, obSel("setAccessibilityTraits:"), UXAccessibility::traits(button) | UXAccessibilityTraitButton);
    // An empty label means that none is known, and whatever the button already speaks is left
    // alone.
    if (!label.empty()) obSend<void>(button, obSel("setAccessibilityLabel:"), label);
}

// Lets the page fill itself, then searches it for buttons and labels them by the pane's kind:
// charts by each button's tag, the theme's items by position, and other panes not at all.
void populateView(OBObject* self, OBSel sel, OBObject* viewObject, OBObject* pane, uint64_t page) {
    // Has to come before the search below, which sees only the buttons present at that time.
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, viewObject, pane, page);
    auto* view = dynamic_cast<UXView*>(viewObject);
    if (!view) return;
    obSend<void>(view, obSel("setAccessibilityIdentifier:"), std::string("nestedVScrollView"));
    const std::vector<UXButton*> buttons = rvaxKitDescendantsOfKind<UXButton>(view);
    const PaneKind kind = kindOf(self, pane);
    if (kind == PaneKind::Charts) {
        // Using the tag makes the name independent of the order in which the search returns the
        // buttons.
        for (UXButton* button : buttons) makeButtonElement(button, chartName(self, page, button->tag()));
        return;
    }
    const std::vector<std::string> labels = kind == PaneKind::Other ? std::vector<std::string>() : themeDescriptions(self, kind);
    // Labels are matched to buttons by position alone, so one extra or missing button could shift
    // every name after it. With 6 descriptions and 7 buttons none is used, yet all 7 still become
    // button elements.
    const bool matches = labels.size() == buttons.size();
    // Other is left out because its list is empty by design and would be reported on any page with
    // buttons.
    if (!matches && kind != PaneKind::Other && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("Number of buttons has changed from %lu to %lu", uint64_t(labels.size()), uint64_t(buttons.size()));
    for (size_t i = 0; i < buttons.size(); ++i) makeButtonElement(buttons[i], matches ? labels[i] : std::string());
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVAInsertPopoverControllerAccessibility);

void obRegisterRVAInsertPopoverControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVAInsertPopoverControllerAccessibility", "RVAInsertPopoverController");
    d.method("viewDidLoad", &viewDidLoad).method("p_populateView:forPane:page:", &populateView);
    // Both methods above pass this handle in their super calls, so it has to be set before either
    // runs.
    category = d.categoryClass();
}
