/*
 * Checks padding and radius as points, first without a reader state over a table of units and bad
 * values, then with a state that supplies a block width for percentages. The last test calls the
 * same two methods through the runtime by class name and selector. Sets are built directly from
 * typed pairs, so no CSS parser takes part.
 */
#include "app/import/styles/PFXFrameStyle.h"

#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

using U = PFXStyleUtilities;

// The text is the number alone; the kind carries the unit, as the parser's pairs would be split.
Ref<PFSPair> pair(int64_t kind, const char* text) { return PFSPair::pairWithType_value(kind, OBValue(text)); }

// The set starts with one property; tests that need more add them to the returned set.
Ref<PFSPropertySet> setWith(const char* name, PFSValueList values) {
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    set->addPropertyValue_forProperty(std::make_shared<PFSValueList>(std::move(values)), name);
    return set;
}

constexpr int64_t kPixels = U::kIdent + 30;  // a kind without a rule of its own counts as pixels

// Each row runs through both measurements, since they share their rules. Pixels convert at 72
// points to 132, so 132 pixels give 72 points. "1e308" inches is finite as written but overflows
// once multiplied by 72, which is why it counts as none.
TEST(PFXFrameStyle, PaddingAndRadiusInPointsTable) {
    struct Case { const char* name; PFSValueList values; double points; };
    const Case cases[] = {
        {"points", {pair(U::kPT, "6")}, 6},
        {"pixels", {pair(kPixels, "132")}, 72},
        {"an inch", {pair(U::kIN, "1")}, 72},
        {"the last of several", {pair(U::kPT, "2"), pair(U::kPT, "8")}, 8},
        {"zero", {pair(U::kPT, "0")}, 0},
        {"negative is none", {pair(U::kPT, "-3")}, 0},
        {"not finite is none", {pair(U::kIN, "1e308")}, 0},
        {"not a number is none", {pair(U::kPT, "nan")}, 0},
        {"an identifier is none", {pair(U::kIdent, "auto")}, 0},
        {"a percentage without a block is none", {pair(U::kPercentage, "50")}, 0},
        {"an empty list is none", {}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PFXFrameStyle::mapContentPaddingFromStyleProperties_contentState(setWith("padding", c.values).get(),
                                                                                          nullptr),
                         c.points)
            << c.name;
        EXPECT_DOUBLE_EQ(
            PFXFrameStyle::mapRadiusFromStyleProperties_contentState(setWith("border-radius", c.values).get(), nullptr),
            c.points)
            << c.name;
    }
}

// Only the exact property names count: "padding-left" does not disturb the 4 points of "padding",
// and a single corner's radius does not stand in for "border-radius". The last check passes a null
// set, which gives 0.
TEST(PFXFrameStyle, EachMeasurementReadsItsOwnProperty) {
    Ref<PFSPropertySet> set = setWith("padding", {pair(U::kPT, "4")});
    set->addPropertyValue_forProperty(std::make_shared<PFSValueList>(PFSValueList{pair(U::kPT, "9")}), "border-radius");
    set->addPropertyValue_forProperty(std::make_shared<PFSValueList>(PFSValueList{pair(U::kPT, "20")}), "padding-left");
    EXPECT_EQ(PFXFrameStyle::mapContentPaddingFromStyleProperties_contentState(set.get(), nullptr), 4);
    EXPECT_EQ(PFXFrameStyle::mapRadiusFromStyleProperties_contentState(set.get(), nullptr), 9);
    Ref<PFSPropertySet> neither = setWith("border-top-left-radius", {pair(U::kPT, "5")});
    EXPECT_EQ(PFXFrameStyle::mapContentPaddingFromStyleProperties_contentState(neither.get(), nullptr), 0);
    EXPECT_EQ(PFXFrameStyle::mapRadiusFromStyleProperties_contentState(neither.get(), nullptr), 0);
    EXPECT_EQ(PFXFrameStyle::mapRadiusFromStyleProperties_contentState(nullptr, nullptr), 0);
}

// A percentage needs an open element to measure against, so a div is pushed before the reads and
// popped after them.
TEST(PFXFrameStyle, APercentageIsOfTheElementsBlockWidth) {
    pfxtest::HtmlRead read;
    read.state->setPageContentWidth(264);  // pixels: 144 points
    Ref<PFXElementReaderInfo> div = PFXElementReaderInfo::makeWithElementName(BAD_CAST "div", BAD_CAST "", nullptr);
    read.state->pushReader_elementInfo_cfiPath(pfxtest::RecordingReader::make(), div.get(), "4");
    Ref<PFSPropertySet> set = setWith("padding", {pair(U::kPercentage, "25")});
    set->addPropertyValue_forProperty(std::make_shared<PFSValueList>(PFSValueList{pair(U::kPercentage, "-5")}), "border-radius");
    // 264 pixels are 144 points, and a quarter of that is 36. The radius of -5% comes out negative
    // and so becomes 0.
    EXPECT_DOUBLE_EQ(PFXFrameStyle::mapContentPaddingFromStyleProperties_contentState(set.get(), read.state.get()), 36);
    EXPECT_EQ(PFXFrameStyle::mapRadiusFromStyleProperties_contentState(set.get(), read.state.get()), 0);
    read.state->popReader();
}

// The gutter drawables' reader is a library above: it finds the mapper by name.
TEST(PFXFrameStyle, RegisteredUnderTheGraphicStyleAndAnsweredByName) {
    OBClass* frame = obClassNamed("PFXFrameStyle");
    // These are hard assertions because the lines below dereference the class and its superclass.
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->superclass(), nullptr);
    EXPECT_EQ(frame->superclass(), obClassNamed("PFXGraphicStyle"));
    EXPECT_EQ(frame->superclass()->superclass(), obClassNamed("OBObject"));
    Ref<PFSPropertySet> set = setWith("padding", {pair(U::kPT, "3")});
    set->addPropertyValue_forProperty(std::make_shared<PFSValueList>(PFSValueList{pair(kPixels, "264")}), "border-radius");
    // A typed null, since the registered methods take an object pointer for the state and a bare
    // nullptr would have a type of its own.
    const OBObject* noState = nullptr;
    EXPECT_EQ(obSend<double>(frame, obSel("mapContentPaddingFromStyleProperties:contentState:"),
                             static_cast<OBObject*>(set.get()), const_cast<OBObject*>(noState)),
              3);
    // 264 pixels at 72 points to 132 pixels make 144.
    EXPECT_EQ(obSend<double>(frame, obSel("mapRadiusFromStyleProperties:contentState:"), static_cast<OBObject*>(set.get()),
                             const_cast<OBObject*>(noState)),
              144);
}

}  // namespace
