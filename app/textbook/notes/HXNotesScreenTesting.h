/*
 * Turns the current device into a tablet for the life of each test and puts the saved model back
 * afterwards. A test calls open() first: it makes the window, installs the screen, gives it the
 * first navigation unit and reports its appearance by hand. The other helpers need that window,
 * which is null until then. After a change, settle() waits for the note drawings and layout()
 * places the views again.
 */
#pragma once
// Test support: the notes screen on a tablet, full window over a book of
// chapters of two lessons, its notes drawn before a test looks.

#include "HXNotesDetailTableViewController.h"
#include "HXNotesSidebarViewController.h"
#include "HXNotesTesting.h"
#include "HXNotesViewAnnotationRenderer.h"
#include "HXNotesViewControllerPad.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace hxnotestest {

class NotesScreenTest : public UXToolkitTest {
protected:
    // A tablet: its width decides the size classes, its height stays regular.
    explicit NotesScreenTest(int chapters) : book(2, nullptr, chapters) {
        PSDeviceModel tablet = saved;
        tablet.idiom = PSDeviceIdiomPad;
        tablet.screenWidth = 768;
        tablet.screenHeight = 1024;
        PSDevice::currentDevice()->setModel(tablet);
    }
    ~NotesScreenTest() override { PSDevice::currentDevice()->setModel(saved); }

    void open(GFSize size) {
        for (auto& w : UXWindow::windows()) w->setHidden(true);
        window = makeVisibleWindow(size);
        screen->setBookViewController(bookView.get());
        screen->view()->setFrame({{0, 0}, size});
        window->setRootViewController(screen.get());
        layout();
        screen->updateWithNavigationUnit(book.root->navigationModel()->firstNavigationUnit().get());
        screen->viewWillAppear(false);
        settle();
    }
    void layout() {
        // From the outside in: the table can only lay out its rows once the views around it have
        // their sizes.
        window->layoutIfNeeded();
        screen->view()->layoutIfNeeded();
        sidebar()->tableView()->layoutIfNeeded();
    }
    void settle() {
        // A failed ASSERT leaves only this function, so after a timeout the calling test still
        // goes on, without the second layout.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return screen->notesDetailViewController()->annotationRenderer()->doneRendering(); }));
        layout();
    }
    HXNotesSidebarViewController* sidebar() { return screen->notesSidebarViewController(); }

    // Members are built in this order: the model is saved before the constructor's body replaces
    // it, and bookView reads book.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    Book book;
    Ref<TBookView> bookView = TBookView::make(book.root.get());
    Ref<HXNotesViewControllerPad> screen = HXNotesViewControllerPad::make();
    Ref<UXWindow> window;
};

}  // namespace hxnotestest
