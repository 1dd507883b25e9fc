/*
 * Declares a share activity that holds a mail composer and is also that composer's delegate, so
 * the result of the mail comes back to the object that offered it. The constructor is private, so
 * callers get an activity from make(), already held by a Ref.
 */
#pragma once
// Mails the items' text as an HTML body (the mail providers deliver HTML documents).

#include "app/reader/sharing/VXActivity.h"
#include "platform/ui/UXMailComposeViewControllerDelegate.h"

#include "platform/ui/UXMailComposeViewController.h"

class VXActivityMail : public VXActivity, public UXMailComposeViewControllerDelegate {
public:
    static Ref<VXActivityMail> make() { return adopt(new VXActivityMail()); }
    ~VXActivityMail() override;

    std::string activityType() override;
    std::string activityTitle() override { return "Mail"; }
    bool canPerformActivityItems(const OBArray& items) override;
    void prepareWithActivityItems(const OBArray& items) override;
    Ref<UXViewController> activityViewController() override;
    void mailComposeController_didFinishWithResult_error(UXMailComposeViewController*, int64_t result, OBError*) override;

    bool isManagedBook() const noexcept { return _managedBook; }
    void setManagedBook(bool managed) { _managedBook = managed; }
    // A borrowed pointer: take a Ref to keep the composer beyond the activity's own hold on it.
    UXMailComposeViewController* mailViewController() const noexcept { return _mailViewController.get(); }

    static void obRegister(OBRegistry&);

private:
    VXActivityMail() = default;
    bool _managedBook = false;
    Ref<UXMailComposeViewController> _mailViewController;
};
