#pragma once
// What a screen of the open book may ask of the owner of the book's toolbar.
// All optional: an operation not answered does nothing or reads as NO.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>

class HXToolbarDelegate {
public:
    virtual ~HXToolbarDelegate() = default;
    virtual void setCenterTitle(const std::string&) {}                    // "setCenterTitle:"
    virtual void showToolbarAnimated(bool) {}                             // "showToolbarAnimated:"
    virtual void hideToolbarAnimated(bool) {}                             // "hideToolbarAnimated:"
    virtual bool isToolbarHidden() { return false; }                      // "isToolbarHidden"
    virtual void userWillInteractInToolbar() {}                           // "userWillInteractInToolbar"
    virtual void userDidInteractInToolbar() {}                            // "userDidInteractInToolbar"
    virtual void currentPageIsBookmarked(bool) {}                         // "currentPageIsBookmarked:"
    virtual void updateBookmarkButton() {}                                // "updateBookmarkButton"
    virtual void showSearchPopoverWithText(const std::string&) {}         // "showSearchPopoverWithText:"
    virtual GFFloat toolbarHeight() { return 0; }                         // "toolbarHeight"
    virtual void statusBarVisiblityWillChangeTo(bool) {}                  // "statusBarVisiblityWillChangeTo:"
    virtual bool useWhiteTheme() { return false; }                        // "useWhiteTheme"
    virtual Ref<OBObject> theme() { return nullptr; }                     // "theme"
    virtual void textForPagesLeftInChapterDidChangeTo(const std::string&) {}  // "textForPagesLeftInChapterDidChangeTo:"
};
