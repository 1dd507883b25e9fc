/*
 * Declares a share activity that holds the compose sheet it prepares. It takes the sheet's result
 * through a completion handler, so unlike the message activity it is no delegate.
 */
#pragma once
// Posts the items' text, with their URLs as links, through the social compose sheet.

#include "app/reader/sharing/VXActivity.h"

#include "platform/ui/UXSocialComposeViewController.h"

class VXActivityTwitter : public VXActivity {
public:
    static Ref<VXActivityTwitter> make() { return adopt(new VXActivityTwitter()); }

    std::string activityType() override;
    std::string activityTitle() override { return "Twitter"; }
    bool canPerformActivityItems(const OBArray& items) override { return hasTextItem(items, true); }
    void prepareWithActivityItems(const OBArray& items) override;
    Ref<UXViewController> activityViewController() override;
    // Null before preparation, when no sheet could be made, and after the sheet has finished.
    UXSocialComposeViewController* tweetViewController() const noexcept { return _tweetViewController.get(); }

    static void obRegister(OBRegistry&);

private:
    VXActivityTwitter() = default;
    Ref<UXSocialComposeViewController> _tweetViewController;
};
