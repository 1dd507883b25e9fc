/*
 * Shows a structured page's items as review rows. The controller's constructor names the data
 * source class, the data source answers the same cell configuration class for whatever item it is
 * asked about, and that configuration fills the cell from its item. The classes meet through the
 * registry's class objects and selectors, so the registrations here are part of how a row comes
 * about.
 */
#include "platform/frameworks/storeui/VUReviewsListingViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

#include <algorithm>

OB_REGISTERS(VUReviewsListingViewController);
OB_REGISTERS(VUReviewCellConfiguration);
OB_REGISTERS(VUReviewsDataSource);

void VUReviewCellConfiguration::impl_configureCell(UXTableViewCell* cell) {
    VUStructuredPageItem* review = item();
    // A configuration may be asked before it has an item; the cell then keeps what it shows.
    if (!cell || !review) return;
    cell->textLabel()->setText(VUReviewsListingViewController::starsForRating(review->rating()) + " " + review->title());
    // The subtitle stands in for an empty body, and a cell without a detail label just shows the
    // first line.
    if (UXLabel* detail = cell->detailTextLabel()) detail->setText(review->body().empty() ? review->subtitle() : review->body());
}

void VUReviewCellConfiguration::obRegister(OBRegistry& r) {
    r.def<VUReviewCellConfiguration, VUCellConfiguration>("VUReviewCellConfiguration")
        .factory([] { return Ref<OBObject>(adopt(new VUReviewCellConfiguration())); })
        .dispatched("configureCell:", &VUReviewCellConfiguration::impl_configureCell)
        .dispatched("rowHeight", &VUReviewCellConfiguration::impl_rowHeight);
}

OBClass* VUReviewsDataSource::impl_classForItem(VUStructuredPageItem*) { return obClassOf<VUReviewCellConfiguration>(); }

void VUReviewsDataSource::obRegister(OBRegistry& r) {
    r.def<VUReviewsDataSource, VUStructuredPageGroupedTableDataSource>("VUReviewsDataSource")
        .factory([] { return Ref<OBObject>(adopt(new VUReviewsDataSource())); })
        .dispatched("cellConfigurationClassForItem:", &VUReviewsDataSource::impl_classForItem);
}

VUReviewsListingViewController::VUReviewsListingViewController() { setDataSourceClass(obClassOf<VUReviewsDataSource>()); }

Ref<VUReviewsListingViewController> VUReviewsListingViewController::initWithPage(VUStructuredPage* page) {
    return makeWithPage<VUReviewsListingViewController>(page);
}

std::string VUReviewsListingViewController::starsForRating(int64_t rating) {
    // Ratings outside the scale are pulled to its ends, so 7 shows five full stars and -1 none.
    const int64_t full = std::clamp<int64_t>(rating, 0, 5);
    std::string stars;
    // Five stars are written whatever the rating: for 3, i = 0, 1, 2 are full and i = 3, 4 hollow.
    for (int64_t i = 0; i < 5; ++i) stars += i < full ? "\u2605" : "\u2606";
    return stars;
}

void VUReviewsListingViewController::obRegister(OBRegistry& r) {
    // No factory is given here, unlike the two classes above; pages are made through initWithPage.
    r.def<VUReviewsListingViewController, VUStructuredPageViewController>("VUReviewsListingViewController");
}
