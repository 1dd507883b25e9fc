/*
 * Lets a content controller report to the reader and ask things of it: load results, clicks left
 * unhandled, navigation, annotation notes and menus, lookup, search and read-aloud state. Most
 * messages carry the sending controller first, so one delegate can serve several pages at once.
 * Each method pairs with the selector quoted above it, and an implementor registers under that
 * same string, so the two have to change together.
 */
#pragma once
// The reader as its content controllers see it. `contentViewReady:` is
// required; everything else is sent only when the delegate answers it.

#include "platform/draw/geometry/GFGeometry.h"
#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class DXAnnotation;
class FLContentViewController;
class FLLocation;
class OBError;
class OBURL;
class UXAlertController;
class UXView;
class UXViewController;

// Optional messages have bodies that do nothing, so an implementor overrides just what it handles.
// An override of the share message also takes on calling the completion, because the default body
// ignores it.
class FLContentViewControllerDelegate {
public:
    // Virtual, so that deleting through this interface still runs the implementor's own
    // destructor.
    virtual ~FLContentViewControllerDelegate() = default;
    // "contentViewReady:"
    virtual void contentViewReady(FLContentViewController* controller) = 0;
    // "contentViewControllerDidFinishLayout:"
    virtual void contentViewControllerDidFinishLayout(FLContentViewController*) {}
    // "contentViewControllerAdornmentsDidChange:"
    virtual void contentViewControllerAdornmentsDidChange(FLContentViewController*) {}
    // "contentView:unhandledClickAtPoint:" (a point in the controller's root view)
    virtual void contentView_unhandledClickAtPoint(FLContentViewController*, GFPoint) {}

    // Sent by content controllers and answered by the reader.
    // "contentViewFailedToLoad:error:"
    virtual void contentViewFailedToLoad_error(FLContentViewController*, OBError*) {}
    // "contentViewController:goToLocation:"
    virtual void contentViewController_goToLocation(FLContentViewController*, FLLocation*) {}
    // "contentViewController:goToURL:"
    virtual void contentViewController_goToURL(FLContentViewController*, OBURL*) {}
    // "contentViewController:previewViewControllerForURL:" → a preview, or none
    virtual Ref<UXViewController> contentViewController_previewViewControllerForURL(FLContentViewController*, OBURL*) {
        // Null means there is no preview for the URL, so callers test the result before using it.
        return nullptr;
    }
    // "contentViewController:showNoteForAnnotation:"
    virtual void contentViewController_showNoteForAnnotation(FLContentViewController*, DXAnnotation*) {}
    // "contentViewController:showHighlightingMenuForAnnotation:"
    virtual void contentViewController_showHighlightingMenuForAnnotation(FLContentViewController*, DXAnnotation*) {}
    // "contentViewController:shareAnnotation:completion:"
    virtual void contentViewController_shareAnnotation_completion(FLContentViewController*, DXAnnotation*,
                                                                 std::function<void(bool)>) {}
    // "contentViewController:showAlertController:fromRect:animated:"
    virtual void contentViewController_showAlertController_fromRect_animated(FLContentViewController*,
                                                                            UXAlertController*, GFRect, bool) {}
    // "contentView:didSelectMediaOverlayElement:"
    virtual void contentView_didSelectMediaOverlayElement(FLContentViewController*, OBObject*) {}
    // "showFootnoteInContentViewController:title:andElement:fromView:withUserStylesheet:"
    virtual void showFootnoteInContentViewController_title_andElement_fromView_withUserStylesheet(
        FLContentViewController*, const std::string&, OBObject*, UXView*, const std::string&) {}
    // "showLookupForString:fromView:"
    virtual void showLookupForString_fromView(const std::string&, UXView*) {}
    // "searchForString:"
    virtual void searchForString(const std::string&) {}
    // "readAloudState", "setReadAloudState:", "setTurnState:"
    virtual int64_t readAloudState() { return -1; }
    // The default drops the value: on a delegate that overrides neither method, readAloudState()
    // still answers -1 after a set.
    virtual void setReadAloudState(int64_t) {}
    virtual void setTurnState(int64_t) {}
};
