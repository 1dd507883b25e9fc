/*
 * Answers accessibility queries for one table cell by forwarding them to the table rep, using the
 * cell ID as the key. Nothing about the cell's content, selection or editing state is cached here,
 * so answers follow the table as it changes. The rep is fetched anew for each query and may be
 * gone, in which case queries give empty results. Activation ties the parts together: select()
 * reports whether it changed anything, and if it did not, editing begins. The registration at the
 * end maps selectors to these functions.
 */
#include "app/accessibility/engine/tables/RVTTableCellAccessibilityElement.h"

#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <functional>

OB_REGISTERS(RVTTableCellAccessibilityElement);

namespace {

RVTTableCellAccessibilityElement* asCell(OBObject* self) { return static_cast<RVTTableCellAccessibilityElement*>(self); }

// Without a rep the answer is the invalid ID, so callers need no null check of their own.
RVTCellID editingCellID(OBObject* rep) { return rep ? obSend<RVTCellID>(rep, obSel("rvaxEditingCellID")) : RVTInvalidCellID; }

// Compares against the table's current editing cell on each call, so there is no flag to reset
// when editing ends.
bool isEditing(RVTTableCellAccessibilityElement* cell) {
    Ref<OBObject> rep = cell->tableRep();
    return rep && rvaxSameCell(cell->cellID(), editingCellID(rep.get()));
}

// Turns the cell's content into words according to its control kind. The model may be null for the
// kinds that read it: a checkbox then reads as unchecked, a rating as 0 stars and a multiple
// choice as empty.
std::string controlValue(OBObject* rep, RVTCellID cell, OBObject* model, int64_t kind) {
    switch (kind) {
    // Plain cells ignore the model and take the string the rep gives for the cell.
    case 0: return obSend<std::string>(rep, obSel("rvaxStringForCellID:"), cell);
    case 1: return RVAccessibilityLocalizedString(model && obSend<bool>(model, obSel("rvaxBoolValue")) ? "checked" : "unchecked");
    case 2: {
        const double stars = model ? obSend<double>(model, obSel("rvaxDoubleValue")) : 0;
        // The range test comes before the cast because converting a negative, NaN or too large
        // double to an unsigned integer is undefined; all of those become 0. Fractions are cut, so
        // 4.7 is read as 4 stars and 1.9 takes the singular.
        const uint64_t n = stars > 0 && stars < 1e18 ? uint64_t(stars) : 0;
        return n == 1 ? RVAccessibilityLocalizedString("stars.rating.singular")
                      : obStringWithFormat(RVAccessibilityLocalizedString("stars.rating.plural"), RVAccessibilityLocalizedUnsignedInteger(n));
    }
    // These kinds produce no words here, so accessibilityValue answers with its text for an empty
    // cell.
    case 3:
    case 4: return {};
    case 5: return model ? obSend<std::string>(model, obSel("rvaxSelectedMultipleChoiceValueDescription")) : std::string();
    default: return {};
    }
}

// The label depends on who is listening. With the screen reader running it is "is editing" or
// nothing, because the value already speaks for the cell; otherwise it names the table and the
// position, so that the cell can be told apart without its value.
std::string label(OBObject* self, OBSel) {
    RVTTableCellAccessibilityElement* cell = asCell(self);
    Ref<OBObject> rep = cell->tableRep();
    const std::string editing = isEditing(cell) ? RVAccessibilityLocalizedString("is.editing") : std::string();
    if (UXAccessibilityStatus::isScreenReaderRunning()) return editing;
    std::string name = rep ? rvaxBoundedSpokenText(obSend<std::string>(rep.get(), obSel("rvaxTableName"))) : std::string();
    // An unnamed table still needs a word, so the generic one stands in.
    if (name.empty()) name = RVAccessibilityLocalizedString("table");
    const RVTCellID id = cell->cellID();
    // Indexes are zero-based and spoken from one: row 0, column 2 in "Scores" gives "Scores, row
    // 1, column 3". An empty editing part leaves no trailing comma.
    return rvaxJoined({name,
                       obStringWithFormat(RVAccessibilityLocalizedString("row.column.string"),
                                          RVAccessibilityLocalizedUnsignedInteger(uint64_t(id.row) + 1),
                                          RVAccessibilityLocalizedUnsignedInteger(uint64_t(id.column) + 1)),
                       editing});
}

// Returns the column's header first and then the row's. With one header row and one header column,
// cell (1, 1) gets both, cell (0, 1) only its row's header, and the corner (0, 0) none.
std::vector<Ref<OBObject>> headerElements(OBObject* self, OBSel) {
    RVTTableCellAccessibilityElement* cell = asCell(self);
    Ref<OBObject> rep = cell->tableRep();
    if (!rep) return {};
    const RVTCellID id = cell->cellID();
    const uint16_t headerRows = obSend<uint16_t>(rep.get(), obSel("rvaxNumberOfHeaderRows"));
    const uint16_t headerColumns = obSend<uint16_t>(rep.get(), obSel("rvaxNumberOfHeaderColumns"));
    // A cell in both bands is itself a heading for neither direction, so it stops here before any
    // wrapper is requested.
    if (id.row < headerRows && id.column < headerColumns) return {};
    std::vector<Ref<OBObject>> out;
    OBClass* wrapper = obClassNamed("RVTStringWrapperAccessibilityElement");
    const OBSel nameSel = obSel("rvaxColumnOrRowNameForCellID:inDirection:withComponents:");
    const OBSel make = obSel("stringWrapperAccessibilityElementWithTableRep:string:");
    // Zero components asks for the header text alone, with the column letter or row number as the
    // fallback for an empty header. The wrapper class makes an element for the rep and text, and a
    // null one is skipped so the list never holds null.
    auto header = [&](int64_t direction) {
        const std::string name = obSend<std::string>(rep.get(), nameSel, id, direction, int64_t(0));
        if (Ref<OBObject> e = obSend<Ref<OBObject>>(wrapper, make, rep.get(), name)) out.push_back(e);
    };
    // A cell inside the header rows would otherwise be announced as its own column header; the
    // next test does the same for rows.
    if (id.row >= headerRows) header(RVTTableDirectionColumn);
    if (id.column >= headerColumns) header(RVTTableDirectionRow);
    return out;
}

// Only the cell being edited contains anything: the text editing rep. The editing check matters
// because the rep is asked for its text editor without a cell ID, so other cells would claim the
// same one.
std::vector<Ref<OBObject>> containerElements(OBObject* self, OBSel) {
    RVTTableCellAccessibilityElement* cell = asCell(self);
    Ref<OBObject> rep = cell->tableRep();
    if (!rep || !isEditing(cell)) return {};
    Ref<OBObject> text = obSend<Ref<OBObject>>(rep.get(), obSel("rvaxContainedTextEditingRep"));
    return text ? std::vector<Ref<OBObject>>{text} : std::vector<Ref<OBObject>>{};
}

}  // namespace

Ref<RVTTableCellAccessibilityElement> RVTTableCellAccessibilityElement::makeWithAccessibilityParent(OBObject* parent) {
    Ref<RVTTableCellAccessibilityElement> e = adopt(new RVTTableCellAccessibilityElement());
    e->setParent(parent);
    return e;
}

std::string RVTTableCellAccessibilityElement::value() {
    Ref<OBObject> rep = tableRep();
    if (!rep) return {};
    std::string out;
    const RVTCellID id = cellID();
    // The block writes into locals by reference, so it has to run before the send below returns.
    // If it is not called, the value stays empty.
    const std::function<void(OBObject*, int64_t)> block = [&](OBObject* model, int64_t kind) {
        out = controlValue(rep.get(), id, model, kind);
    };
    obSend<void>(rep.get(), obSel("rvaxAccessModelForCellID:usingBlock:"), id, block);
    // Cell text can be very long, so it is bounded before being spoken.
    return rvaxBoundedSpokenText(out);
}

bool RVTTableCellAccessibilityElement::isSelected() {
    Ref<OBObject> rep = tableRep();
    return rep && obSend<bool>(rep.get(), obSel("rvaxChildCellIsSelectedAtCellID:"), cellID());
}

// True only when this call made the selection. False means already selected or no rep, and
// accessibilityActivate relies on that to move on to editing.
bool RVTTableCellAccessibilityElement::select() {
    Ref<OBObject> rep = tableRep();
    if (!rep || isSelected()) return false;
    obSend<void>(rep.get(), obSel("rvaxSelectCellForID:"), cellID());
    // Posted after the selection is made, so whoever responds reads the new traits and hint.
    RVAccessibilityPostLayoutChangedNotification();
    return true;
}

void RVTTableCellAccessibilityElement::activate() {
    if (Ref<OBObject> rep = tableRep()) obSend<void>(rep.get(), obSel("rvaxBeginEditingCellForID:editingSelection:"), cellID(), int64_t(0));
}

// Two elements are equal when parent, rep and cell all match, with two nulls counting as a match.
// The rep is what separates cell (0, 0) of one table from cell (0, 0) of another.
bool RVTTableCellAccessibilityElement::isEqual(const OBObject* other) const {
    auto* cell = dynamic_cast<const RVTTableCellAccessibilityElement*>(other);
    if (!cell) return false;
    if (cell == this) return true;
    auto* me = const_cast<RVTTableCellAccessibilityElement*>(this);
    auto* them = const_cast<RVTTableCellAccessibilityElement*>(cell);
    Ref<OBObject> a = me->parent(), b = them->parent();
    const bool parentsEqual = a == b || (a && b && a->isEqual(b.get()));
    Ref<OBObject> ra = tableRep(), rb = cell->tableRep();
    const bool repsEqual = ra == rb || (ra && rb && ra->isEqual(rb.get()));
    return parentsEqual && repsEqual && rvaxSameCell(cellID(), cell->cellID());
}

// Built from the same parts as isEqual, so the two must change together. The sum makes (1, 2) and
// (2, 1) collide, which isEqual resolves. The parent, rep and cell ID feed the hash, so they must
// not change while the element is a key in a hashed container.
size_t RVTTableCellAccessibilityElement::hash() const {
    Ref<OBObject> p = const_cast<RVTTableCellAccessibilityElement*>(this)->parent(), rep = tableRep();
    return size_t(cellID().column) + cellID().row + (p ? p->hash() : 0) + (rep ? rep->hash() : 0);
}

// The label is fetched by selector, so the text shows what the registered "label" answers at that
// moment, including the position when no screen reader is running.
std::string RVTTableCellAccessibilityElement::description() const {
    auto* self = const_cast<RVTTableCellAccessibilityElement*>(this);
    const bool hasLabel = obRespondsToSelector(self, obSel("label"));
    const std::string text = hasLabel ? obSend<std::string>(self, obSel("label")) : std::string();
    // The casts to long match %ld; the narrow ID fields would not by themselves.
    return obStringWithFormat("<%@: %p; column = %ld; row = %ld%@%@%@>", obClass()->name(), static_cast<const void*>(this),
                              long(cellID().column), long(cellID().row), std::string(hasLabel ? "; label = \"" : ""), text,
                              std::string(hasLabel ? "\"" : ""));
}

void RVTTableCellAccessibilityElement::obRegister(OBRegistry& r) {
    // Comes first so that the table protocols are registered before the adopts calls below name
    // them. Other table elements make the same call, so it has to tolerate repeats.
    rvaxRegisterTableElementProtocols(r);
    r.def<RVTTableCellAccessibilityElement, RVDCanvasHostedAccessibilityElement>("RVTTableCellAccessibilityElement")
        .factory([] { return Ref<OBObject>(adopt(new RVTTableCellAccessibilityElement())); })
        .adopts("RVTTableCellAccessibilityElementExtras")
        .adopts("RVAccessibilitySelectableElement")
        .adopts("RVTTableChildAccessibilityElement")
        .exposed("tableRep", &RVTTableCellAccessibilityElement::tableRep)
        .exposed("setTableRep:", &RVTTableCellAccessibilityElement::setTableRep)
        .exposed("cellID", &RVTTableCellAccessibilityElement::cellID)
        .exposed("setCellID:", &RVTTableCellAccessibilityElement::setCellID)
        .exposed("value", &RVTTableCellAccessibilityElement::value)
        .exposed("rvaxSelect", &RVTTableCellAccessibilityElement::select)
        .exposed("activate", &RVTTableCellAccessibilityElement::activate)
        .function("parentCanvas", +[](OBObject* self, OBSel) {
            // This and the next two forwards give null once the rep is gone.
            Ref<OBObject> rep = asCell(self)->tableRep();
            return rep ? obSend<Ref<OBObject>>(rep.get(), obSel("rvaxCanvas")) : Ref<OBObject>();
        })
        .function("tableModel", +[](OBObject* self, OBSel) {
            Ref<OBObject> rep = asCell(self)->tableRep();
            return rep ? obSend<Ref<OBObject>>(rep.get(), obSel("rvaxTableModel")) : Ref<OBObject>();
        })
        .function("tableEditor", +[](OBObject* self, OBSel) {
            Ref<OBObject> rep = asCell(self)->tableRep();
            return rep ? obSend<Ref<OBObject>>(rep.get(), obSel("rvaxTableEditor")) : Ref<OBObject>();
        })
        .function("editingCellIDInTable", +[](OBObject* self, OBSel) { return editingCellID(asCell(self)->tableRep().get()); })
        .function("frameInUnscaledCanvas", +[](OBObject* self, OBSel) {
            Ref<OBObject> rep = asCell(self)->tableRep();
            if (!rep) return GFRect{};
            const RVTCellID id = asCell(self)->cellID();
            // A merged cell is framed by its whole merge range, so the outline covers all the
            // cells it spans; any other cell uses a range of just itself.
            const RVTCellRange merge = obSend<RVTCellRange>(rep.get(), obSel("rvaxMergeRangeForCellID:"), id);
            return obSend<GFRect>(rep.get(), obSel("rvaxUnscaledCanvasFrameForCellRange:"),
                                  rvaxIsRealMerge(merge) ? merge : rvaxOneCellRange(id));
        })
        .function("accessibilityValue", +[](OBObject* self, OBSel) {
            const std::string v = asCell(self)->value();
            // Here, and not in value(), an empty result becomes a spoken word, so callers of
            // value() can still tell that a cell is empty.
            return v.empty() ? RVAccessibilityLocalizedString("cell.empty.value") : v;
        })
        .function("accessibilityLabel", &label)
        .function("label", +[](OBObject* self, OBSel) { return obSend<std::string>(self, obSel("accessibilityLabel")); })
        .function("accessibilityHint", +[](OBObject* self, OBSel) {
            // The hint foretells what the next activation does: edit when selected, select when
            // not.
            return RVAccessibilityLocalizedString(asCell(self)->isSelected() ? "edit.hint" : "select.hint");
        })
        .function("accessibilityTraits", +[](OBObject* self, OBSel) {
            uint64_t t = RVAccessibilityTraitContainedByTable;
            if (asCell(self)->isSelected()) t |= UXAccessibilityTraitSelected;
            return t;
        })
        .function("accessibilityHeaderElements", &headerElements)
        .function("accessibilityContainerElements", &containerElements)
        .function("_accessibilitySupportsActivateAction", +[](OBObject*, OBSel) { return true; })
        .function("accessibilityActivate", +[](OBObject* self, OBSel) {
            // The first activation selects and stops; a second finds the cell selected, gets false
            // and begins editing. select() posts its own notification, so this branch posts one
            // only for editing.
            if (!asCell(self)->select()) {
                asCell(self)->activate();
                RVAccessibilityPostLayoutChangedNotification();
            }
            return true;
        });
}
