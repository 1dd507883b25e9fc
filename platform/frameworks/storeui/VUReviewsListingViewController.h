#pragma once
// A page of reviews (a structured page of type 2): each review a row with its
// rating as stars, its title and its text.

#include "platform/frameworks/storeui/VUCellConfiguration.h"
#include "platform/frameworks/storeui/VUStructuredPageGroupedTableDataSource.h"
#include "platform/frameworks/storeui/VUStructuredPageViewController.h"

#include <string>

class OBRegistry;

// A review's row: its stars and title, its text below.
class VUReviewCellConfiguration : public VUCellConfiguration {
public:
    static void obRegister(OBRegistry&);

protected:
    VUReviewCellConfiguration() = default;

private:
    void impl_configureCell(UXTableViewCell* cell);
    GFFloat impl_rowHeight() { return 66; }
};

// Every row of a reviews page is a review.
class VUReviewsDataSource : public VUStructuredPageGroupedTableDataSource {
public:
    static void obRegister(OBRegistry&);

protected:
    VUReviewsDataSource() = default;

private:
    OBClass* impl_classForItem(VUStructuredPageItem* item);
};

class VUReviewsListingViewController : public VUStructuredPageViewController {
public:
    static Ref<VUReviewsListingViewController> initWithPage(VUStructuredPage* page);
    // "★★★☆☆" for 3 of 5.
    static std::string starsForRating(int64_t rating);

    static void obRegister(OBRegistry&);

protected:
    VUReviewsListingViewController();
    friend class UXViewController;
    friend class VUStructuredPageViewController;
};
