// Inspector controls named by what they are where they stand: the arrange
// row's depth slider and its to-back and to-front buttons (left, then right),
// the effects inspector's reflection and opacity sliders (top, then bottom),
// the movie picker's play button.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXView.h"

#include <algorithm>

namespace {

OBClass* arrange = nullptr;
OBClass* effects = nullptr;
OBClass* moviePicker = nullptr;

// The views of kind T below the root, ordered along x (or y) as they stand in the root.
template <class T>
std::vector<T*> controlsOf(UXView* root, bool byX) {
    std::vector<T*> found = rvaxKitDescendantsOfKind<T>(root);
    auto at = [&](const UXView* v) {
        const GFRect f = v->convertRect_toView(v->bounds(), root);
        return byX ? f.origin.x : f.origin.y;
    };
    std::stable_sort(found.begin(), found.end(), [&](const T* a, const T* b) { return at(a) < at(b); });
    return found;
}

template <class T>
void label(const std::vector<T*>& controls, std::initializer_list<const char*> keys) {
    size_t i = 0;
    for (const char* key : keys) {
        if (i >= controls.size()) return;
        rvaxKitSetLocalizedLabel(controls[i++], key);
    }
}

void arrangeDidInit(OBObject* self, OBSel sel, UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    RVAccessibilitySuper<void>(arrange, self, sel, style, reuseIdentifier);
    auto* cell = dynamic_cast<UXView*>(self);
    label(controlsOf<UXSlider>(cell, true), {"move.back.to.front.slider"});
    label(controlsOf<UXButton>(cell, true), {"move.to.back.button", "move.to.front.button"});
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDArrangeZOrderCellAccessibility);

void obRegisterRVDArrangeZOrderCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition a("RVDArrangeZOrderCellAccessibility", "RVDArrangeZOrderCell");
    a.method("initWithStyle:reuseIdentifier:", &arrangeDidInit);
    arrange = a.categoryClass();
    RVAccessibilitySafeCategoryDefinition e("RVDDrawableEffectsInspectorControllerAccessibility", "RVDDrawableEffectsInspectorController");
    e.method("viewDidLoad", +[](OBObject* self, OBSel sel) {
        if (RVAccessibilitySuperResponds(effects, sel)) RVAccessibilitySuper<void>(effects, self, sel);
        label(controlsOf<UXSlider>(rvaxKitViewOf(self), false), {"reflection.slider", "opacity.slider"});
    });
    effects = e.categoryClass();
    RVAccessibilitySafeCategoryDefinition m("RVKImagePickerMovieViewControllerAccessibility", "RVKImagePickerMovieViewController");
    m.method("viewDidLoad", +[](OBObject* self, OBSel sel) {
        if (RVAccessibilitySuperResponds(moviePicker, sel)) RVAccessibilitySuper<void>(moviePicker, self, sel);
        label(controlsOf<UXButton>(rvaxKitViewOf(self), true), {"play.movie"});
    });
    moviePicker = m.categoryClass();
}
