// Charts speak their type: a chart rep is one element named along the model
// chain rep, drawable info, chart info and chart type. Only a controller that
// supports charts names these categories; the fill set's is named by none.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"

namespace {

// The engine's style property of the two-dimensional column fill.
constexpr int32_t kColumnFillProperty = 1387;

// A null object gives an empty string, so a chain broken at any step ends in empty text.
std::string askString(OBObject* object, const char* selector) {
    return object ? obSend<std::string>(object, obSel(selector)) : std::string();
}

// Takes one step down the model chain: reads the next object under the key, as the category that
// should carry the selector, then asks that object for its text. The local Ref holds the object
// until the text has come back.
std::string typeFullDescription(OBObject* self, const char* key, const char* category, const char* selector) {
    Ref<OBObject> next = rvaxReadAs(self, key, category);
    return askString(next.get(), selector);
}

// The lock comes first and the type after it, and rvaxJoined drops whichever is empty: an unlocked
// "Column" chart gives "Column chart", a locked "Pie" chart gives "locked, Pie chart".
std::string repDescription(OBObject* self, OBSel) {
    Ref<OBObject> info = obSend<Ref<OBObject>>(self, obSel("rvaxChartDrawableInfo"));
    return rvaxJoined({askString(self, "rvaxLockedLabel"), askString(info.get(), "rvaxChartTypeFullDescription")});
}

// Keeps the order of the styles but may return fewer entries, so an index into the result is not
// an index into the styles.
OBArray seriesFillStyles(OBObject* self, OBSel) {
    OBArray fills;
    for (const Ref<OBObject>& style : rvaxObjectsOf(obSend<OBValue>(self, obSel("_rvaxSeriesAllStyles")))) {
        Ref<OBObject> series = rvaxCastAs(style.get(), "RVCHChartSeriesStyleAccessibility");
        // A style that fails the cast and one whose fill is null end alike, as a null here:
        // reported below and left out.
        OBValue fill = series ? obSend<OBValue>(series.get(), obSel("rvax2DColumnFillProperty")) : OBValue();
        if (fill.isNull()) {
            rvaxCanvasReport("Column fill should not be nil.");
            continue;
        }
        fills.push_back(std::move(fill));
    }
    return fills;
}

// Sends the engine's own unprefixed selector, while the category answers under the rvax name, so
// the call does not come back here. If the engine raises inside the block, the assignment never
// happens and null is returned.
OBValue fillsForDefaultSeriesType(OBObject* self, OBSel) {
    OBValue fills;
    if (__RVAccessibilityPerformSafeBlock([&] { fills = obSendBoxed(self, obSel("fillsForDefaultSeriesType"), {}); }))
        RVAccessibilityAbort();
    return fills;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVCHChartRepAccessibility);

void obRegisterRVCHChartRepAccessibility(OBRegistry& r) {
    // The parents come first: the chart rep's category names RVDRepAccessibility as its base, and
    // the drawable info's names RVDDrawableInfoAccessibility.
    obRegisterRVDRepAccessibility(r);
    obRegisterRVDDrawableInfoAccessibility(r);
    // The label asks for rvaxChartTypeFullDescription by message instead of building text itself,
    // so the two cannot drift apart. The drawable info is read from the rep under "chartInfo", and
    // its text comes from the links defined below.
    RVAccessibilitySafeCategoryDefinition("RVCHChartRepAccessibility", "RVCHChartRep", "RVDRepAccessibility")
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", +[](OBObject* self, OBSel) { return askString(self, "rvaxChartTypeFullDescription"); })
        .method("accessibilityHint", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("chart.hint.vyn"); })
        .method("rvaxChartTypeFullDescription", &repDescription)
        .method("rvaxChartDrawableInfo",
                +[](OBObject* self, OBSel) { return rvaxReadAs(self, "chartInfo", "RVCHChartDrawableInfoAccessibility"); })
        .method("rvaxKnobLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("chart"); });

    // Adds no words of its own: the question passes under the same selector to the object held
    // under "chart".
    RVAccessibilitySafeCategoryDefinition("RVCHChartDrawableInfoAccessibility", "RVCHChartDrawableInfo", "RVDDrawableInfoAccessibility")
        .method("rvaxChartTypeFullDescription",
                +[](OBObject* self, OBSel) { return typeFullDescription(self, "chart", "RVCHChartInfoAccessibility", "rvaxChartTypeFullDescription"); })
        .method("_rvaxChartInfo", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "chart", "RVCHChartInfoAccessibility"); });

    // The selector changes at this step: the chart type answers rvaxFullDescription, not
    // rvaxChartTypeFullDescription.
    RVAccessibilitySafeCategoryDefinition("RVCHChartInfoAccessibility", "RVCHChartInfo")
        .method("rvaxChartTypeFullDescription",
                +[](OBObject* self, OBSel) { return typeFullDescription(self, "chartType", "RVCHChartTypeAccessibility", "rvaxFullDescription"); })
        .method("_rvaxChartType", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "chartType", "RVCHChartTypeAccessibility"); });

    // The name is cut to the spoken limit before it enters the full description, so a very long
    // one cannot swamp the label.
    RVAccessibilitySafeCategoryDefinition("RVCHChartTypeAccessibility", "RVCHChartType")
        .method("rvaxShortDescription",
                +[](OBObject* self, OBSel) { return rvaxBoundedSpokenText(rvaxValueForKey(self, "userInterfaceName").stringValue()); })
        .method("rvaxFullDescription", +[](OBObject* self, OBSel) {
            // The format takes the short name, then the word for a chart. An empty name is not
            // treated apart: it leaves " chart", with the space in front.
            return obStringWithFormat(RVAccessibilityLocalizedString("chart.canvas.name"), askString(self, "rvaxShortDescription"),
                                      RVAccessibilityLocalizedString("chart"));
        });

    RVAccessibilitySafeCategoryDefinition("RVCHChartSeriesStyleAccessibility", "RVCHChartSeriesStyle", "RVSStyleAccessibility")
        .method("rvax2DColumnFillProperty",
                +[](OBObject* self, OBSel) { return obSend<OBValue>(self, obSel("rvaxObjectForProperty:"), kColumnFillProperty); });

    RVAccessibilitySafeCategoryDefinition("RVCHChartStylePresetAccessibility", "RVCHChartStylePreset")
        .method("_rvaxSeriesAllStyles", +[](OBObject* self, OBSel) {
            // Whatever is not an array becomes null, which rvaxObjectsOf reads as an empty list,
            // so seriesFillStyles then returns no fills and reports nothing.
            const OBValue styles = rvaxValueForKey(self, "seriesStyles");
            return styles.isArray() ? styles : OBValue();
        })
        .method("rvaxSeriesFillStyles", &seriesFillStyles);

    // Adds no method, yet a controller that supports charts names this category in its list.
    RVAccessibilitySafeCategoryDefinition("RVCH3DFillAccessibility", "RVCH3DFill");

    RVAccessibilitySafeCategoryDefinition("RVCHFillSetAccessibility", "RVCHFillSet")
        .method("rvaxFillsForDefaultSeriesType", &fillsForDefaultSeriesType);
}
