/*
 * Narrows the base action controller to printing and mailing one book's file. The two flags and
 * the device's ability to send mail decide which activity types are valid, and the book's URL is
 * the one item handed over. Without a book both answers are empty.
 */
#include "app/reader/shell/book/FLPDFActionController.h"

#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/ui/UXActivityViewController.h"
#include "platform/ui/UXMailComposeViewController.h"

OB_REGISTERS(FLPDFActionController);

// Compared as text with the sheet's built-in types, so a spelling that differs from the sheet's
// would drop the action with no error.
static constexpr std::string_view kPrintActivity = "com.orivane.Panekit.activity.Print";
static constexpr std::string_view kMailActivity = "com.orivane.Panekit.activity.Mail";

Ref<FLPDFActionController> FLPDFActionController::makeWithBookViewController(FLBookViewController* reader) {
    Ref<FLPDFActionController> actions = adopt(new FLPDFActionController());
    actions->setReader(reader);
    return actions;
}

FLBookViewController* FLPDFActionController::bookViewControllerForBookInfo(DXBookInfo* book) const {
    FLBookViewController* reader = ancestorViewController();
    // Books are compared by identity, so another object describing the same book yields null, as
    // does a null book.
    return reader && book && reader->book() == book ? reader : nullptr;
}

std::vector<std::string> FLPDFActionController::impl_validActivityTypes() {
    std::vector<std::string> types;
    if (!bookInfo()) return types;
    // The device is asked only when mail is wanted. With both flags on and no mail set up, the
    // list holds just the print type.
    const bool mail = _showsEmail && UXMailComposeViewController::canSendMail();
    // In the order the sheet offers them.
    for (const std::string& type : UXActivityViewController::builtInActivityTypes())
        if ((type == kPrintActivity && _showsPrint) || (type == kMailActivity && mail)) types.push_back(type);
    return types;
}

OBArray FLPDFActionController::impl_activityItems() {
    DXBookInfo* book = bookInfo();
    Ref<OBURL> file = book ? book->url() : nullptr;
    // A book without a file URL gives an empty array, not an array with a null in it.
    return file ? OBArray{OBValue(file)} : OBArray{};
}

void FLPDFActionController::obRegister(OBRegistry& r) {
    using C = FLPDFActionController;
    r.def<C, FLActionController>("FLPDFActionController")
        .property("showsPrint", &C::showsPrint, &C::setShowsPrint)
        .property("showsEmail", &C::showsEmail, &C::setShowsEmail)
        .exposed("ancestorViewController", &C::ancestorViewController)
        .exposed("bookInfo", &C::bookInfo)
        .exposed("delegate", &C::delegate)
        .exposed("bookViewControllerForBookInfo:", &C::bookViewControllerForBookInfo)
        .dispatched("validActivityTypes", &C::impl_validActivityTypes)
        .dispatched("activityItems", &C::impl_activityItems);
}
