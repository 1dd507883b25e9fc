#include "tools/folians-book/folians-book-drive-textbook-rows.h"

#include "platform/core/OBRuntime.h"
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

void collectTables(UXView* view, std::vector<UXTableView*>& tables) {
    if (auto* table = dynamic_cast<UXTableView*>(view)) tables.push_back(table);
    for (const Ref<UXView>& child : view->subviews()) collectTables(child.get(), tables);
}

// Whether a label under `view` shows `text`; every shown text is added to `seen`.
bool showsText(UXView* view, const std::string& text, std::string& seen) {
    if (auto* label = dynamic_cast<UXLabel*>(view); label && !label->isHidden() && !label->text().empty()) {
        if (label->text() == text) return true;
        seen += (seen.empty() ? "\"" : ", \"") + label->text() + "\"";
    }
    for (const Ref<UXView>& child : view->subviews())
        if (showsText(child.get(), text, seen)) return true;
    return false;
}

}  // namespace

bool foliansBookTextbookTapRow(UXViewController* presented, UXWindow* window, const std::string& text, std::string* problem) {
    if (!presented || !presented->isViewLoaded()) return fail(problem, "row needs an open popover with a list");
    window->layoutIfNeeded();
    std::vector<UXTableView*> tables;
    collectTables(presented->view(), tables);
    std::string seen;
    for (UXTableView* table : tables)
        for (const Ref<UXTableViewCell>& cell : table->visibleCells()) {
            if (!showsText(cell.get(), text, seen)) continue;
            const GFRect shown = cell->convertRect_toView(cell->bounds(), window);
            const GFPoint middle{shown.origin.x + shown.size.width / 2, shown.origin.y + shown.size.height / 2};
            UXView* above = window->hitTest_withEvent(middle, nullptr);
            if (!above || !above->isDescendantOfView(cell.get()))
                return fail(problem, "the row \"" + text + "\" is covered by " + (above ? obClassNameOf(above) : "nothing"));
            UXTouchDriver::driverForWindow(window)->tap(middle);
            return true;
        }
    return fail(problem, "no row shows \"" + text + "\"; the rows show " + (seen.empty() ? "nothing" : seen));
}
