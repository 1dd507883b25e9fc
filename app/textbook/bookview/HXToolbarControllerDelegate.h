#pragma once
// What the book's toolbar controller asks of its owner: whether the bar may
// hide itself and show the chapter title, and the steps of each show or hide.
// Every operation is optional; one not answered reads as NO or nothing.

class HXToolbarControllerDelegate {
public:
    virtual ~HXToolbarControllerDelegate() = default;
    virtual bool shouldAutohideToolbar() { return false; }                    // "shouldAutohideToolbar"
    virtual bool shouldShowChapterTitle() { return false; }                   // "shouldShowChapterTitle"
    virtual void willSetToolbarHidden_animated(bool, bool) {}                 // "willSetToolbarHidden:animated:"
    virtual void settingToolbarHidden_animated(bool, bool) {}                 // "settingToolbarHidden:animated:"
    virtual void didSetToolbarHidden_animated(bool, bool) {}                  // "didSetToolbarHidden:animated:"
};
