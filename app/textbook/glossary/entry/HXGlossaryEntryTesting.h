#pragma once
// Test support for the glossary entry canvas: a book with two entries whose bodies come from the test's table,
// the glossary controller over it, and a window to show a screen in.

#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/glossary/layout/HXGlossaryLayoutTesting.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

inline constexpr const char* kHXGlossaryLongDefinition =
    "Water moves across a membrane from the side where it is plentiful to the side where it is scarce, "
    "until both sides hold the same share of it; no energy is spent.";

class HXGlossaryEntryCanvasTest : public UXToolkitTest {
protected:
    HXGlossaryTestBook book;
    HXGlossaryTestReader reader{{{"/osmosis.xhtml", {"Osmosis", kHXGlossaryLongDefinition, "Diffusion", "Page 12", 1}},
                                 {"/cell.xhtml", {"Cell Wall", "A stiff layer.", "", ""}}}};
    Ref<HXModelGlossaryEntry> osmosis = book.add("/osmosis.xhtml", "Osmosis");
    Ref<HXModelGlossaryEntry> cellWall = book.add("/cell.xhtml", "Cell Wall");
    Ref<HXGlossaryController> controller = HXGlossaryController::makeWithModel_documentRoot(book.glossary(), book.root.get());
    Ref<UXWindow> window;

    void showWindow(GFSize size = {320, 480}) { window = makeVisibleWindow(size); }
};
