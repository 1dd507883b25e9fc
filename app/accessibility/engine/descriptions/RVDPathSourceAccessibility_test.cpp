#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <gtest/gtest.h>

namespace {

// The engine's path sources and path as the categories read them by name: a scalar
// source (type, scalar) and a path of elements with points.
class TAXPathSourceBase : public OBObject {};
class TAXPathSource : public TAXPathSourceBase {
public:
    uint64_t type = 0;
    double scalar = 0;
    GFSize size{10, 10};
    uint64_t typeValue() { return type; }
    double scalarValue() { return scalar; }
    GFSize naturalSize() { return size; }
};

class TAXPath : public OBObject {
public:
    std::vector<std::pair<int64_t, GFPoint>> elements;
    bool flat = true;
    uint64_t count() { return elements.size(); }
    bool isFlat() { return flat; }
    bool no() { return false; }
    int64_t elementAt(uint64_t index, GFPoint* points) {
        if (index >= elements.size()) return -1;
        points[0] = elements[index].second;
        return elements[index].first;
    }
};

class RVDPathSourceAccessibility : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RVAccessibilityValidationCapture::setPreferences(false, false);
        OBRegistry& r = OBRegistry::shared();
        r.def<TAXPathSourceBase, OBObject>("RVDPathSource");
        r.def<TAXPathSource, TAXPathSourceBase>("RVDScalarPathSource")
            .exposed("type", &TAXPathSource::typeValue)
            .exposed("scalar", &TAXPathSource::scalarValue)
            .exposed("naturalSize", &TAXPathSource::naturalSize);
        r.def<TAXPath, OBObject>("RVDBezierPath")
            .exposed("elementCount", &TAXPath::count)
            .exposed("isFlat", &TAXPath::isFlat)
            .exposed("isLineSegment", &TAXPath::no)
            .exposed("isRectangular", &TAXPath::no)
            .exposed("isCircular", &TAXPath::no)
            .exposed("isTriangular", &TAXPath::no)
            .exposed("isDiamond", &TAXPath::no)
            .exposed("elementAtIndex:associatedPoints:", &TAXPath::elementAt);
        RVAccessibilityInstallSafeCategories({"RVDPathSourceAccessibility", "RVDScalarPathSourceAccessibility",
                                              "RVDBezierPathAccessibility"});
    }
};

}  // namespace

TEST_F(RVDPathSourceAccessibility, AScalarSourceIsASquareOrARoundedRectangleByItsScalar) {
    Ref<TAXPathSource> source = adopt(new TAXPathSource());
    for (auto [scalar, label] : {std::pair{0.4, "Square"}, std::pair{0.6, "Rounded rectangle"}}) {
        source->scalar = scalar;
        EXPECT_EQ(obSend<std::string>(source.get(), obSel("accessibilityLabel")), label) << scalar;
    }
    source->type = 1;
    source->scalar = 5;
    EXPECT_EQ(obSend<std::string>(source.get(), obSel("rvaxLabel")), "Pentagon");
    obSend<void>(source.get(), obSel("_rvaxUpdatePathSourceLabelForType:"), int64_t(14));
    EXPECT_EQ(obSend<std::string>(source.get(), obSel("rvaxLabel")), "Star") << "the stored label wins";
    obSend<void>(source.get(), obSel("_rvaxUpdatePathSourceLabelForType:"), int64_t(20));
    EXPECT_EQ(obSend<std::string>(source.get(), obSel("rvaxLabel")), "Pentagon") << "type 20 has no label: inferred";
}

TEST_F(RVDPathSourceAccessibility, AHexagonSpeaksItsSidesAndAMoveAloneIsAShape) {
    Ref<TAXPath> hexagon = adopt(new TAXPath());
    hexagon->elements = {{0, {10, 0}}, {1, {20, 5}}, {1, {20, 15}}, {1, {10, 20}}, {1, {0, 15}}, {1, {0, 5}}, {1, {10, 0}}};
    const OBSel inferred = obSel("rvaxInferredLabelForSize:");
    EXPECT_EQ(obSend<std::string>(hexagon.get(), inferred, GFSize{20, 20}), "shape with 6 sides");
    hexagon->elements.back().second = {9, 0};
    EXPECT_EQ(obSend<std::string>(hexagon.get(), inferred, GFSize{20, 20}), "shape with 6 lines") << "open: lines";
    Ref<TAXPath> move = adopt(new TAXPath());
    move->elements = {{0, {1, 1}}};
    EXPECT_EQ(obSend<std::string>(move.get(), inferred, GFSize{20, 20}), "shape");
}
