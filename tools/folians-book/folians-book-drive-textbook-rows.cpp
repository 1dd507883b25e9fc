/*
 * Gathers the rows of the presented view, picks the first one showing exactly the wanted text and
 * taps its middle through the window's touch driver. Texts passed over on the way are collected,
 * so that a failed search can say what was there instead.
 */
#include "tools/folians-book/folians-book-drive-textbook-rows.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <vector>

namespace {

bool fail(std::string* problem, std::string text) {
    *problem = std::move(text);
    return false;
}

// The rows a popover shows: its lists' visible cells, and the buttons of a menu made of buttons.
void collectRows(UXView* view, std::vector<UXView*>& rows) {
    // The walk stops at a table's cells, so a button inside a cell is never a row of its own.
    // Cells scrolled out of sight are not among the visible ones and cannot be found.
    if (auto* table = dynamic_cast<UXTableView*>(view)) {
        for (const Ref<UXTableViewCell>& cell : table->visibleCells()) rows.push_back(cell.get());
        return;
    }
    // A hidden or untitled button is not a row, but its subviews are still searched.
    if (auto* button = dynamic_cast<UXButton*>(view); button && !button->isHidden() && !button->currentTitle().empty()) {
        rows.push_back(button);
        return;
    }
    for (const Ref<UXView>& child : view->subviews()) collectRows(child.get(), rows);
}

// Whether a label under `view` shows `text`; every shown text is added to `seen`.
bool showsText(UXView* view, const std::string& text, std::string& seen) {
    // The match is on the whole text, case included. A match returns at once, so the list of seen
    // texts is complete only when no row matched.
    std::string shown;
    if (auto* label = dynamic_cast<UXLabel*>(view); label && !label->isHidden()) shown = label->text();
    if (auto* button = dynamic_cast<UXButton*>(view)) shown = button->currentTitle();
    if (!shown.empty()) {
        if (shown == text) return true;
        seen += (seen.empty() ? "\"" : ", \"") + shown + "\"";
        if (dynamic_cast<UXButton*>(view)) return false;  // its title label shows the same
    }
    for (const Ref<UXView>& child : view->subviews())
        if (showsText(child.get(), text, seen)) return true;
    return false;
}

}  // namespace

bool foliansBookTextbookTapRow(UXViewController* presented, UXWindow* window, const std::string& text, std::string* problem) {
    if (!presented || !presented->isViewLoaded()) return fail(problem, "row needs an open popover with a list");
    // Pending layout is finished first, so that the visible cells and their positions are current
    // when they are read.
    window->layoutIfNeeded();
    std::vector<UXView*> rows;
    collectRows(presented->view(), rows);
    std::string seen;
    for (UXView* row : rows) {
        if (!showsText(row, text, seen)) continue;
        const GFRect shown = row->convertRect_toView(row->bounds(), window);
        const GFPoint middle{shown.origin.x + shown.size.width / 2, shown.origin.y + shown.size.height / 2};
        // The touch has to land on the row or on something inside it; any other view there means
        // the row is covered. That ends the step, even if a later row shows the same text.
        UXView* above = window->hitTest_withEvent(middle, nullptr);
        if (!above || (above != row && !above->isDescendantOfView(row)))
            return fail(problem, "the row \"" + text + "\" is covered by " + (above ? obClassNameOf(above) : "nothing"));
        UXTouchDriver::driverForWindow(window)->tap(middle);
        return true;
    }
    return fail(problem, "no row shows \"" + text + "\"; the rows show " + (seen.empty() ? "nothing" : seen));
}
