/*
 * Gives tests of the reader controls a fixture whose set-up installs the categories and which can
 * pick the announcements out of the notifications heard. The installation hangs on a
 * function-local static, so the first test in a process does the work and later ones find it done.
 * Installed categories therefore stay in place from one test to the next.
 */
#pragma once
// Test support for the reader controls' categories: each installed once per
// process over its real class, and what the screen reader heard.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLReaderControlAccessibilityCategories.h"
// The categories' targets, so that each one installs over its real class.
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/bookweb/FLAppearanceFontViewController.h"
#include "app/reader/epub/FLTappyScrollView.h"
#include "app/reader/pageturning/FLSwitcherContent.h"
#include "app/reader/shell/appearance/FLAppearanceViewController.h"
#include "app/reader/shell/appearance/FLAudioController.h"
#include "app/reader/shell/appearance/FLBrightnessController.h"
#include "app/reader/thumbnails/FLSpreadThumbnailDirectoryCell.h"
#include "app/reader/thumbnails/FLThumbnailDirectory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXCalloutBar.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <string>
#include <vector>

inline void flaxInstallReaderControlCategories() {
    static const bool installed = [] {
        // The values are thrown away; calling obClassOf for each target is the point, and it comes
        // before the names are installed over those classes.
        for (const OBClass* target :
             {obClassOf<FLAppearanceViewController>(), obClassOf<FLAppearanceFontViewController>(), obClassOf<FLBrightnessController>(),
              obClassOf<FLAudioController>(), obClassOf<FLThumbnailDirectory>(), obClassOf<FLSpreadThumbnailDirectoryCell>(),
              obClassOf<FLSwitcherContent>(), obClassOf<UXCalloutBar>(), obClassOf<VXToolbar>(), obClassOf<FLTappyScrollView>()})
            (void)target;
        for (std::string_view name : FLReaderControlAccessibilityCategoryNames) VXAccessibilityInstallSafeCategory(name);
        return true;
    }();
    (void)installed;
}

// Base for the control tests; a derived SetUp has to call this one before it relies on a category.
class FLReaderControlAccessibilityTest : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallReaderControlCategories();
    }
    // Keeps the order in which they were heard and skips other kinds of notification; empty when
    // nothing was announced.
    std::vector<std::string> announced() const {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            if (h.number == UXAccessibilityAnnouncementNotification) out.push_back(h.argument.stringValue());
        return out;
    }
};
