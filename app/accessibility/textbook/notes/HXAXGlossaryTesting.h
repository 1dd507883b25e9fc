/*
 * Sets up a glossary screen with the screen reader marked as running and records the notifications
 * that a test wants to check. A test calls open() first, since the other helpers read the screen
 * it makes, and then uses settle() or advance() to let layout and timed work happen. Focus moves
 * and layout changes gather in two lists, to be compared with headingRep() or other objects.
 * TearDown takes it all apart and puts the screen reader state back.
 */
#pragma once
// Test support: the textbook's categories installed, the glossary screen of sixteen terms in a tablet window
// with the screen reader on, and the notifications the screen reader is sent.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/textbook/notes/HXAXNotesTesting.h"
#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/entry/HXGlossaryInteractiveCanvasController.h"
#include "app/textbook/glossary/screen/HXGlossaryDefinitionsViewController.h"
#include "app/textbook/glossary/screen/HXGlossaryScreenTesting.h"
#include "app/textbook/glossary/screen/HXGlossaryViewController.h"
#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <vector>

class HXAXGlossaryTest : public HXGlossaryScreenTest {
protected:
    void SetUp() override {
        (void)hxaxNotesLoadSupportForTesting();
        // The state is shared by the whole process, so the old value is kept here and restored in
        // TearDown; otherwise later tests would run with the reader on.
        _reader = UXAccessibilityStatus::isScreenReaderRunning();
        UXAccessibilityStatus::setScreenReaderRunning(true);
        // The observer holds this fixture by pointer and must be removed before the fixture goes.
        // Other kinds of notification are ignored.
        _token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            if (n == UXAccessibilityNotifications(RVAccessibilityMoveToElementNotification)) moves.push_back(argument.object());
            if (n == UXAccessibilityLayoutChangedNotification) layoutChanges.push_back(argument.object());
        });
    }
    void TearDown() override {
        // Removed first, so nothing posted while the screen unloads is recorded. The pump is
        // drained before and after the screen is released, so work still queued runs before the
        // base fixture is torn down.
        UXAccessibility::removeObserver(_token);
        if (screen) screen->unload();
        OBTestPump::drain();
        screen = nullptr;
        OBTestPump::drain();
        UXAccessibilityStatus::setScreenReaderRunning(_reader);
        HXGlossaryScreenTest::TearDown();
    }
    // The screen made as the book makes it; on screen when asked.
    void open(bool onScreen = true) {
        screen = HXGlossaryViewController::newViewController();
        screen->furtherInitWithGlossaryController(controller.get());
        // Off screen there is no window and no settling, so a test can look at the screen before
        // it is shown.
        if (!onScreen) return;
        window = makeVisibleWindow({768, 1024});
        window->setRootViewController(screen.get());
        settle();
    }
    void settle() {
        // Several rounds, because a commit can leave new layout to do. Without a window the rounds
        // just commit.
        for (int i = 0; i < 3; ++i) {
            if (window) window->layoutIfNeeded();
            commit();
        }
    }
    void advance(double seconds) {
        OBTestPump::runFor(seconds);
        commit();
    }
    // Needs open() to have been called, as do current() and pending(), which go through the same
    // screen.
    HXGlossaryDefinitionsViewController* definitions() const { return screen->definitionsViewController(); }
    HXGlossaryEntryViewController* current() const {
        return definitions()->entryViewControllerAtIndex(definitions()->p_currentEntryIndex());
    }
    Ref<OBObject> pending() const { return obSend<Ref<OBObject>>(screen.get(), obSel("_hxaxActiveEntryViewControllerBeingLoaded")); }
    // The rep showing the entry view controller's heading.
    static Ref<OBObject> headingRep(HXGlossaryEntryViewController* page) {
        HXGlossaryEntryInfo* info = page ? page->info() : nullptr;
        Ref<HXWPStorage> header = info ? info->headerInfo() : nullptr;
        std::vector<Ref<RVDRep>> reps = page->interactiveCanvasController()->canvas()->topLevelReps();
        // Visits the whole tree without a limit, so a heading at any depth is found.
        while (!reps.empty()) {
            Ref<RVDRep> rep = reps.back();
            reps.pop_back();
            auto* text = dynamic_cast<RVWPRep*>(rep.get());
            // Both pointers are brought to the same base type before they are compared, so this
            // tests for the same object and not for equal text.
            if (text && header && static_cast<OBObject*>(text->storage()) == static_cast<OBObject*>(header.get())) return rep;
            for (const Ref<RVDRep>& child : rep->childReps()) reps.push_back(child);
        }
        return nullptr;
    }

    // A member with an initialiser, so the tablet model is in force before SetUp runs and until
    // the fixture is destroyed.
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    Ref<HXGlossaryViewController> screen;
    // In the order of posting, with strong references: an object stays alive while it is listed
    // here, which matters to a test about lifetimes.
    std::vector<Ref<OBObject>> moves, layoutChanges;

private:
    bool _reader = false;
    int _token = 0;
};
