/*
 * Supplies the questions and notices a table sends about its rows, headers, selection and editing,
 * each with a default body. The defaults describe a plain table: 44-point rows, no header or
 * footer room, selection accepted as proposed, rows deletable, and moves ending where they were
 * dropped. Questions come before an action and can change or refuse it; the did- messages return
 * nothing and report what has happened.
 */
#pragma once
// What a table tells and asks its delegate, on top of the scroll view's
// messages. Every message is optional.

#include "platform/core/OBObject.h"
#include "platform/ui/UXScrollViewDelegate.h"
#include "platform/ui/UXTableViewDataSource.h"

#include <string>

// Names are enough here, as the signatures pass only pointers and references. A delegate that
// reads a path or configures a cell has to include the header of that class itself.
class OBIndexPath;
class UXTableView;
class UXTableViewCell;
class UXView;

// One object hears both the scrolling and the table messages, because this type extends the scroll
// view's delegate. Overriding a method is not enough for a table to use it: the class must also
// expose it to the runtime under the selector quoted above the method. A class that overrides the
// row height but leaves that selector out still gets the table's own height.
class UXTableViewDelegate : public UXScrollViewDelegate {
public:
    // "tableView:heightForRowAtIndexPath:"
    virtual GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath*) { return 44; }
    // "tableView:estimatedHeightForRowAtIndexPath:"
    virtual GFFloat tableView_estimatedHeightForRowAtIndexPath(UXTableView*, OBIndexPath*) { return 44; }
    // "tableView:heightForHeaderInSection:"
    virtual GFFloat tableView_heightForHeaderInSection(UXTableView*, int64_t) { return 0; }
    // "tableView:heightForFooterInSection:"
    virtual GFFloat tableView_heightForFooterInSection(UXTableView*, int64_t) { return 0; }
    // "tableView:viewForHeaderInSection:"
    virtual Ref<UXView> tableView_viewForHeaderInSection(UXTableView*, int64_t) { return nullptr; }
    // "tableView:viewForFooterInSection:"
    virtual Ref<UXView> tableView_viewForFooterInSection(UXTableView*, int64_t) { return nullptr; }
    // "tableView:willDisplayCell:forRowAtIndexPath:"
    virtual void tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell*, OBIndexPath*) {}
    // "tableView:didEndDisplayingCell:forRowAtIndexPath:"
    virtual void tableView_didEndDisplayingCell_forRowAtIndexPath(UXTableView*, UXTableViewCell*, OBIndexPath*) {}
    // "tableView:shouldHighlightRowAtIndexPath:"
    virtual bool tableView_shouldHighlightRowAtIndexPath(UXTableView*, OBIndexPath*) { return true; }
    // "tableView:didHighlightRowAtIndexPath:" — a finger came down on the row
    virtual void tableView_didHighlightRowAtIndexPath(UXTableView*, OBIndexPath*) {}
    // "tableView:didUnhighlightRowAtIndexPath:" — the finger lifted or the touch was cancelled
    virtual void tableView_didUnhighlightRowAtIndexPath(UXTableView*, OBIndexPath*) {}
    // "tableView:willSelectRowAtIndexPath:" — another row, or null for none
    virtual Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* p) { return Ref<OBIndexPath>(p); }
    // "tableView:didSelectRowAtIndexPath:"
    virtual void tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath*) {}
    // "tableView:willDeselectRowAtIndexPath:"
    virtual Ref<OBIndexPath> tableView_willDeselectRowAtIndexPath(UXTableView*, OBIndexPath* p) { return Ref<OBIndexPath>(p); }
    // "tableView:didDeselectRowAtIndexPath:"
    virtual void tableView_didDeselectRowAtIndexPath(UXTableView*, OBIndexPath*) {}
    // "tableView:editingStyleForRowAtIndexPath:"
    virtual UXTableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(UXTableView*, OBIndexPath*) {
        // In an editing table a row therefore gets the delete control unless the delegate answers
        // otherwise. The style itself is declared with the data source, which receives it back
        // when the edit is committed.
        return UXTableViewCellEditingStyleDelete;
    }
    // "tableView:titleForDeleteConfirmationButtonForRowAtIndexPath:"
    virtual std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(UXTableView*, OBIndexPath*) {
        // A fixed English word, so a delegate that wants another language or verb has to answer
        // this message.
        return "Delete";
    }
    // "tableView:shouldIndentWhileEditingRowAtIndexPath:"
    virtual bool tableView_shouldIndentWhileEditingRowAtIndexPath(UXTableView*, OBIndexPath*) { return true; }
    // "tableView:willBeginEditingRowAtIndexPath:"
    virtual void tableView_willBeginEditingRowAtIndexPath(UXTableView*, OBIndexPath*) {}
    // "tableView:didEndEditingRowAtIndexPath:"
    virtual void tableView_didEndEditingRowAtIndexPath(UXTableView*, OBIndexPath*) {}
    // "tableView:targetIndexPathForMoveFromRowAtIndexPath:toProposedIndexPath:"
    virtual Ref<OBIndexPath> tableView_targetIndexPathForMoveFromRowAtIndexPath_toProposedIndexPath(UXTableView*, OBIndexPath*,
                                                                                                   OBIndexPath* proposed) {
        // Handing the proposal back lets the row land where it was dragged; another path sends it
        // elsewhere. The raw pointer is wrapped so that the caller gets a reference of its own.
        return Ref<OBIndexPath>(proposed);
    }
    // "tableView:accessoryButtonTappedForRowWithIndexPath:"
    virtual void tableView_accessoryButtonTappedForRowWithIndexPath(UXTableView*, OBIndexPath*) {}
};
