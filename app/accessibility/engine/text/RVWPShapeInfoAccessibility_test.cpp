#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilityTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVSTheme.h"

namespace {

// A theme as an importer may hand over: a fixed list of shape presets, each labelled beforehand.
class TAXPresetTheme : public OBObject {
public:
    static Ref<TAXPresetTheme> makeWithCount(size_t count) {
        // The comma expression registers the class once, on the first call; presetsOfKind: must be
        // known to the runtime before a theme is sent it.
        static bool registered = (OBRegistry::shared().def<TAXPresetTheme, OBObject>("TAXPresetTheme").exposed(
                                      "presetsOfKind:", &TAXPresetTheme::presetsOfKind),
                                  true);
        (void)registered;
        Ref<TAXPresetTheme> t = adopt(new TAXPresetTheme());
        for (size_t i = 0; i < count; ++i) {
            t->presets.push_back(adopt(new OBObject()));
            // The earlier labels count from 1, so the preset at index 6 starts as "before 7" and
            // can be recognized if it was not renamed.
            obSend<void>(t->presets.back().get(), obSel("setAccessibilityLabel:"), "before " + std::to_string(i + 1));
        }
        return t;
    }
    // Answers with the same preset objects every time, so labels set through the result can be
    // read back from the field.
    std::vector<Ref<OBObject>> presetsOfKind(const std::string& kind) const {
        return kind == RVSShapeStylePresetKind ? presets : std::vector<Ref<OBObject>>{};
    }
    std::vector<Ref<OBObject>> presets;
};

class RVWPShapeInfoAccessibility : public RVWPTextAccessibilityTest {
protected:
    void SetUp() override {
        RVWPTextAccessibilityTest::SetUp();
        // Installed after the base fixture's setup, and once per process however many tests run.
        static bool once = (RVAccessibilityInstallSafeCategories({"RVWPShapeInfoAccessibility"}), true);
        (void)once;
    }
    static std::vector<std::string> labels(const std::vector<Ref<OBObject>>& presets) {
        std::vector<std::string> out;
        for (const Ref<OBObject>& p : presets) out.push_back(UXAccessibility::label(p.get()));
        return out;
    }
};

// Written out again here rather than shared with the category, so a changed order or name there
// makes these tests fail.
const char* const kKeys[] = {"darkBlueGradient", "lightBlue", "darkGreenGradient", "purple", "grayGradient", "Red"};

}  // namespace

TEST_F(RVWPShapeInfoAccessibility, AThemesShapePresetsAreLabelledInOrderUpToSix) {
    struct Case {
        size_t presets;
        size_t labelled;
    };
    // Covers more presets than names, exactly as many, fewer, and none.
    for (const Case& c : {Case{8, 6}, Case{6, 6}, Case{3, 3}, Case{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.presets) + " presets");
        Ref<TAXPresetTheme> theme = TAXPresetTheme::makeWithCount(c.presets);
        RVWPShapeInfo::bootstrapShapePresetsInTheme_alternate(nullptr, 0);  // no theme: nothing to name
        obSend<void>(obClassNamed("RVWPShapeInfo"), obSel("p_bootstrapShapePresetsInTheme:alternate:"), static_cast<OBObject*>(theme.get()),
                     int64_t(0));
        const std::vector<std::string> got = labels(theme->presets);
        // With eight presets, indexes 0 to 5 must carry the localized names, while 6 and 7 still
        // read "before 7" and "before 8".
        for (size_t i = 0; i < c.presets; ++i)
            EXPECT_EQ(got[i], i < c.labelled ? RVAccessibilityLocalizedString(kKeys[i]) : "before " + std::to_string(i + 1)) << i;
    }
}

TEST_F(RVWPShapeInfoAccessibility, TheEnginesOwnPresetsAreNamedAfterTheEngineMakesThem) {
    Ref<RVSTheme> theme = RVSTheme::makeWithStylesheet(RVSStylesheet::makeWithContext_canCullStyles(context(), false).get());
    RVWPShapeInfo::bootstrapShapePresetsInTheme_alternate(theme.get(), 1);
    const std::vector<Ref<OBObject>> presets = theme->presetsOfKind(RVSShapeStylePresetKind);
    // Stops the test here if the count is off, before the labels are compared.
    ASSERT_EQ(presets.size(), RVWPShapeInfo::kShapePresetCount);
    std::vector<std::string> expected;
    for (const char* key : kKeys) expected.push_back(RVAccessibilityLocalizedString(key));
    // Compares whole lists, so a missing, extra or swapped label fails too.
    EXPECT_EQ(labels(presets), expected);
    EXPECT_EQ(expected.back(), "red") << "the texts are the app's own";
    EXPECT_TRUE(theme->presetsOfKind("other").empty());
}
