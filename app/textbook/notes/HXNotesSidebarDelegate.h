#pragma once
// "HXNotesSidebarDelegate" and "HXNotesSidebarSizingDelegate": what the notes sidebar asks of the notes screen.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class HXNotesSidebarViewController;
class HXNotesViewSectionProvider;
class UXViewController;

class HXNotesSidebarDelegate {
public:
    virtual ~HXNotesSidebarDelegate() = default;
    virtual void sidebarContentViewController_willSelectSectionProvider(HXNotesSidebarViewController*, HXNotesViewSectionProvider*) = 0;
    virtual void sidebarContentViewController_setNavBarVisibleState(HXNotesSidebarViewController*, bool) {}
    virtual bool isCollapsedForSidebarContentViewController(HXNotesSidebarViewController*) = 0;
    // The controller to push (or preview) for a provider, or none.
    virtual Ref<UXViewController> sidebarContentViewController_viewControllerForSectionProvider(HXNotesSidebarViewController*,
                                                                                               HXNotesViewSectionProvider*) = 0;
};

class HXNotesSidebarSizingDelegate {
public:
    virtual ~HXNotesSidebarSizingDelegate() = default;
    virtual GFFloat sidebarCellHeight() = 0;
};
