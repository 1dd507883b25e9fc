#include "app/accessibility/app/FLAccessibilityValidationLists.h"
#include "app/accessibility/app/library/FLLibraryAccessibilityTesting.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTableDataSource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// What the library categories rely on passes over the real library classes: every row of the app's list
// whose owner is one of them (the root controller's rows of the reader's return, the asset protocol's and the
// list's grid and toolbar, which this list does not have, are others').
TEST(FLLibraryAccessibilityValidation, TheLibraryRowsPassOverTheRealClasses) {
    flaxInstallLibraryCategories();
    (void)obClassOf<FLLibraryAsset>();
    (void)obClassOf<FLLibraryTableDataSource>();
    static const std::set<std::string, std::less<>> owners{
        "FLLibrary", "FLLibraryAsset", "FLLibraryViewController", "FLSeriesLibraryViewController", "FLLibraryBookshelfViewController",
        "FLLibraryBooksViewController", "FLLibraryBooksListViewController", "FLLibraryTableDataSource", "FLCollectionsListViewController", "FLCollectionsListCell",
        "FLLibraryBookCoverViewController", "FLMainViewController", "VXGridView"};
    std::vector<RVAccessibilityValidationCheck> library;
    for (const auto& c : FLAccessibilityAppValidationChecks()) {
        const bool others = c.kind == RVAccessibilityValidationKind::RequiredInstanceMethod ||
                            (c.owner == "FLMainViewController" && c.member != "showLibrary") ||
                            (c.owner == "FLLibraryBooksListViewController" && (c.member == "gridView" || c.member == "toolbar"));
        if (owners.count(c.owner) && !others) library.push_back(c);
    }
    ASSERT_GT(library.size(), 40u);
    RVAccessibilityValidationCapture capture;
    for (const auto* failed : RVAccessibilityRunValidationChecks(library, false, false))
        ADD_FAILURE() << RVAccessibilityDescribeValidationCheck(*failed);
}
