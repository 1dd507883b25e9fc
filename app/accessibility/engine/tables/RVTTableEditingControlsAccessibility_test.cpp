// The table-editing controls are no part of this system: their categories are tried on test classes
// registered under the engine's names.
#include "app/accessibility/engine/tables/RVTTableAccessibilityTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDKnob.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXViewController.h"

namespace {

// Tries the three table-editing categories on small classes that carry the engine's class names
// and the keys the categories read. The classes are registered and the categories installed once
// per process, on the first SetUp, and later tests share them. The tests then send selectors
// through obSend, so that the replaced methods run, and compare labels, hints, traits and
// notifications with the expected ones. One test looks instead at the category names that an
// editing and a reading controller collect.
class TAXTableKnob : public RVDKnob {
public:
    static Ref<TAXTableKnob> make(uint32_t variant, RVDRep* rep) {
        Ref<TAXTableKnob> k = adopt(new TAXTableKnob());
        k->setUp({0, 0}, 1, rep);
        k->_variant = variant;
        return k;
    }
    uint32_t knobVariant() const { return _variant; }

private:
    uint32_t _variant = 0;
};

// The counter shows whether the category's deleteBackward still reaches the class's own method.
class TAXNumberCellEditor : public OBObject {
public:
    int deletes = 0;
    void deleteBackward() { ++deletes; }
};

// The members are registered under the same keys that the viewDidLoad replacement reads, so a
// renamed key leaves its segment without a label.
class TAXCellEditorViewController : public UXViewController {
public:
    Ref<UXButton> mBackSegment = UXButton::buttonWithType(UXButtonTypeCustom), mNumberSegment = UXButton::buttonWithType(UXButtonTypeCustom), mDateDurationSegment = UXButton::buttonWithType(UXButtonTypeCustom),
                  mTextSegment = UXButton::buttonWithType(UXButtonTypeCustom), mFormulaSegment = UXButton::buttonWithType(UXButtonTypeCustom);
    Ref<UXView> mDoneCancelSubView = UXView::make();
    // The bodies stay empty because the test only looks up which button carries which action and
    // never fires one.
    void done(OBObject*) {}
    void cancel(OBObject*) {}
};

// A controller that edits no tables, as the book app's is.
class TAXReadingController : public RVAccessibility {
public:
    static Ref<TAXReadingController> make() { return adopt(new TAXReadingController()); }
    // Both questions, table editing and charts, are bound to this one function, so this controller
    // answers no to each.
    bool no() { return false; }
};

void registerTestClasses() {
    // The initialiser of a function-local static runs on the first call only, which keeps the
    // classes from being defined again for each test.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TAXTableKnob, RVDKnob>("RVTTableKnob").exposed("knobVariant", &TAXTableKnob::knobVariant);
        // The category's super call ends in this lambda, which casts self back to the test class
        // and raises the counter.
        r.def<TAXNumberCellEditor, OBObject>("RVTNumberCellEditor")
            .ivar("mCachedCurrencyCode", &TAXNumberCellEditor::deletes)
            .function("deleteBackward", +[](OBObject* self, OBSel) { static_cast<TAXNumberCellEditor*>(self)->deleteBackward(); });
        r.def<TAXCellEditorViewController, UXViewController>("RVTVynCellEditorViewController")
            .ivar("mBackSegment", &TAXCellEditorViewController::mBackSegment)
            .ivar("mNumberSegment", &TAXCellEditorViewController::mNumberSegment)
            .ivar("mDateDurationSegment", &TAXCellEditorViewController::mDateDurationSegment)
            .ivar("mTextSegment", &TAXCellEditorViewController::mTextSegment)
            .ivar("mFormulaSegment", &TAXCellEditorViewController::mFormulaSegment)
            .ivar("mDoneCancelSubView", &TAXCellEditorViewController::mDoneCancelSubView)
            .exposed("done:", &TAXCellEditorViewController::done)
            .exposed("cancel:", &TAXCellEditorViewController::cancel);
        r.def<TAXReadingController, RVAccessibility>("TAXReadingController")
            .dispatched("supportsTableEditing", &TAXReadingController::no)
            .dispatched("supportsCharts", &TAXReadingController::no);
        // Installation comes last, when the classes that the categories are to extend have been
        // defined under their names.
        RVAccessibilityInstallSafeCategories(
            {"RVTTableKnobAccessibility", "RVTNumberCellEditorAccessibility", "RVTVynCellEditorViewControllerAccessibility"});
        return true;
    }();
    (void)once;
}

class RVTTableEditingControlsAccessibility : public RVTTableAccessibilityTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the classes are registered, and this order holds for
        // each test.
        RVTTableAccessibilityTest::SetUp();
        registerTestClasses();
    }
};

bool contains(const std::vector<std::string>& names, const char* name) {
    // The elements are std::string, so the comparison with name goes by characters and not by
    // pointer.
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(RVTTableEditingControlsAccessibility, OnlyAControllerThatEditsTablesNamesThem) {
    const std::vector<std::string> editing = RVAccessibility::make()->addSafeCategoryNamesToCollection({});
    const std::vector<std::string> reading = TAXReadingController::make()->addSafeCategoryNamesToCollection({});
    for (const char* name : {"RVTTableKnobAccessibility", "RVTNumberCellEditorAccessibility", "RVTVynCellEditorViewControllerAccessibility"}) {
        EXPECT_TRUE(contains(editing, name)) << name;
        EXPECT_FALSE(contains(reading, name)) << name;
    }
    // These names must be in both lists. That shows the reading controller does collect table
    // categories, so the absences checked above do not come from an empty list.
    for (const char* name : {"RVTTableRepAccessibility", "RVTCellAccessibility", "RVTMasterLayoutAccessibility"}) {
        EXPECT_TRUE(contains(editing, name)) << name;
        EXPECT_TRUE(contains(reading, name)) << name;
    }
}

TEST_F(RVTTableEditingControlsAccessibility, TableKnobsSayWhatTheyChange) {
    Ref<RVTWPTableInfo> t = table({{"a"}});
    show({t});
    // Variants 1, 5 and 9 have words of their own. Variants 2, 4 and 8 fall through to the empty
    // label and hint and must not be elements.
    struct Case { uint32_t variant; const char* label; const char* hint; bool element; };
    for (const Case& c : {Case{1, "table selection handle", "Drag to change the selected cells", true},
                          Case{5, "column resize handle", "Drag to change the column's width", true},
                          Case{9, "row resize handle", "Drag to change the row's height", true}, Case{2, "", "", false},
                          Case{4, "", "", false}, Case{8, "", "", false}}) {
        Ref<TAXTableKnob> knob = TAXTableKnob::make(c.variant, tableRep(t.get()));
        EXPECT_EQ(text(knob.get(), "accessibilityLabel"), c.label) << c.variant;
        EXPECT_EQ(text(knob.get(), "accessibilityHint"), c.hint) << c.variant;
        if (!c.element) {
            EXPECT_FALSE(obSend<bool>(knob.get(), obSel("isAccessibilityElement"))) << c.variant;
        }
        EXPECT_FALSE(obSend<uint64_t>(knob.get(), obSel("accessibilityTraits")) & UXAccessibilityTraitAdjustable);
    }
}

TEST_F(RVTTableEditingControlsAccessibility, TheNumberEditorReportsDeletesAndTheInputBarIsLabelled) {
    Ref<TAXNumberCellEditor> editor = adopt(new TAXNumberCellEditor());
    std::vector<OBValue> heard;
    const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue& argument) {
        if (n == RVAccessibilityValueChangedNotification) heard.push_back(argument);
    });
    obSend<void>(editor.get(), obSel("deleteBackward"));
    // The observer holds heard by reference and ASSERT_EQ can leave the test early, so it is
    // removed before the first check. Otherwise a later notification could write to a vector that
    // is gone.
    UXAccessibility::removeObserver(token);
    EXPECT_EQ(editor->deletes, 1) << "the editor's own delete runs";
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].stringValue(), RVAccessibilityValueChangedNotificationTypeDelete);

    Ref<TAXCellEditorViewController> vc = adopt(new TAXCellEditorViewController());
    Ref<UXButton> done = UXButton::buttonWithType(UXButtonTypeCustom), cancel = UXButton::buttonWithType(UXButtonTypeCustom);
    // The target has to be the controller itself, because viewDidLoad asks each button for the
    // actions aimed at that object.
    done->addTarget_action_forControlEvents(vc.get(), obSel("done:"), UXControlEventTouchUpInside);
    cancel->addTarget_action_forControlEvents(vc.get(), obSel("cancel:"), UXControlEventTouchUpInside);
    // Both buttons must be in the bar before viewDidLoad is sent, since the labels are given
    // during that call.
    vc->mDoneCancelSubView->addSubview(done.get());
    vc->mDoneCancelSubView->addSubview(cancel.get());
    obSend<void>(vc.get(), obSel("viewDidLoad"));
    EXPECT_EQ(UXAccessibility::label(vc->mNumberSegment.get()), "numbers");
    EXPECT_EQ(UXAccessibility::label(vc->mFormulaSegment.get()), "formula");
    EXPECT_EQ(UXAccessibility::label(vc->mBackSegment.get()), "more input types");
    EXPECT_EQ(UXAccessibility::label(done.get()), "Done");
    EXPECT_EQ(UXAccessibility::label(cancel.get()), "Cancel");
}

}  // namespace
