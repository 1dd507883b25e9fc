// The ruler categories, which no list installs here, tried on test classes
// registered under the engine's names, over the program's own ruler units.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Holds only the two fields that registerTestClasses publishes as ivars. modelValue is an offset
// from a column edge, so it has to be combined with the column before it is a place on the ruler.
class TAXRulerMarker : public OBObject {
public:
    double modelValue = 0;
    uint32_t type = 0;
};

// Drags snap to whole points within the column, as the engine's do.
class TAXRulerMarkerController : public OBObject {
public:
    OBArray markers;
    // Null means no drag is under way; begin and move then leave every marker alone.
    Ref<OBObject> dragging;
    Ref<UXLayer> parentLayer = UXLayer::make();
    // With these edges model values run from 0 to 280. start keeps the value the marker had when
    // the drag began, and move measures from it.
    double left = 20, right = 300, start = 0;
    int drags = 0;

    OBArray markerLayers() const { return markers; }
    Ref<OBObject> draggingRulerMarker() const { return dragging; }
    void setDraggingRulerMarker(OBObject* marker) { dragging = Ref<OBObject>(marker); }
    Ref<UXLayer> layer() const { return parentLayer; }
    // Writes through both pointers unchecked, so a caller must pass two valid ones.
    void columnPositions(double* l, double* r) const {
        *l = left;
        *r = right;
    }
    // The range travels in a point, the lowest value in x and the highest in y: {0, 280} for the
    // default column, whatever the marker.
    GFPoint minMax(OBObject*) const { return {0, right - left}; }
    TAXRulerMarker* draggedMarker() const { return dynamic_cast<TAXRulerMarker*>(dragging.get()); }
    void begin() {
        if (TAXRulerMarker* m = draggedMarker()) start = m->modelValue;
    }
    // The offset counts from the start of the drag, not from the last move, so repeating an offset
    // changes nothing. From start 10, an offset of 16 gives 26 both times, and one of -800 is
    // clamped to 0. The ruler point and the force flag play no part.
    void move(GFPoint offset, GFPoint, bool) {
        ++drags;
        if (TAXRulerMarker* m = draggedMarker()) m->modelValue = std::clamp(std::round(start + offset.x), 0.0, right - left);
    }
    void add(OBObject* marker, bool) { markers.emplace_back(Ref<OBObject>(marker)); }
    void remove(OBObject* marker, bool) {
        // Matches by identity, so an equal marker elsewhere stays, while one added twice loses
        // both entries.
        std::erase_if(markers, [marker](const OBValue& v) { return v.object().get() == marker; });
    }
};

// Owns the marker controller and holds the tick width: 8 points, so two ticks make an offset of
// 16.
class TAXRulerController : public OBObject {
public:
    double tickFrameSpacing = 8;
    Ref<TAXRulerMarkerController> markers = make<TAXRulerMarkerController>();
    Ref<OBObject> rulerMarkerController() const { return markers; }
    void setCanvasController(OBObject*) {}
};

void registerTestClasses() {
    // The static's initializer runs once per process, so the tests share one set of registered
    // classes however often SetUp calls this.
    static bool once = [] {
        RVAccessibilityValidationCapture::setPreferences(false, false);
        OBRegistry& r = OBRegistry::shared();
        r.def<TAXRulerMarker, OBObject>("RVWPRulerMarker").ivar("modelValue", &TAXRulerMarker::modelValue).ivar("type", &TAXRulerMarker::type);
        using C = TAXRulerMarkerController;
        r.def<C, OBObject>("RVWPRulerMarkerController")
            .exposed("markerLayers", &C::markerLayers)
            .exposed("draggingRulerMarker", &C::draggingRulerMarker)
            .exposed("setDraggingRulerMarker:", &C::setDraggingRulerMarker)
            .exposed("_parentLayer", &C::layer)
            .exposed("p_getColumnLeftPosition:columnRightPosition:", &C::columnPositions)
            .exposed("minMaxModelValuesForRulerMarker:", &C::minMax)
            .exposed("beginDraggingMarker", &C::begin)
            .function("updateDraggingMarkerWithOffset:rulerPoint:", +[](OBObject* self, OBSel, GFPoint offset, GFPoint point) {
                // Sends the selector instead of calling C::move, so that what is installed on that
                // selector runs as well. The announcements depend on this, since move itself makes
                // none.
                obSend<void>(self, obSel("p_moveDragWithOffset:rulerPoint:forceUpdate:"), offset, point, false);
            })
            .function("endDraggingMarkerWithOffset:rulerPoint:", +[](OBObject* self, OBSel, GFPoint offset, GFPoint point) {
                // Ends with another move by the same offset. As start has not changed, the value
                // stays where the last update put it.
                obSend<void>(self, obSel("p_moveDragWithOffset:rulerPoint:forceUpdate:"), offset, point, true);
            })
            .dispatched("p_moveDragWithOffset:rulerPoint:forceUpdate:", &C::move)
            .dispatched("addMarker:animation:", &C::add)
            .dispatched("removeMarker:animation:", &C::remove);
        r.def<TAXRulerController, OBObject>("RVWPRulerController")
            .ivar("tickFrameSpacing", &TAXRulerController::tickFrameSpacing)
            .exposed("rulerMarkerController", &TAXRulerController::rulerMarkerController)
            .dispatched("setInteractiveCanvasController:", &TAXRulerController::setCanvasController);
        // Comes after the definitions above, because these categories are meant for the classes
        // just registered under those names.
        RVAccessibilityInstallSafeCategories({"RVKRulerUnitsAccessibility", "RVWPRulerControllerAccessibility",
                                              "RVWPRulerMarkerControllerAccessibility", "RVWPRulerMarkerAccessibility"});
        return true;
    }();
    (void)once;
}

// Every test gets a new ruler with its own marker controller and an empty marker list; only the
// class registration is shared.
class RVWPRulerMarkerAccessibility : public testing::Test {
protected:
    void SetUp() override {
        registerTestClasses();
        // The layer spans 0 to 320, so the column from 20 to 300 lies inside it.
        ruler->markers->parentLayer->setFrame({{0, 0}, {320, 20}});
        // Goes out as a message although setCanvasController is empty, so anything installed on
        // the selector runs before the test body. The cast gives the null argument an object
        // pointer type.
        obSend<void>(ruler.get(), obSel("setInteractiveCanvasController:"), static_cast<OBObject*>(nullptr));
    }
    // Fills in type and value first, then adds the marker by message rather than by touching the
    // array, so code installed on addMarker:animation: sees a finished marker. The caller's
    // reference keeps it alive after a removal.
    Ref<TAXRulerMarker> addMarker(uint32_t type, double model) {
        Ref<TAXRulerMarker> m = make<TAXRulerMarker>();
        m->type = type;
        m->modelValue = model;
        obSend<void>(ruler->markers.get(), obSel("addMarker:animation:"), static_cast<OBObject*>(m.get()), false);
        return m;
    }
    // Collects announcement texts in order, and only those posted while the block runs; other
    // notifications are dropped. The observer writes to a local vector by reference, so it must be
    // removed before the return.
    std::vector<std::string> announced(const std::function<void()>& block) {
        std::vector<std::string> out;
        const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue& argument) {
            if (n == UXAccessibilityAnnouncementNotification) out.push_back(argument.stringValue());
        });
        block();
        UXAccessibility::removeObserver(token);
        return out;
    }
    static std::string text(OBObject* o, const char* selector) { return obSend<std::string>(o, obSel(selector)); }
    Ref<TAXRulerController> ruler = make<TAXRulerController>();
};

}  // namespace

// In the column from 20 to 300, a left tab at 10 is spoken as 20 + 10 = 30 and a right indent at
// 10 as 300 - 10 = 290. Type 9 has no name and reads 0, yet is still an element with the same
// hint.
TEST_F(RVWPRulerMarkerAccessibility, MarkersSpeakTheirKindAndTheirPlaceInRulerUnits) {
    struct Case {
        uint32_t type;
        double model;
        const char* label;
        const char* value;
    } cases[] = {
        {0, 10, "left tab", "30 points"},
        {6, 10, "right indent", "290 points"},
        {9, 10, "", "0 points"},
    };
    for (const Case& c : cases) {
        Ref<TAXRulerMarker> m = addMarker(c.type, c.model);
        EXPECT_TRUE(UXAccessibility::isElement(m.get()));
        EXPECT_EQ(UXAccessibility::label(m.get()), c.label) << c.type;
        EXPECT_EQ(UXAccessibility::value(m.get()), c.value) << c.type;
        EXPECT_EQ(UXAccessibility::hint(m.get()), "Swipe up or down to move the marker.");
    }
    // The loop adds all its markers to one ruler, so the nameless type is counted too.
    EXPECT_EQ(obSend<OBArray>(ruler.get(), obSel("rvaxMarkerLayers")).size(), 3u);
}

TEST_F(RVWPRulerMarkerAccessibility, AdjustingMovesTheMarkerByTicksThroughTheEnginesDragAndAnnouncesEachValueOnce) {
    Ref<TAXRulerMarker> tab = addMarker(0, 10);
    std::vector<std::string> heard = announced([&] {
        // Two ticks of 8 make an offset of 16, so the model value goes from 10 to 26 and the
        // spoken one to 20 + 26 = 46.
        obSend<void>(ruler->markers.get(), obSel("rvaxAdjustValueOfMarker:byNumberOfTicks:"), static_cast<OBObject*>(tab.get()), int64_t(2));
    });
    EXPECT_DOUBLE_EQ(tab->modelValue, 26) << "two ticks of 8 points";
    EXPECT_EQ(heard, std::vector<std::string>{"46 points"}) << "the update and the end reach the same value: once";
    // The adjustment has to let go of the marker when it ends, or a later move would still act on
    // it.
    EXPECT_EQ(ruler->markers->dragging.get(), nullptr);

    heard = announced([&] {
        // A hundred ticks back ask for -800 from 26; the clamp stops at 0, which is the column's
        // left edge, spoken as 20.
        obSend<void>(ruler->markers.get(), obSel("rvaxAdjustValueOfMarker:byNumberOfTicks:"), static_cast<OBObject*>(tab.get()), int64_t(-100));
    });
    EXPECT_DOUBLE_EQ(tab->modelValue, 0) << "the engine's limits hold";
    EXPECT_EQ(heard, std::vector<std::string>{"20 points"});
}

TEST_F(RVWPRulerMarkerAccessibility, DraggingThroughPositionsOfOneValueAnnouncesItOnce) {
    Ref<TAXRulerMarker> indent = addMarker(5, 40);
    // Sets up the drag by hand, without beginDraggingMarker, so start must be given the marker's
    // value here as well.
    ruler->markers->dragging = indent;
    ruler->markers->start = 40;
    std::vector<std::string> heard = announced([&] {
        // Each offset counts from 40. The first three round to 40 and the last three to 41, which
        // the left edge at 20 turns into 60 and 61. Six moves thus give two announcements.
        for (double x : {0.1, 0.2, 0.3, 0.8, 1.1, 1.2})
            obSend<void>(ruler->markers.get(), obSel("p_moveDragWithOffset:rulerPoint:forceUpdate:"), GFPoint{x, 0}, GFPoint{0, 0}, false);
    });
    EXPECT_EQ(heard, (std::vector<std::string>{"60 points", "61 points"}));
    ruler->markers->dragging = nullptr;
}

TEST_F(RVWPRulerMarkerAccessibility, RemovedMarkersAndGoneControllersAnswerNothing) {
    Ref<TAXRulerMarker> tab = addMarker(0, 10);
    obSend<void>(ruler->markers.get(), obSel("removeMarker:animation:"), static_cast<OBObject*>(tab.get()), false);
    // The marker itself is still alive through tab; what must be gone is its way back to the
    // controller.
    EXPECT_EQ(obSend<Ref<OBObject>>(tab.get(), obSel("rvaxParentRulerMarkerController")).get(), nullptr);
    EXPECT_EQ(UXAccessibility::value(tab.get()), "0 ") << "no controller: no place and no units";
    Ref<TAXRulerMarker> kept = addMarker(0, 10);
    // Lets go of the fixture's ruler while kept stays alive. A marker's name depends on its type
    // alone, so it must still be spoken.
    ruler = nullptr;
    EXPECT_EQ(UXAccessibility::label(kept.get()), "left tab");
}
