#pragma once
// The search screen's status row: what the search is doing and how many it
// found, with an activity indicator beside the title while it searches,
// indicator, gap and title centred together.

#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXTableViewCell.h"

class FLSearchLoadingTableViewCell : public UXTableViewCell {
public:
    static constexpr GFFloat kIndicatorGap = 5;

    FLSearchLoadingTableViewCell() = default;
    static Ref<FLSearchLoadingTableViewCell> makeWithReuseIdentifier(std::string identifier);

    // Made on first use, in the content view.
    UXActivityIndicatorView* activityIndicator();

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    Ref<UXActivityIndicatorView> _activityIndicator;
};
