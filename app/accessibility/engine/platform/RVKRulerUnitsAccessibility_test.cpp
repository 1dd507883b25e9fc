#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/frameworks/rvreading/app/RVKRulerUnits.h"

namespace {

// A ruler that answers any unit number, as a newer engine's might.
class TAXRawRulerUnits : public RVKRulerUnits {
public:
    static Ref<TAXRawRulerUnits> make(int64_t units) {
        static bool once = [] {
            // Registering rulerUnits on the subclass puts the raw number where the category looks
            // it up by key, while the methods added to RVKRulerUnits still apply.
            OBRegistry::shared().def<TAXRawRulerUnits, RVKRulerUnits>("TAXRawRulerUnits").function("rulerUnits", +[](OBObject* self, OBSel) {
                return static_cast<TAXRawRulerUnits*>(self)->raw;
            });
            return true;
        }();
        (void)once;
        Ref<TAXRawRulerUnits> r = adopt(new TAXRawRulerUnits());
        r->raw = units;
        return r;
    }
    int64_t raw = 0;
};

class RVKRulerUnitsAccessibility : public RVKKitAccessibilityTest {};

TEST_F(RVKRulerUnitsAccessibility, EachUnitHasItsNameAndUnknownOnesNone) {
    struct Case {
        int64_t units;
        const char* name;
    };
    // The table has five names, 0 to 4, so 5 is the first number past it; -1 and INT64_MIN are
    // caught by the check for negatives before any index is formed.
    for (const Case& c : {Case{0, "inches"}, Case{1, "centimeters"}, Case{2, "points"}, Case{3, "picas"}, Case{4, "pixels"},
                          Case{5, ""}, Case{-1, ""}, Case{INT64_MIN, ""}}) {
        Ref<TAXRawRulerUnits> ruler = TAXRawRulerUnits::make(c.units);
        EXPECT_EQ(obSend<int64_t>(ruler.get(), obSel("rvaxRulerUnits")), c.units);
        EXPECT_EQ(text(ruler.get(), "rvaxLocalizedCompatibleRulerUnitsForCanvas"), c.name) << c.units;
        if (!*c.name) {
            EXPECT_DOUBLE_EQ(obSend<double>(ruler.get(), obSel("rvaxConvertPointsToRulerUnits:"), 10.0), 10.0) << "as points, not past the table";
        }
    }
}

TEST_F(RVKRulerUnitsAccessibility, LengthsAreConvertedByTheSharedRuler) {
    RVKRulerUnits* ruler = RVKRulerUnits::instance();
    const int64_t before = ruler->rulerUnits();
    ruler->setRulerUnits(RVKRulerUnitsInches);
    // An inch has 72 points, so 144 / 72 = 2.
    EXPECT_DOUBLE_EQ(obSend<double>(ruler, obSel("rvaxConvertPointsToRulerUnits:"), 144.0), 2.0);
    EXPECT_EQ(text(ruler, "rvaxLocalizedCompatibleRulerUnitsForCanvas"), "inches");
    ruler->setRulerUnits(RVKRulerUnitsPicas);
    // A pica has 12 points, so 144 / 12 = 12.
    EXPECT_DOUBLE_EQ(obSend<double>(ruler, obSel("rvaxConvertPointsToRulerUnits:"), 144.0), 12.0);
    ruler->setRulerUnits(before);
}

}  // namespace
