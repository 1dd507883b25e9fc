#pragma once
// The textbook canvas's editor: it selects no drawables and takes no typing, but
// turns keyboard commands into page, section and history moves of the document
// navigator, each made only when the navigator says it can be.

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/app/RVDCanvasEditor.h"

#include <cstdint>
#include <string>

class OBRegistry;

// The navigator's values.
enum HXBookDirection : int64_t { HXBookDirectionForward = 1, HXBookDirectionBackward = 2 };
enum HXBookGranularity : int64_t {
    HXBookGranularityReserved = 0,
    HXBookGranularityPage = 1,
    HXBookGranularityScreen = 1,  // a screenful of pages: the page keys' step
    HXBookGranularitySectionBoundary = 2,
    HXBookGranularitySectionEdge = 2,
    HXBookGranularityNeighbouringSection = 3,
    HXBookGranularitySection = 3,
    HXBookGranularityBook = 4,
};

class HXCanvasEditor : public RVDCanvasEditor {
public:
    static Ref<HXCanvasEditor> makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc);
    // "initWithInteractiveCanvasController:", as the canvases send it when they make one by name.
    void initWithInteractiveCanvasController(OBObject* icc);

    std::vector<Ref<RVDInfo>> drawables() const { return {}; }  // "drawables"

    // Forward or back one page.
    void pageDown(OBObject* sender);
    void pageUp(OBObject* sender);
    void moveForward(OBObject* sender);
    void moveBackward(OBObject* sender);
    void moveRight(OBObject* sender);
    void moveLeft(OBObject* sender);
    void moveDown(OBObject* sender);
    void moveUp(OBObject* sender);
    void scrollPageDown(OBObject* sender);
    void scrollPageUp(OBObject* sender);
    // To the current section's beginning or end.
    void scrollToBeginningOfDocument(OBObject* sender);
    void scrollToEndOfDocument(OBObject* sender);
    // To the next or previous section.
    void moveRightAndModifySelection(OBObject* sender);
    void moveLeftAndModifySelection(OBObject* sender);
    // Forward or back in the reading history.
    void moveToRightEndOfLine(OBObject* sender);
    void moveToLeftEndOfLine(OBObject* sender);
    // A single space turns the page; any other text does nothing.
    void insertText_replacementRange(const std::string& text, OBRange range);
    // Key presses are not traced here.
    void p_logKeyPressToMessageTracer(OBObject*) {}

    static void obRegister(OBRegistry&);

protected:
    HXCanvasEditor() = default;
    bool impl_canPerformEditorAction(OBSel action, OBObject* sender);
    bool impl_wantsKeyboard() { return false; }

private:
    OBObject* documentNavigator() const;
    void navigateByBook(HXBookDirection direction, HXBookGranularity granularity);
    void navigateByHistory(HXBookDirection direction);
};
