// The text inspector and keyboard categories, which no list installs here,
// tried on test classes registered under the engine's names, over the engine's
// own segmented controls and their table rows.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDDoubleSegmentedControlTableViewCell.h"
#include "platform/frameworks/rvreading/app/RVDSegmentedControlTableViewCell.h"
#include "platform/frameworks/rvreading/app/RVKSegmentedControl.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Segments are titled a, b, c and so on, so a control that no category has labelled is easy to
// recognise: three segments read back as a, b, c.
Ref<RVKSegmentedControl> control(size_t segments) {
    std::vector<OBValue> items;
    for (size_t i = 0; i < segments; ++i) items.emplace_back(std::string(1, char('a' + i)));
    return RVKSegmentedControl::makeWithItems(items, {{0, 0}, {200, 30}});
}

Ref<RVDSegmentedControlTableViewCell> singleCell(size_t segments) {
    Ref<RVDSegmentedControlTableViewCell> cell = RVDSegmentedControlTableViewCell::makeWithReuseIdentifier("one");
    cell->setSegmentedControl(control(segments));
    return cell;
}

// Shared by the static cell factories below, which take no segment count from their callers. A
// test that changes it must put 5 back, because the value lasts beyond that test.
size_t presetSegments = 5;

// Holds its four-segment cell from construction, one segment for each style label. The initialiser
// only returns the object, so any label found later was put there by the category.
class TAXBIUController : public OBObject {
public:
    Ref<RVDSegmentedControlTableViewCell> cell = singleCell(4);
    Ref<OBObject> initWithEditor(OBObject*) { return Ref<OBObject>(this); }
};

class TAXStyle : public OBObject {
public:
    std::string name;
};

// Together with the style object, this offers the two fields that the label override reads in
// turn: textStyle on the cell, then name on the style.
class TAXTextStyleCell : public OBObject {
public:
    Ref<TAXStyle> style = make<TAXStyle>();
};

// The methods are static because the engine's selectors are class methods. The paragraph controls
// follow presetSegments, while the vertical ones always have three segments, the number of
// vertical labels.
class TAXPresetsInspector : public OBObject {
public:
    static Ref<OBObject> alignment(bool vertical, OBObject*, OBObject*) {
        if (!vertical) return singleCell(presetSegments);
        Ref<RVDDoubleSegmentedControlTableViewCell> cell = RVDDoubleSegmentedControlTableViewCell::makeWithReuseIdentifier("two");
        cell->setLeftSegmentedControl(control(presetSegments));
        cell->setRightSegmentedControl(control(3));
        return cell;
    }
    static Ref<OBObject> paragraph(OBObject*, OBObject*) { return singleCell(presetSegments); }
    static Ref<OBObject> verticalCell(OBObject*, OBObject*) { return singleCell(3); }
};

// The update does nothing, so changed labels can only come from the category's override.
class TAXLayoutInspector : public OBObject {
public:
    void update(OBObject*, bool) {}
};

// One cell with two segments, enough for the outdent and indent labels at indexes 0 and 1.
class TAXListInspector : public OBObject {
public:
    Ref<RVDSegmentedControlTableViewCell> cell = singleCell(2);
    OBArray cells() const { return {OBValue(Ref<OBObject>(cell))}; }
};

// The same three buttons serve both keyboards. Their meaning comes from the accessor names given
// at registration: button 0 is the delete key on one and the stars key on the other.
class TAXKeyboard : public OBObject {
public:
    Ref<UXButton> buttons[3] = {UXButton::buttonWithType(UXButtonTypeCustom), UXButton::buttonWithType(UXButtonTypeCustom), UXButton::buttonWithType(UXButtonTypeCustom)};
    void viewDidLoad() {}
    void contextChanged() {}
};

// Deriving from TAXKeyboard is what makes the casts in the number keyboard's accessors valid.
class TAXNumberKeyboard : public TAXKeyboard {};

// Runs once per process because the registry is shared. The classes have to be registered before
// the categories are installed, since the categories attach to them by name.
void registerTestClasses() {
    static bool once = [] {
        RVAccessibilityValidationCapture::setPreferences(false, false);
        OBRegistry& r = OBRegistry::shared();
        // The field name must be exactly the one the category reads; the same holds for the name,
        // textStyle and button entries below.
        r.def<TAXBIUController, OBObject>("RVWPBIUInspectorCellController")
            .ivar("_biuPropertiesCell", &TAXBIUController::cell)
            .dispatched("initWithEditor:", &TAXBIUController::initWithEditor);
        r.def<TAXStyle, OBObject>("TAXStyle").ivar("name", &TAXStyle::name);
        r.def<TAXTextStyleCell, OBObject>("RVWPTextStyleCell").ivar("textStyle", &TAXTextStyleCell::style);
        r.def<TAXPresetsInspector, OBObject>("RVWPTextStylePresetsInspectorController")
            .classDispatched("cellWithParagraphAlignmentControlsIncludeVerticalAlignment:inspector:editor:", &TAXPresetsInspector::alignment)
            .classDispatched("cellWithParagraphAlignmentControlsForInspector:editor:", &TAXPresetsInspector::paragraph)
            .classDispatched("cellWithVerticalAlignmentControlsForInspector:editor:", &TAXPresetsInspector::verticalCell);
        r.def<TAXLayoutInspector, OBObject>("RVWPLayoutInspectorController").dispatched("p_updateAlignmentControl:forVertical:", &TAXLayoutInspector::update);
        r.def<TAXListInspector, OBObject>("RVWPListStylePresetsInspectorController").dispatched("p_listIndentCells", &TAXListInspector::cells);
        // The accessors receive a plain object and cast it without a check, which holds because
        // they are registered only on the keyboard classes.
        r.def<TAXKeyboard, OBObject>("RVWPKeyboardOrientation")
            .function("mDeleteButton", +[](OBObject* self, OBSel) { return Ref<UXButton>(static_cast<TAXKeyboard*>(self)->buttons[0]); })
            .function("mMoveRightButton", +[](OBObject* self, OBSel) { return Ref<UXButton>(static_cast<TAXKeyboard*>(self)->buttons[1]); })
            .function("mMoveDownButton", +[](OBObject* self, OBSel) { return Ref<UXButton>(static_cast<TAXKeyboard*>(self)->buttons[2]); })
            .dispatched("viewDidLoad", &TAXKeyboard::viewDidLoad)
            .dispatched("contextChanged", &TAXKeyboard::contextChanged);
        // The registry is told that the parent is OBObject, not TAXKeyboard, so this class
        // registers its own viewDidLoad and button accessors and does not take over the other
        // keyboard's.
        r.def<TAXNumberKeyboard, OBObject>("RVWPNumberKeyboardOrientation")
            .function("mStarsButton", +[](OBObject* self, OBSel) { return Ref<UXButton>(static_cast<TAXKeyboard*>(self)->buttons[0]); })
            .function("mNegativeButton", +[](OBObject* self, OBSel) { return Ref<UXButton>(static_cast<TAXKeyboard*>(self)->buttons[1]); })
            .function("mBooleanButton", +[](OBObject* self, OBSel) { return Ref<UXButton>(static_cast<TAXKeyboard*>(self)->buttons[2]); })
            .function("viewDidLoad", +[](OBObject*, OBSel) {});
        // The segmented control and the two cell categories are installed too, because the
        // inspector overrides work through them: they supply the segment count, the descriptions
        // setter and the cells' control accessors.
        RVAccessibilityInstallSafeCategories(
            {"RVWPNumberKeyboardOrientationAccessibility", "RVKSegmentedControlAccessibility", "RVDSegmentedControlTableViewCellAccessibility",
             "RVDDoubleSegmentedControlTableViewCellAccessibility", "RVWPBIUInspectorCellControllerAccessibility",
             "RVWPTextStyleCellAccessibility", "RVWPTextStylePresetsInspectorControllerAccessibility",
             "RVWPLayoutInspectorControllerAccessibility", "RVWPListStylePresetsInspectorControllerAccessibility",
             "RVWPKeyboardOrientationAccessibility"});
        return true;
    }();
    (void)once;
}

// Reads each segment button's label through the accessibility layer, so the tests compare what
// would be spoken and not what a category was asked to set.
std::vector<std::string> labels(RVKSegmentedControl* c) {
    std::vector<std::string> out;
    for (int64_t i = 0; i < c->numberOfSegments(); ++i) out.push_back(UXAccessibility::label(c->buttonForSegmentAtIndex(i)));
    return out;
}

using Words = std::vector<std::string>;
// Same order as the keys in the paragraph labeller. The four-segment case takes the first four
// entries, so right to left must stay last.
const Words kParagraph5{"Align left", "Center", "Align right", "Natural alignment", "Right to left"};
const Words kVertical{"Align top", "Align middle", "Align bottom"};

class RVWPTextInspectorAccessibility : public testing::Test {
protected:
    void SetUp() override { registerTestClasses(); }
    // Sends to the class object itself, as the preset selectors are class methods. Argument types
    // are deduced from the call, so callers cast their null arguments to OBObject* instead of
    // passing a bare nullptr.
    static Ref<OBObject> classSend(const char* className, const char* selector, auto... args) {
        return obSend<Ref<OBObject>>(obClassNamed(className), obSel(selector), args...);
    }
};

}  // namespace

TEST_F(RVWPTextInspectorAccessibility, TheStyleSegmentsAndTheStyleCellSpeakWhatTheySet) {
    Ref<TAXBIUController> biu = make<TAXBIUController>();
    // The result is not needed, since the labels are read from the cell that the controller
    // already holds.
    obSend<Ref<OBObject>>(biu.get(), obSel("initWithEditor:"), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(labels(biu->cell->segmentedControl()), (Words{"Bold", "Italic", "Underline", "Strikethrough"}));

    Ref<TAXTextStyleCell> styleCell = make<TAXTextStyleCell>();
    // The percent signs would be changed or dropped if the name were ever used as a format string.
    styleCell->style->name = "Heading %@ %n";
    EXPECT_EQ(UXAccessibility::label(styleCell.get()), "Heading %@ %n") << "a name is text, never a format";
    // Each x is one byte and one character, so 3000 of them are cut to 1024 bytes.
    styleCell->style->name = std::string(3000, 'x');
    EXPECT_EQ(UXAccessibility::label(styleCell.get()).size(), 1024u) << "a book's style name is bounded";
}

// Runs the paragraph labeller with five, four and three segments, then checks the double cell, the
// vertical cell and the layout inspector's update.
TEST_F(RVWPTextInspectorAccessibility, AlignmentControlsGetTheirLabelsByTheirSegmentCount) {
    struct Case {
        size_t segments;
        Words expected;
    } cases[] = {
        {5, kParagraph5},
        {4, Words(kParagraph5.begin(), kParagraph5.begin() + 4)},
        {3, Words{"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        presetSegments = c.segments;
        // Made anew for each case, so that the report checked below belongs to this segment count.
        RVAccessibilityValidationCapture capture;
        Ref<OBObject> cell = classSend("RVWPTextStylePresetsInspectorController", "cellWithParagraphAlignmentControlsForInspector:editor:",
                                       static_cast<OBObject*>(nullptr), static_cast<OBObject*>(nullptr));
        auto* single = dynamic_cast<RVDSegmentedControlTableViewCell*>(cell.get());
        // An assertion that stops the test, because the next line dereferences the pointer.
        ASSERT_NE(single, nullptr);
        EXPECT_EQ(labels(single->segmentedControl()), c.expected) << c.segments;
        // The message is expected for three segments and must be absent for four and five.
        EXPECT_EQ(capture.logged("Unexpected segment count: 3"), c.segments == 3) << c.segments;
    }
    // Puts the default back after the loop left it at 3. The double cell built next needs five
    // segments on its left side, and later tests rely on the default too.
    presetSegments = 5;
    Ref<OBObject> both = classSend("RVWPTextStylePresetsInspectorController",
                                   "cellWithParagraphAlignmentControlsIncludeVerticalAlignment:inspector:editor:", true,
                                   static_cast<OBObject*>(nullptr), static_cast<OBObject*>(nullptr));
    auto* twin = dynamic_cast<RVDDoubleSegmentedControlTableViewCell*>(both.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(labels(twin->leftSegmentedControl()), kParagraph5);
    EXPECT_EQ(labels(twin->rightSegmentedControl()), kVertical);
    Ref<OBObject> vertical = classSend("RVWPTextStylePresetsInspectorController", "cellWithVerticalAlignmentControlsForInspector:editor:",
                                       static_cast<OBObject*>(nullptr), static_cast<OBObject*>(nullptr));
    EXPECT_EQ(labels(dynamic_cast<RVDSegmentedControlTableViewCell*>(vertical.get())->segmentedControl()), kVertical);

    Ref<TAXLayoutInspector> layout = make<TAXLayoutInspector>();
    for (bool flag : {true, false}) {
        // A new control for each flag value, so labels set in one pass cannot show up in the
        // other.
        Ref<RVKSegmentedControl> c = control(3);
        obSend<void>(layout.get(), obSel("p_updateAlignmentControl:forVertical:"), static_cast<OBObject*>(c.get()), flag);
        EXPECT_EQ(labels(c.get()), flag ? (Words{"a", "b", "c"}) : kVertical) << flag;
    }
}

TEST_F(RVWPTextInspectorAccessibility, TheListIndentButtonsAndTheKeyboardsKeysAreNamed) {
    Ref<TAXListInspector> list = make<TAXListInspector>();
    // Sending the selector is what triggers the labelling. The size check shows that the override
    // still passes on the engine's single cell.
    EXPECT_EQ(obSend<OBArray>(list.get(), obSel("p_listIndentCells")).size(), 1u);
    EXPECT_EQ(labels(list->cell->segmentedControl()), (Words{"Outdent", "Indent"}));

    Ref<TAXKeyboard> keyboard = make<TAXKeyboard>();
    obSend<void>(keyboard.get(), obSel("viewDidLoad"));
    EXPECT_EQ(UXAccessibility::label(keyboard->buttons[0].get()), "Delete");
    EXPECT_EQ(UXAccessibility::label(keyboard->buttons[1].get()), "Move right");
    EXPECT_EQ(UXAccessibility::label(keyboard->buttons[2].get()), "Return");
    // Uses the same button array as the first keyboard but other accessor names, so the expected
    // labels differ index by index.
    Ref<TAXNumberKeyboard> numbers = make<TAXNumberKeyboard>();
    obSend<void>(numbers.get(), obSel("viewDidLoad"));
    EXPECT_EQ(UXAccessibility::label(numbers->buttons[0].get()), "Star rating");
    EXPECT_EQ(UXAccessibility::label(numbers->buttons[1].get()), "Plus or minus");
    EXPECT_EQ(UXAccessibility::label(numbers->buttons[2].get()), "Checkbox");
    std::vector<UXAccessibilityNotifications> heard;
    // Added after both viewDidLoad calls, so the list holds only what contextChanged posts.
    // Comparing whole vectors also fails if a second notification arrives.
    const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue&) { heard.push_back(n); });
    obSend<void>(keyboard.get(), obSel("contextChanged"));
    UXAccessibility::removeObserver(token);
    EXPECT_EQ(heard, std::vector<UXAccessibilityNotifications>{UXAccessibilityFirstResponderChangedNotification});
}

// Being registered and being installed are separate: these categories can be found by name, yet
// neither of the controller's name collections includes them. That is why registerTestClasses has
// to install the ones it needs explicitly.
TEST_F(RVWPTextInspectorAccessibility, TheTenEditingInterfaceCategoriesArePresentAndNamedByNoList) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    std::vector<std::string> listed = controller->addSafeCategoryNamesToCollection({});
    // Both collections are merged into one list, so that a name appearing in either makes the
    // count below nonzero.
    for (const std::string& extra : controller->addExtraSafeCategoryNamesToCollection({})) listed.push_back(extra);
    for (const char* name : {"RVWPRulerControllerAccessibility", "RVWPRulerMarkerControllerAccessibility", "RVWPRulerMarkerAccessibility",
                             "RVWPBIUInspectorCellControllerAccessibility", "RVWPTextStyleCellAccessibility",
                             "RVWPTextStylePresetsInspectorControllerAccessibility", "RVWPLayoutInspectorControllerAccessibility",
                             "RVWPListStylePresetsInspectorControllerAccessibility", "RVWPKeyboardOrientationAccessibility",
                             "RVWPNumberKeyboardOrientationAccessibility"}) {
        EXPECT_NE(RVAccessibilitySafeCategoryClassNamed(name), nullptr) << name;
        EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 0) << name;
    }
}
