/*
 * Drives the share item end to end, once through the base action controller and once through the
 * PDF one. Each test puts the item's custom button into the reader's view, opens the sheet, pumps
 * the run loop for a second, checks what the running sheet offers and shares, then cancels. A
 * controller without a book to share must give no bar item at all.
 */
#include "app/reader/shell/book/FLActionController.h"
#include "app/reader/shell/book/FLPDFActionController.h"

#include "app/reader/shell/book/FLBookViewControllerTesting.h"
#include "platform/ui/UXActivityViewController.h"
#include "platform/ui/UXMailComposeViewController.h"

namespace {

TEST_F(F1Window, TheShareItemOpensTheSheetForTheBookAndCancelling) {
    FLActionController* actions = reader->actionController();
    // Asking the reader twice must give the same controller, since the running sheet is remembered
    // inside it.
    ASSERT_EQ(actions, reader->actionController());
    ASSERT_NE(actions->barButtonItem(), nullptr);
    EXPECT_EQ(actions->barButtonItem()->customView(), actions->barButtonItemCustomButton());
    reader->view()->addSubview(actions->barButtonItemCustomButton());
    actions->showActions(nullptr);
    OBTestPump::runFor(1);
    // The controller holds the sheet weakly, so the cast gives null both when nothing is up and
    // when something other than an activity sheet is.
    auto* sheet = dynamic_cast<UXActivityViewController*>(actions->runningSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(reader->presentedViewController(), sheet);
    EXPECT_EQ(sheet->offeredActivityTypes(), UXActivityViewController::builtInActivityTypes());
    EXPECT_EQ(sheet->activityItems()[0].string(), FLActionController::shareLineForBook(book.get()));
    actions->cancelActions();
    OBTestPump::runFor(1);
    EXPECT_EQ(reader->presentedViewController(), nullptr);

    // Without a book there is nothing to offer, so no item.
    Ref<FLBookViewController> empty = FLBookViewController::makeWithBook(nullptr);
    // The controller holds its reader weakly too, so the local reference has to outlive this call.
    EXPECT_EQ(FLActionController::makeWithBookViewController(empty.get())->barButtonItem(), nullptr);
}

TEST_F(F1Window, PDFActionsOfferOnlyPrintAndMailAndShareTheFile) {
    Ref<FLPDFActionController> actions = FLPDFActionController::makeWithBookViewController(reader.get());
    EXPECT_EQ(actions->bookViewControllerForBookInfo(book.get()), reader.get());
    EXPECT_EQ(actions->bookViewControllerForBookInfo(nullptr), nullptr);
    std::vector<std::string> expected = {"com.orivane.Panekit.activity.Print"};
    // Vectors compare in order, so Mail must stand before Print where the device can send mail;
    // elsewhere the list is Print alone.
    if (UXMailComposeViewController::canSendMail()) expected.insert(expected.begin(), "com.orivane.Panekit.activity.Mail");
    EXPECT_EQ(actions->validActivityTypes(), expected);
    reader->view()->addSubview(actions->barButtonItemCustomButton());
    actions->showActions(nullptr);
    OBTestPump::runFor(1);
    auto* sheet = dynamic_cast<UXActivityViewController*>(actions->runningSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->offeredActivityTypes(), expected);
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    // The absolute strings are compared, so the shared URL need not be the same object as the
    // book's.
    EXPECT_EQ(obCast<OBURL>(sheet->activityItems()[0].object())->absoluteString(), book->url()->absoluteString());
    actions->cancelActions();
    OBTestPump::runFor(1);

    // With both switches off nothing remains to offer.
    actions->setShowsPrint(false);
    actions->setShowsEmail(false);
    EXPECT_TRUE(actions->validActivityTypes().empty());
    EXPECT_EQ(FLPDFActionController::makeWithBookViewController(nullptr)->barButtonItem(), nullptr);
}

}  // namespace
