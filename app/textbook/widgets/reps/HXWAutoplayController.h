#pragma once
// Starts the widgets marked to play by themselves once the reader settles on a
// page, and stops them when the reader moves on: one per document view, fed by
// the vantage notifications of its own canvas (others, and those without a
// usable document navigator, are ignored). A start waits stopScrollingDelay
// after the last qualifying did-change, so a burst starts once; any later start
// request or stopping will-change cancels it. Reps are held weakly: one torn
// down meanwhile is skipped. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class HXWWeakRef;
class OBNotification;
class OBRegistry;
class RVDInteractiveCanvasController;
class RVDRep;

class HXWAutoplayController : public OBObject {
public:
    static constexpr uint64_t kUnknownPageIndex = 9223372036854775807ull;

    static Ref<HXWAutoplayController> make();  // "init": observes both notifications from any object
    ~HXWAutoplayController() override;

    // Stops observing, stops every rep held and empties the set; nothing starts afterwards.
    void teardown();                                                   // "teardown"
    static double stopScrollingDelay() { return 0.1; }                 // "stopScrollingDelay"

    OBObject* p_documentNavigatorFromNotification(OBNotification* notification);  // "p_documentNavigatorFromNotification:"
    void handleNotificationVantageWillChange(OBNotification* notification);       // "handleNotificationVantageWillChange:"
    void handleNotificationVantageDidChange(OBNotification* notification);        // "handleNotificationVantageDidChange:"
    // The notification's page index (relative in its content node) and the canvas's top-level reps;
    // false, and nothing set, without a usable navigator.
    bool p_unpackNotification(OBNotification* notification, uint64_t* outPageIndex, std::vector<Ref<RVDRep>>* outReps);
    bool p_isInTwoPageMode(OBObject*) const { return false; }         // "p_isInTwoPageMode:"
    void p_startAutoplayableDescendantsOfReps(const std::vector<Ref<RVDRep>>& reps);
    void p_recursivelyAddAutoplayableRepsForRep(RVDRep* rep);
    void p_autoplayStart();                                            // "p_autoplayStart"
    void p_autoplayStop(std::vector<Ref<HXWWeakRef>>& reps);

    bool tornDown() const noexcept { return _tornDown; }
    bool inTwoPageMode() const noexcept { return _inTwoPageMode; }
    RVDInteractiveCanvasController* interactiveCanvasController() const noexcept { return _icc.get(); }
    void setInteractiveCanvasController(OBObject* icc);               // "setInteractiveCanvasController:"
    uint64_t currentPageIndex() const noexcept { return _currentPageIndex; }
    const std::string& currentContentNodeGUID() const noexcept { return _currentContentNodeGUID; }
    GFPoint currentContentOffset() const noexcept { return _currentContentOffset; }
    uint64_t generationCount() const noexcept { return _generationCount; }
    // The live reps of the set, in the order found.
    std::vector<Ref<RVDRep>> autoplayableReps() const;

    static void obRegister(OBRegistry&);

private:
    HXWAutoplayController() = default;
    bool ownsNavigator(OBObject* navigator) const;
    GFPoint enclosingScrollOffset() const;
    bool addRep(RVDRep* rep);

    bool _tornDown = false;
    bool _inTwoPageMode = false;
    Ref<RVDInteractiveCanvasController> _icc;
    uint64_t _currentPageIndex = kUnknownPageIndex;
    std::string _currentContentNodeGUID;
    std::vector<Ref<HXWWeakRef>> _autoplayableReps;
    uint64_t _generationCount = 0;
    GFPoint _currentContentOffset{};
};
