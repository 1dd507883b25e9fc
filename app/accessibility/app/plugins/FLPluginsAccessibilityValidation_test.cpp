// The reader plug-ins' validation rows of these categories pass over the reader's real classes (the book
// record's attributes are the model's, answered by key, and are left to its own tests).
#include "app/accessibility/app/FLAccessibilityValidationLists.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityTesting.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/reader/pdf/FLPDFBookViewController.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "platform/pdf/GFPDFViewDocument.h"

#include <gtest/gtest.h>

#include <algorithm>

// Picks the rows for these categories out of the whole plug-in list by owner name, runs them
// together and reports each failed row separately.
TEST(FLAccessibilityValidationLists, ThePluginCategoriesRowsPassOverTheLinkedReader) {
    // These classes own rows or take part in them but are not touched by the shared install
    // helper, so they are named here.
    for (const OBClass* linked : {obClassOf<FLPDFBookViewController>(), obClassOf<FLScrubberCalloutView>(),
                                  obClassOf<GFPDFViewDocument>()})
        (void)linked;
    const std::string_view owners[] = {
        "BEAppearanceViewController", "FLTOCTableViewCell", "FLTOCAnnotationTableCell", "FLTOCRangeAnnotationTableCell",
        "FLScrubberControl", "FLScrubberCalloutView", "FLThumbnailBookViewController", "FLPreviewController",
        "FLActionController", "FLWebContentPreviewController", "FLHTMLContentViewController", "FLPDFPageView",
        "GFPDFViewDocument"};
    std::vector<RVAccessibilityValidationCheck> ours;
    for (const RVAccessibilityValidationCheck& c : DXAccessibilityReaderPluginValidationChecks())
        if (std::find(std::begin(owners), std::end(owners), c.owner) != std::end(owners)) ours.push_back(c);
    // A filter that matched nothing would leave no rows to fail and the test would pass; the floor
    // of 50 rules that out.
    EXPECT_GE(ours.size(), 50u);
    RVAccessibilityValidationCapture capture;
    // ADD_FAILURE doesn't stop the test, so one run lists every failing row.
    for (const auto* failed : RVAccessibilityRunValidationChecks(ours, false, false))
        ADD_FAILURE() << RVAccessibilityDescribeValidationCheck(*failed);
}
