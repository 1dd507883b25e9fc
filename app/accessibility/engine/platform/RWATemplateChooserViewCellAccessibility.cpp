// The template and export-format choosers' cells are buttons named by their
// label; a template grid's category view is named by its title.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Each cell category has its own variable, whose address is the template argument below. That
// gives each one a separate buttonTraits, tied to the right category class.
OBClass* templateCell = nullptr;
OBClass* exportCell = nullptr;

// A real UXLabel is read directly; an object of another class under the same key is asked for its
// "text" by key. With no label at all the name is the empty string.
std::string labelText(OBObject* self) {
    Ref<OBObject> label = rvaxValueForKey(self, "label").object();
    if (auto* l = dynamic_cast<UXLabel*>(label.get())) return l->text();
    return label ? rvaxValueForKey(label.get(), "text").stringValue() : std::string();
}

// The template argument is the address of the variable, so the category class is read when the
// message arrives. The function can therefore be added before defineChooserCell has filled the
// variable in.
template <OBClass** Category>
uint64_t buttonTraits(OBObject* self, OBSel sel) {
    // Adds the button bit to the cell's own traits, starting from 0 when there is no
    // implementation to ask, so a selected cell stays selected and is a button as well.
    return RVAccessibilitySuperOr<uint64_t>(0, *Category, self, sel) | UXAccessibilityTraitButton;
}

template <OBClass** Category>
void defineChooserCell(const char* name, const char* target) {
    RVAccessibilitySafeCategoryDefinition d(name, target);
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", +[](OBObject* self, OBSel) { return labelText(self); })
        .method("accessibilityTraits", &buttonTraits<Category>);
    *Category = d.categoryClass();
}

}  // namespace

OB_REGISTERS_FN(obRegisterRWATemplateChooserViewCellAccessibility);

void obRegisterRWATemplateChooserViewCellAccessibility(OBRegistry&) {
    defineChooserCell<&templateCell>("RWATemplateChooserViewCellAccessibility", "RWATemplateChooserViewCell");
    defineChooserCell<&exportCell>("RWAExportFormatChooserCellAccessibility", "RWAExportFormatChooserCell");
    // No category class is kept for this one, since neither of its methods calls on to the view's
    // own implementation.
    RVAccessibilitySafeCategoryDefinition("RWATemplateGridCategoryViewAccessibility", "RWATemplateGridCategoryView")
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "title").stringValue(); });
}
