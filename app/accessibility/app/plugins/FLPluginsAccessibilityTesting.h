/*
 * Prepares the runtime for tests of the plug-in categories by touching the reader's classes and
 * then installing each listed category by name. Fixtures call it from SetUp, after the base
 * fixture's own. Nothing here takes the categories out again, so they stay in force for later
 * tests in the same process.
 */
#pragma once
// Test support for the reader plug-ins' categories: every one installed once per process over its real class.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityCategories.h"
#include "app/reader/epub/FLHTMLContentViewController.h"
#include "app/reader/pageturning/FLTOCRangeAnnotationTableCell.h"
#include "app/reader/pdf/FLPDFPageView.h"
#include "app/reader/shell/appearance/BEAppearanceViewController.h"
#include "app/reader/shell/book/FLActionController.h"
#include "app/reader/shell/book/FLWebContentPreviewController.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/thumbnails/FLThumbnailBookViewController.h"
#include "platform/core/OBRuntime.h"

inline void flaxInstallPluginsCategories() {
    // A static's initialiser runs once, so later calls do no work.
    static const bool installed = [] {
        // The classes are named before the install because the categories find their targets by
        // name.
        for (const OBClass* target : {obClassOf<FLPDFPageView>(), obClassOf<FLScrubberControl>(), obClassOf<FLThumbnailBookViewController>(),
                                      obClassOf<FLActionController>(), obClassOf<FLWebContentPreviewController>(),
                                      obClassOf<FLHTMLContentViewController>(), obClassOf<FLTOCRangeAnnotationTableCell>(),
                                      obClassOf<BEAppearanceViewController>()})
            (void)target;
        for (std::string_view name : FLPluginsAccessibilityCategoryNames) VXAccessibilityInstallSafeCategory(name);
        return true;
    }();
    (void)installed;
}
