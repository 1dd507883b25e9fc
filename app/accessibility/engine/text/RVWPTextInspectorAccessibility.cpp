// The text inspectors' controls speak what they set: the bold, italic,
// underline and strikethrough segments, the paragraph and vertical alignment
// segments, the list indent buttons, and a text style cell its style's name.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/ui/UXView.h"

#include <initializer_list>

namespace {

constexpr char kSingleCell[] = "RVDSegmentedControlTableViewCellAccessibility";
constexpr char kDoubleCell[] = "RVDDoubleSegmentedControlTableViewCellAccessibility";

// Each pointer is filled when its category is registered below. The overrides hand it to the super
// call, which uses it to reach the engine's implementation beneath the category.
OBClass* biuCategory = nullptr;
OBClass* presetsCategory = nullptr;
OBClass* layoutCategory = nullptr;
OBClass* listCategory = nullptr;

// The keys' order is kept, and it must match the order of the segments they describe.
OBArray localized(std::initializer_list<const char*> keys) {
    OBArray out;
    for (const char* key : keys) out.emplace_back(RVAccessibilityLocalizedString(key));
    return out;
}

// A null control, or one that does not answer the selector, is left as it was.
void describe(const Ref<OBObject>& control, const OBArray& descriptions) {
    static const OBSel set = obSel("rvaxSetSegmentDescriptions:");
    if (control && obRespondsToSelector(control.get(), set)) obSend<void>(control.get(), set, descriptions);
}

// The category name says which kind of cell is expected. A null cell passes through the cast as
// null, so callers need not test what the engine returned.
Ref<OBObject> controlOf(OBObject* cell, const char* cellCategory, const char* selector) {
    OBObject* cast = rvaxTextCast(cellCategory, cell);
    return cast ? obSend<Ref<OBObject>>(cast, obSel(selector)) : nullptr;
}

// Zero also stands for a null control or one that cannot tell its count, so the paragraph labeller
// treats those as an unexpected count.
uint64_t segmentCount(const Ref<OBObject>& control) {
    static const OBSel count = obSel("rvaxSegmentCount");
    return control && obRespondsToSelector(control.get(), count) ? obSend<uint64_t>(control.get(), count) : 0;
}

// The segment count decides the labels. Five segments take the whole list and four drop its last
// entry, right to left. With any other count, such as three, the control keeps its own titles, and
// the count is reported when validation checks are on. The unused first two parameters let the
// same function be registered as a class method.
void labelParagraphAlignment(OBObject*, OBSel, OBObject* control) {
    Ref<OBObject> held(control);
    OBArray labels = localized({"paragraph.align.left", "paragraph.align.center", "paragraph.align.right", "paragraph.align.natural",
                                "paragraph.align.right.to.left"});
    const uint64_t count = segmentCount(held);
    if (count == 4) labels.pop_back();
    else if (count != 5) {
        if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("Unexpected segment count: %lu", count);
        return;
    }
    describe(held, labels);
}

// Unlike the paragraph labeller, this sends its three descriptions without asking for the segment
// count.
void labelVerticalAlignment(OBObject*, OBSel, OBObject* control) {
    describe(Ref<OBObject>(control), localized({"vertical.align.top", "vertical.align.middle", "vertical.align.bottom"}));
}

// Calls the labeller directly, not by selector; the null receiver and empty selector do no harm
// because both labellers ignore them. The null test matters: without it a missing control would
// reach the paragraph labeller and be reported as having zero segments.
void labelWith(void (*labeller)(OBObject*, OBSel, OBObject*), const Ref<OBObject>& control) {
    if (control) labeller(nullptr, {}, control.get());
}

// The engine builds the cell first, and the flag then tells which kind to expect: a double cell
// with paragraph alignment on the left and vertical alignment on the right, or a single cell with
// paragraph alignment alone. The engine's cell is returned either way.
Ref<OBObject> alignmentCell(OBObject* self, OBSel sel, bool vertical, OBObject* inspector, OBObject* editor) {
    Ref<OBObject> cell = RVAccessibilityClassSuper<Ref<OBObject>>(presetsCategory, self, sel, vertical, inspector, editor);
    if (vertical) {
        labelWith(&labelParagraphAlignment, controlOf(cell.get(), kDoubleCell, "rvaxLeftSegmentedControl"));
        labelWith(&labelVerticalAlignment, controlOf(cell.get(), kDoubleCell, "rvaxRightSegmentedControl"));
    } else {
        labelWith(&labelParagraphAlignment, controlOf(cell.get(), kSingleCell, "rvaxSegmentedControl"));
    }
    return cell;
}

// The template argument picks the labeller at compile time, so two selectors with the same
// signature each get a function of their own.
template <bool Vertical>
Ref<OBObject> singleAlignmentCell(OBObject* self, OBSel sel, OBObject* inspector, OBObject* editor) {
    Ref<OBObject> cell = RVAccessibilityClassSuper<Ref<OBObject>>(presetsCategory, self, sel, inspector, editor);
    labelWith(Vertical ? &labelVerticalAlignment : &labelParagraphAlignment, controlOf(cell.get(), kSingleCell, "rvaxSegmentedControl"));
    return cell;
}

// An index past the end, or a segment that is not a view, is skipped. With a single segment, index
// 0 is labelled and index 1 does nothing.
void labelSegment(const OBArray& segments, size_t index, const char* key) {
    Ref<OBObject> segment = index < segments.size() ? segments[index].object() : nullptr;
    if (dynamic_cast<UXView*>(segment.get())) rvaxKitSetLocalizedLabel(segment.get(), key);
}

// The first cell's control holds the outdent and indent buttons.
OBArray listIndentCells(OBObject* self, OBSel sel) {
    // The engine's array is returned unchanged, since the labels go onto the button objects it
    // leads to. An empty array, a missing control or a segments value that is not an array skips
    // the labelling only.
    OBArray cells = RVAccessibilitySuper<OBArray>(listCategory, self, sel);
    Ref<OBObject> first = cells.empty() ? nullptr : cells.front().object();
    Ref<OBObject> control = first ? rvaxValueForKey(first.get(), "segmentedControl").object() : nullptr;
    const OBValue segments = control ? rvaxValueForKey(control.get(), "mButtonSegments") : OBValue();
    if (segments.isArray()) {
        labelSegment(segments.array(), 0, "outdent.button");
        labelSegment(segments.array(), 1, "indent.button");
    }
    return cells;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPTextInspectorAccessibility);

// Each definition pairs a category name with the engine class it extends. The overrides that call
// super need their category's class pointer, so it is stored as soon as the methods are added; the
// style cell's override never calls super and stores none.
void obRegisterRVWPTextInspectorAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition biu("RVWPBIUInspectorCellControllerAccessibility", "RVWPBIUInspectorCellController");
    biu.method("initWithEditor:", +[](OBObject* self, OBSel sel, OBObject* editor) {
        // The engine's initialiser runs before the properties cell is looked up, so the lookup
        // meets an initialised controller.
        Ref<OBObject> made = RVAccessibilitySuper<Ref<OBObject>>(biuCategory, self, sel, editor);
        describe(controlOf(obSend<Ref<OBObject>>(self, obSel("rvaxPropertiesCell")).get(), kSingleCell, "rvaxSegmentedControl"),
                 localized({"bold", "italic", "underline", "strikethrough"}));
        return made;
    });
    // Reads the cell from the controller's field and hands it over as the single cell category,
    // the one controlOf casts to above.
    biu.method("rvaxPropertiesCell", +[](OBObject* self, OBSel) { return rvaxKitValueAsCategory(self, "_biuPropertiesCell", kSingleCell); });
    biuCategory = biu.categoryClass();

    RVAccessibilitySafeCategoryDefinition("RVWPTextStyleCellAccessibility", "RVWPTextStyleCell")
        .method("accessibilityLabel", +[](OBObject* self, OBSel) {
            Ref<OBObject> style = rvaxValueForKey(self, "textStyle").object();
            // A cell without a style speaks an empty label. The name comes from the book, so its
            // length is cut.
            return style ? rvaxTextBounded(rvaxValueForKey(style.get(), "name").stringValue()) : std::string();
        });

    RVAccessibilitySafeCategoryDefinition presets("RVWPTextStylePresetsInspectorControllerAccessibility", "RVWPTextStylePresetsInspectorController");
    // The last two selectors expose the labellers as class methods as well; the cell overrides
    // call the functions directly.
    presets.classMethod("cellWithParagraphAlignmentControlsIncludeVerticalAlignment:inspector:editor:", &alignmentCell)
        .classMethod("cellWithParagraphAlignmentControlsForInspector:editor:", &singleAlignmentCell<false>)
        .classMethod("cellWithVerticalAlignmentControlsForInspector:editor:", &singleAlignmentCell<true>)
        .classMethod("_rvaxLabelOptionsInParagraphAlignSegmentedControl:", &labelParagraphAlignment)
        .classMethod("_rvaxLabelOptionsInVerticalAlignSegmentedControl:", &labelVerticalAlignment);
    presetsCategory = presets.categoryClass();

    RVAccessibilitySafeCategoryDefinition layout("RVWPLayoutInspectorControllerAccessibility", "RVWPLayoutInspectorController");
    layout.method("p_updateAlignmentControl:forVertical:", +[](OBObject* self, OBSel sel, OBObject* control, bool vertical) {
        RVAccessibilitySuper(layoutCategory, self, sel, control, vertical);
        // With the flag set the control gets no descriptions.
        if (!vertical) labelVerticalAlignment(nullptr, {}, control);
    });
    layoutCategory = layout.categoryClass();

    RVAccessibilitySafeCategoryDefinition list("RVWPListStylePresetsInspectorControllerAccessibility", "RVWPListStylePresetsInspectorController");
    list.method("p_listIndentCells", &listIndentCells);
    listCategory = list.categoryClass();
}
