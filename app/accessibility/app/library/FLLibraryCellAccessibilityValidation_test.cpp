// What the cells' categories rely on passes over the real library classes: every row of the app's list
// about the cover and series cells, the list row, the play control, the download button, the grid and
// the progress and audiobook statuses.
#include "app/accessibility/app/FLAccessibilityValidationLists.h"
#include "app/accessibility/app/library/FLLibraryCellAccessibilityTesting.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "app/library/booksviews/FLLibraryTableViewCellSeries.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(FLLibraryCellAccessibilityValidation, TheCellRowsPassOverTheRealClasses) {
    flaxInstallLibraryCellCategories();
    for (const OBClass* cls : {obClassOf<FLLibraryAsset>(), obClassOf<FLLibraryBooksListViewController>(),
                               obClassOf<FLLibraryTableViewCellSeries>(), obClassOf<FLLibraryDownloadStatus>()})
        (void)cls;
    static const std::set<std::string, std::less<>> owners{
        "FLBookshelfCell", "FLBookshelfCellSeries", "FLLibraryTableViewCell", "FLLibraryAudiobookControl",
        "FLLibraryRadialProgressView", "VXGridView", "VXGridViewCell", "FLLibraryProgressStatus", "DXAssetAudiobookStatus",
        "UXTableView", "UXTableViewCell"};
    static const std::set<std::string, std::less<>> assetMembers{"isCloud", "isLocal", "isSeriesContainer", "isSeriesItem"};
    std::vector<RVAccessibilityValidationCheck> cells;
    for (const auto& c : FLAccessibilityAppValidationChecks())
        if (owners.count(c.owner) || (c.owner == "FLLibraryAsset" && assetMembers.count(c.member)) ||
            (c.owner == "FLLibraryBooksListViewController" && c.kind == RVAccessibilityValidationKind::Ivar && c.member == "sortType"))
            cells.push_back(c);
    ASSERT_GE(cells.size(), 40u);
    RVAccessibilityValidationCapture capture;
    for (const auto* failed : RVAccessibilityRunValidationChecks(cells, false, false))
        ADD_FAILURE() << RVAccessibilityDescribeValidationCheck(*failed);
}
