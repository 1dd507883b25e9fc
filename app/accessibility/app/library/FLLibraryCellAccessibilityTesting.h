/*
 * Gives the tests of the library cells one set of installed categories, short ways to ask a cell
 * what it tells the screen reader, and a fixture that shows a library as a grid. A test fills the
 * source with setBooks, which waits for the reload, then calls show to put the shelf in a window.
 * The cell lookups read that shelf, so they need show first. The label, value, hint, traits and
 * actions helpers send selectors through the runtime, so what comes back is the answer of the
 * installed categories.
 */
#pragma once
// Test support for the library cells' categories: every library category installed once per
// process over its real class, the announcements posted meanwhile, and the bookshelf grid of a
// real library laid out headless.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/library/FLLibraryAccessibilityTesting.h"
#include "app/accessibility/app/library/FLLibraryCellCategories.h"
// The categories' targets, so that each one installs over its real class.
#include "app/library/booksviews/FLLibraryAudiobookControl.h"
#include "app/library/booksviews/FLLibraryRadialProgressView.h"
#include "app/library/booksviews/FLLibraryTableViewCell.h"
#include "platform/ui/UXTableView.h"
#include "app/library/bookshelf/FLBookshelfCell.h"
#include "app/library/bookshelf/FLBookshelfCellSeries.h"
#include "app/library/bookshelf/FLBookshelfHostTesting.h"
#include "app/library/bookshelf/FLBookshelfTesting.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/booksviews/FLBookshelfDownloadStatuses.h"
#include "app/library/gridview/VXGridView.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityCustomAction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The cells' categories and the library screens', so every test of the process sees the same set
// whatever runs first.
inline void flaxInstallLibraryCellCategories() {
    // The initialiser runs on the first call only, so every later fixture of the process passes
    // straight through and the install loop is not run again.
    static const bool installed = [] {
        flaxInstallLibraryCategories();
        // The class itself is thrown away; what counts is that obClassOf is evaluated for each
        // target before the loop below installs the categories by name.
        for (const OBClass* target : {obClassOf<FLBookshelfCell>(), obClassOf<FLBookshelfCellSeries>(), obClassOf<FLLibraryTableViewCell>(),
                                      obClassOf<FLLibraryAudiobookControl>(), obClassOf<FLLibraryRadialProgressView>()})
            (void)target;
        for (std::string_view name : FLLibraryCellAccessibilityCategoryNames) VXAccessibilityInstallSafeCategory(name);
        return true;
    }();
    (void)installed;
}

// The texts announced while the recorder lived.
inline std::vector<std::string> flaxAnnounced(const FLAXNotificationRecorder& recorder) {
    // Keeps the order in which the texts were heard and drops notifications of other numbers, so a
    // test can compare the whole vector and notice a text said twice.
    std::vector<std::string> said;
    for (const auto& [number, argument] : recorder.heard)
        if (number == UXAccessibilityAnnouncementNotification) said.push_back(argument.stringValue());
    return said;
}

// A null object gives an empty text here, and 0 traits or no actions below, instead of a send to
// null. A test that expects an empty answer must therefore assert first that it has found its
// cell.
inline std::string flaxCellLabel(OBObject* o) { return o ? obSend<std::string>(o, obSel("accessibilityLabel")) : std::string(); }
inline std::string flaxCellValue(OBObject* o) { return o ? obSend<std::string>(o, obSel("accessibilityValue")) : std::string(); }
inline std::string flaxCellHint(OBObject* o) { return o ? obSend<std::string>(o, obSel("accessibilityHint")) : std::string(); }
inline uint64_t flaxCellTraits(OBObject* o) { return o ? obSend<uint64_t>(o, obSel("accessibilityTraits")) : 0; }
inline std::vector<Ref<OBObject>> flaxCellActions(OBObject* o) {
    return o ? obSend<std::vector<Ref<OBObject>>>(o, obSel("accessibilityCustomActions")) : std::vector<Ref<OBObject>>{};
}

// The cell offers exactly one custom action, "Toggle playback", and performing it toggles once more.
inline void flaxExpectOneToggleAction(OBObject* cell, const int& toggles) {
    std::vector<Ref<OBObject>> actions = flaxCellActions(cell);
    // A failed ASSERT leaves this helper but not the test that called it. It has to come before
    // actions[0] is read, which an empty vector does not have.
    ASSERT_EQ(actions.size(), 1u);
    auto* toggle = dynamic_cast<UXAccessibilityCustomAction*>(actions[0].get());
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->name(), "Toggle playback");
    // The parameter refers to the live counter, so its value is copied before the action runs:
    // with 3 toggles so far, performing must leave 4.
    const int before = toggles;
    EXPECT_TRUE(toggle->perform());
    EXPECT_EQ(toggles, before + 1);
}

// A real library whose one source the test fills, shown as the bookshelf grid in a window.
class FLAXBookshelfFixture : public UXToolkitTest {
protected:
    void SetUp() override {
        flaxInstallLibraryCellCategories();
        bundle = std::make_unique<bookshelftest::TResourcesBundle>(root.path() + "/Shelf.bundle");
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        library->cleanupDefaultCollections();
        source = fltest::TSource::make("shelf", 300);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        FLLibrary::setDefaultLibrary(library.get());
        host = bookshelftest::THost::make();
    }
    void TearDown() override {
        // Released by hand while the library is still the default and the bundle still exists;
        // left alone, both members would live until the fixture is destroyed, after this method
        // has ended.
        shelf = nullptr;
        window = nullptr;
        // The default was set from a plain pointer, so it is cleared while the fixture's own
        // reference still keeps the library alive.
        FLLibrary::setDefaultLibrary(nullptr);
        bundle.reset();
        UXToolkitTest::TearDown();
    }
    void setBooks(std::vector<Ref<fltest::TRecord>> records) {
        {
            // The new records replace the earlier set whole, so a later call must name again the
            // books that stay. The inner scope ends the lock before the reload starts, so that a
            // reader taking the same mutex is not held up by this thread.
            std::lock_guard<std::mutex> hold(source->mutex);
            source->records = std::move(records);
        }
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        // Both must hold, the completion having run and the library having nothing left to
        // process. When the limit of 30 passes first, the assertion fails and settle is skipped.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
        settle();
    }
    void show() {
        shelf = FLLibraryBookshelfViewController::makeWithCollectionID_library(std::string(kFLCollectionDefaultAll), library.get());
        ASSERT_TRUE(shelf);
        shelf->setDelegate(host.get());
        window = UXWindow::make(UXScreen::mainScreen()->bounds());
        window->setRootViewController(shelf.get());
        window->makeKeyAndVisible();
        settle();
    }
    void settle() {
        // Work already queued runs first, the layout then places what it brought, and the second
        // run takes what the layout queued. Before show there is no window and the method only
        // pumps, so setBooks may come first.
        OBTestPump::runFor(0.05);
        if (window) window->layoutIfNeeded();
        OBTestPump::runFor(0.05);
    }
    // A download of the book at a fraction, as the store reports it (state 2 runs, 6 is paused).
    static Ref<FLLibraryDownloadStatus> download(const std::string& assetID, double progress, int64_t state = 2) {
        Ref<FLLibraryDownloadStatus> status =
            FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(assetID, state, progress, 0, 0, 0);
        // The store is asked for its status after taking this one, so a test that changes the
        // result changes the object the store holds, whether or not it is the one made here.
        FLBookshelfDownloadStatuses::shared()->take(status.get());
        return FLBookshelfDownloadStatuses::shared()->statusForAssetID(assetID);
    }
    FLBookshelfCell* cellAt(int64_t i) { return dynamic_cast<FLBookshelfCell*>(shelf->gridView()->visibleCellForIndex(i)); }
    FLBookshelfCell* cellOf(const std::string& assetID) {
        // Looks only at visible cells: a book scrolled out of view gives null just as an absent
        // one does.
        for (int64_t i = 0; i < shelf->gridView()->numberOfItems(); ++i)
            if (FLBookshelfCell* c = cellAt(i); c && c->identifier() == assetID) return c;
        return nullptr;
    }

    std::unique_ptr<bookshelftest::TResourcesBundle> bundle;
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;
    Ref<bookshelftest::THost> host;
    // Null until show has run; cellAt and cellOf use it without a check.
    Ref<FLLibraryBookshelfViewController> shelf;
    Ref<UXWindow> window;
};
