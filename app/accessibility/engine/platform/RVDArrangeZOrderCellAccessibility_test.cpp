/*
 * Registers small classes under the three class names the categories attach to, lets them build
 * their controls, and reads the spoken labels back. In the cell and the effects inspector the
 * controls are added in a different order from the one they stand in, so the labels come out right
 * only when the categories sort by position.
 */
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXViewController.h"

namespace {

class TAXArrangeCell : public UXTableViewCell {
public:
    Ref<UXSlider> slider;
    Ref<UXButton> toBack, toFront;
    // The controls are made inside the initializer because the category looks for them as soon as
    // it returns; made later, they would go unnamed.
    void impl_init(UXTableViewCellStyle style, const std::string& reuse) {
        obSendSuper<void>(this, obClassOf<UXTableViewCell>(), obSel("initWithStyle:reuseIdentifier:"), style, reuse);
        slider = UXSlider::make({{60, 0}, {200, 40}});
        toFront = UXButton::buttonWithType(UXButtonTypeCustom);
        toFront->setFrame({{270, 0}, {40, 40}});
        toBack = UXButton::buttonWithType(UXButtonTypeCustom);
        toBack->setFrame({{10, 0}, {40, 40}});
        // Left edges are 10 for toBack, 60 for the slider and 270 for toFront, yet toFront is
        // added first. Sorted by x the buttons come out as toBack, toFront, matching the order of
        // the two label keys.
        for (UXView* v : std::initializer_list<UXView*>{toFront.get(), slider.get(), toBack.get()}) contentView()->addSubview(v);
    }
};

class TAXEffectsInspector : public UXViewController {
public:
    Ref<UXSlider> reflection = UXSlider::make({{0, 10}, {200, 30}}), opacity = UXSlider::make({{0, 60}, {200, 30}});
};

class TAXMoviePicker : public UXViewController {
public:
    Ref<UXButton> play = UXButton::buttonWithType(UXButtonTypeCustom);
};

class RVDArrangeZOrderCellAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the classes are to be registered once per process; the
        // static initializer sees to that.
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TAXArrangeCell, UXTableViewCell>("RVDArrangeZOrderCell").dispatched("initWithStyle:reuseIdentifier:", &TAXArrangeCell::impl_init);
            r.def<TAXEffectsInspector, UXViewController>("RVDDrawableEffectsInspectorController").function("viewDidLoad", +[](OBObject* self, OBSel) {
                auto* c = static_cast<TAXEffectsInspector*>(self);
                // Opacity goes in first although its top is 60 against reflection's 10, so naming
                // by order of adding would swap the two labels.
                c->view()->addSubview(c->opacity.get());
                c->view()->addSubview(c->reflection.get());
            });
            r.def<TAXMoviePicker, UXViewController>("RVKImagePickerMovieViewController").function("viewDidLoad", +[](OBObject* self, OBSel) {
                auto* c = static_cast<TAXMoviePicker*>(self);
                c->view()->addSubview(c->play.get());
            });
            RVAccessibilityInstallSafeCategories({"RVDArrangeZOrderCellAccessibility", "RVDDrawableEffectsInspectorControllerAccessibility",
                                                  "RVKImagePickerMovieViewControllerAccessibility"});
            return true;
        }();
        (void)once;
    }
};

TEST_F(RVDArrangeZOrderCellAccessibility, ControlsAreNamedByKindAndPlace) {
    Ref<TAXArrangeCell> cell = adopt(new TAXArrangeCell());
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "arrange");
    EXPECT_EQ(UXAccessibility::label(cell->slider.get()), "depth");
    EXPECT_EQ(UXAccessibility::label(cell->toBack.get()), "send to back") << "the left one";
    EXPECT_EQ(UXAccessibility::label(cell->toFront.get()), "bring to front");

    // Asking for the view the first time loads it and runs viewDidLoad, where the sliders are
    // added and then named.
    Ref<TAXEffectsInspector> effects = UXViewController::makeController<TAXEffectsInspector>();
    (void)effects->view();
    EXPECT_EQ(UXAccessibility::label(effects->reflection.get()), "reflection") << "the upper one, whatever the order added";
    EXPECT_EQ(UXAccessibility::label(effects->opacity.get()), "opacity");

    Ref<TAXMoviePicker> movie = UXViewController::makeController<TAXMoviePicker>();
    (void)movie->view();
    EXPECT_EQ(UXAccessibility::label(movie->play.get()), "Play movie");
}

}  // namespace
