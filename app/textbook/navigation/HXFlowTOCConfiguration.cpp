/*
 * Supplies the flow table of contents with its measurements, colours and flags for each screen
 * layout. One table lists every key with a compact, regular and megaPad value, and construction
 * adds those values to the base configuration under nested size-class predicates. Lookups through
 * number and flag later pass the context to the base class, which picks the value. Two margins
 * depend on orientation in the megaPad layout and are added separately.
 */
#include "app/textbook/navigation/HXFlowTOCConfiguration.h"

#include "app/mediacore/configuration/VXConfigurationAdder.h"
#include "app/mediacore/configuration/VXConfigurationPredicate.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXFlowTOCConfiguration);

namespace {

using P = VXConfigurationPredicate;
using A = VXConfigurationAdder;

// Both kinds share the table's double columns; this tells addValue whether to store a number or a
// bool.
enum class Kind { Number, Flag };

// One key's value in each layout; a large-tablet value that follows the orientation is left out here.
struct Row {
    const char* key;
    Kind kind;
    double compact, regular, megaPad;
    // When set, addLayout skips the row for MegaPad and the 0 in its megaPad column is not added;
    // _setupMegaPad supplies the value instead.
    bool megaPadByOrientation = false;
};

// The division is done in float and then widened, so the result carries float rounding; dividing
// in double would give a slightly different number.
constexpr double kGrey142 = double(142.0f / 255.0f);  // single precision, as the other levels are stored

// Columns are key, kind, compact, regular, megaPad. For example, ordinalNumberLeftMargin is 20 in
// compact and 75 in regular, while in megaPad it is 180 in landscape and 38 in portrait.
constexpr Row kRows[] = {
    {"cellHeight", Kind::Number, 55, 44, 75},
    {"chapterLabelFontSize", Kind::Number, 16, 17, 20},
    {"constrainTableWidthToLegacySlabetWidth", Kind::Flag, 1, 1, 0},
    {"discloseButtonLeftMargin", Kind::Number, 10, 6, 13},
    {"discloseButtonRadius", Kind::Number, 12.5, 12.5, 12.5},
    {"discloseButtonRightMargin", Kind::Number, 12, 75, 0, true},
    {"discloseButtonWidth", Kind::Number, 35, 35, 35},
    {"headerImageToTocTableMargin", Kind::Number, 0, 0, 0},
    {"multiLevelIndent", Kind::Flag, 0, 1, 1},
    {"ordinalNumberColorWhite", Kind::Number, kGrey142, kGrey142, 0.6},
    {"ordinalNumberLeftMargin", Kind::Number, 20, 75, 0, true},
    {"ordinalNumberRightMarginChapter", Kind::Number, 10, 0, 0},
    {"ordinalNumberRightMarginSection", Kind::Number, 15, 0, 0},
    {"ordinalWidthLevel1", Kind::Number, 0, 35, 65},
    {"ordinalWidthLevel2", Kind::Number, 0, 45, 75},
    {"ordinalWidthLevel3", Kind::Number, 0, 25, 55},
    {"pageNumberColorWhite", Kind::Number, kGrey142, kGrey142, kGrey142},
    {"pageNumberDynamicWidth", Kind::Flag, 1, 0, 0},
    {"pageNumberFontSize", Kind::Number, 12, 17, 20},
    {"pageNumberLeftMargin", Kind::Number, 10, 0, 0},
    {"pageNumberWidth", Kind::Number, 0, 54, 54},
    {"sectionLabelFontSize", Kind::Number, 15, 17, 20},
    {"sectionLabelRightMargin", Kind::Number, 0, 17, 17},
    {"separatorColorWhite", Kind::Number, 201, 201, 230},
    {"viewTopToTocTableMargin", Kind::Number, 150, 150, 150},
};

enum class Layout { Compact, Regular, MegaPad };

// For flags, any value other than zero is stored as true.
void addValue(A* a, const Row& row, double value) {
    if (row.kind == Kind::Flag)
        a->addBool_forKey(value != 0, row.key);
    else
        a->addFloat_forKey(value, row.key);
}

// Adds all 25 rows for the compact and regular layouts, and 23 for megaPad, where the two
// orientation rows are left out.
void addLayout(A* a, Layout layout) {
    for (const Row& row : kRows) {
        if (layout == Layout::MegaPad && row.megaPadByOrientation) continue;
        addValue(a, row, layout == Layout::Compact ? row.compact : layout == Layout::Regular ? row.regular : row.megaPad);
    }
}

// Under both predicates, nested.
void addUnder(A* a, VXConfigurationPredicate* first, VXConfigurationPredicate* second, const VXConfigurationAdderBlock& block) {
    // The lambda captures second and block by reference, so it must run before this call returns.
    a->addWithPredicate_adder(first, [&](A* inner) { inner->addWithPredicate_adder(second, block); });
}

}  // namespace

// The setups run here, so the values are in place before the first lookup. The context is held
// weakly and is not needed while they are added.
Ref<HXFlowTOCConfiguration> HXFlowTOCConfiguration::makeWithContext(OBObject* context) {
    Ref<HXFlowTOCConfiguration> c = adopt(new HXFlowTOCConfiguration());
    c->_context = Weak<OBObject>(context);
    c->_setupCompact();
    c->_setupRegular();
    c->_setupMegaPad();
    return c;
}

HXFlowTOCConfiguration::~HXFlowTOCConfiguration() = default;

// Covers three of the four combinations of width and height class: everything except regular by
// regular, which _setupRegular handles. A size class added here must not overlap with that one.
void HXFlowTOCConfiguration::_setupCompact() {
    addWithPredicate_adder(P::SlabetSizeClassPredicate().get(), [](A* a) {
        const auto compact = [](A* inner) { addLayout(inner, Layout::Compact); };
        addUnder(a, P::regularWidthPredicate().get(), P::compactHeightPredicate().get(), compact);
        addUnder(a, P::compactWidthPredicate().get(), P::regularHeightPredicate().get(), compact);
        addUnder(a, P::compactWidthPredicate().get(), P::compactHeightPredicate().get(), compact);
    });
}

// Uses the same outer predicate as the compact setup, but only where both height and width are
// regular.
void HXFlowTOCConfiguration::_setupRegular() {
    addWithPredicate_adder(P::SlabetSizeClassPredicate().get(), [](A* a) {
        addUnder(a, P::regularHeightPredicate().get(), P::regularWidthPredicate().get(),
                 [](A* inner) { addLayout(inner, Layout::Regular); });
    });
}

// Asks for regular height and width like _setupRegular, but under the megaPad predicate. The
// orientation predicates are nested one level deeper, so the two margins apply only within this
// layout.
void HXFlowTOCConfiguration::_setupMegaPad() {
    addWithPredicate_adder(P::megaPadSizeClassPredicate().get(), [](A* a) {
        addUnder(a, P::regularHeightPredicate().get(), P::regularWidthPredicate().get(), [](A* inner) {
            addLayout(inner, Layout::MegaPad);
            // Both margins get the same value: 180 in landscape, 38 in portrait. It is copied into
            // m because a structured binding cannot be captured directly before C++20, and because
            // the copy does not depend on the loop variable.
            for (const auto& [orientation, margin] : {std::pair{P::landscapePredicate(), 180.0}, std::pair{P::portraitPredicate(), 38.0}})
                inner->addWithPredicate_adder(orientation.get(), [m = margin](A* o) {
                    o->addFloat_forKey(m, "ordinalNumberLeftMargin");
                    o->addFloat_forKey(m, "discloseButtonRightMargin");
                });
        });
    });
}

// The local reference keeps the context alive during the lookup. If the context has already gone,
// null is passed on.
double HXFlowTOCConfiguration::number(std::string_view key) {
    Ref<OBObject> c = _context.lock();
    return double(floatForKey_context(key, c.get()));
}

// Same handling of the context as in number, for keys whose row is a Flag.
bool HXFlowTOCConfiguration::flag(std::string_view key) {
    Ref<OBObject> c = _context.lock();
    return boolForKey_context(key, c.get());
}

void HXFlowTOCConfiguration::obRegister(OBRegistry& r) {
    using C = HXFlowTOCConfiguration;
    // The factory is left empty; instances are made through "initWithContext:", which also runs
    // the three setups. From cellHeight on, the exposed names match the keys of kRows one for one
    // and in the same order, so a new key needs a row there and an entry here to be reachable by
    // name.
    r.def<C, VXConfiguration>("HXFlowTOCConfiguration")
        .factory({})
        .ivar("context", &C::_context)
        .classMethod("initWithContext:", &C::makeWithContext)
        .exposed("context", &C::context)
        .exposed("_setupCompact", &C::_setupCompact)
        .exposed("_setupRegular", &C::_setupRegular)
        .exposed("_setupMegaPad", &C::_setupMegaPad)
        .exposed("cellHeight", &C::cellHeight)
        .exposed("chapterLabelFontSize", &C::chapterLabelFontSize)
        .exposed("constrainTableWidthToLegacySlabetWidth", &C::constrainTableWidthToLegacySlabetWidth)
        .exposed("discloseButtonLeftMargin", &C::discloseButtonLeftMargin)
        .exposed("discloseButtonRadius", &C::discloseButtonRadius)
        .exposed("discloseButtonRightMargin", &C::discloseButtonRightMargin)
        .exposed("discloseButtonWidth", &C::discloseButtonWidth)
        .exposed("headerImageToTocTableMargin", &C::headerImageToTocTableMargin)
        .exposed("multiLevelIndent", &C::multiLevelIndent)
        .exposed("ordinalNumberColorWhite", &C::ordinalNumberColorWhite)
        .exposed("ordinalNumberLeftMargin", &C::ordinalNumberLeftMargin)
        .exposed("ordinalNumberRightMarginChapter", &C::ordinalNumberRightMarginChapter)
        .exposed("ordinalNumberRightMarginSection", &C::ordinalNumberRightMarginSection)
        .exposed("ordinalWidthLevel1", &C::ordinalWidthLevel1)
        .exposed("ordinalWidthLevel2", &C::ordinalWidthLevel2)
        .exposed("ordinalWidthLevel3", &C::ordinalWidthLevel3)
        .exposed("pageNumberColorWhite", &C::pageNumberColorWhite)
        .exposed("pageNumberDynamicWidth", &C::pageNumberDynamicWidth)
        .exposed("pageNumberFontSize", &C::pageNumberFontSize)
        .exposed("pageNumberLeftMargin", &C::pageNumberLeftMargin)
        .exposed("pageNumberWidth", &C::pageNumberWidth)
        .exposed("sectionLabelFontSize", &C::sectionLabelFontSize)
        .exposed("sectionLabelRightMargin", &C::sectionLabelRightMargin)
        .exposed("separatorColorWhite", &C::separatorColorWhite)
        .exposed("viewTopToTocTableMargin", &C::viewTopToTocTableMargin);
}
