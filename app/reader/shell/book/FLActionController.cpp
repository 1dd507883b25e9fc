/*
 * Offers the open book for sharing, through a toolbar button and the system's activity sheet.
 * Everything starts from the book of the ancestor reader: without one there are no valid activity
 * types, so no toolbar item is made and no sheet is shown. The button sends showActions:, which
 * builds the sheet and has the reader present it, while a weak reference lets cancelActions close
 * it later.
 */
#include "app/reader/shell/book/FLActionController.h"

#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/ui/UXActivityViewController.h"

#include <algorithm>

OB_REGISTERS(FLActionController);

Ref<FLActionController> FLActionController::makeWithBookViewController(FLBookViewController* reader) {
    Ref<FLActionController> actions = adopt(new FLActionController());
    actions->setReader(reader);
    return actions;
}

DXBookInfo* FLActionController::bookInfo() const {
    // Looked up on each call and not cached, so a change of book is picked up; no reader gives
    // null.
    FLBookViewController* reader = ancestorViewController();
    return reader ? reader->book() : nullptr;
}

std::vector<std::string> FLActionController::impl_validActivityTypes() {
    return bookInfo() ? UXActivityViewController::builtInActivityTypes() : std::vector<std::string>{};
}

std::string FLActionController::shareLineForBook(DXBookInfo* book) {
    if (!book) return {};
    std::string line = book->bookTitle();
    // Title "T" and author "A" give "T — A"; with an empty author the line is just "T", with no
    // trailing dash.
    if (!book->bookAuthor().empty()) line += " — " + book->bookAuthor();
    return line;
}

OBArray FLActionController::impl_activityItems() {
    DXBookInfo* book = bookInfo();
    return book ? OBArray{OBValue(shareLineForBook(book))} : OBArray{};
}

UXButton* FLActionController::barButtonItemCustomButton() {
    if (!_button) {
        _button = UXButton::buttonWithType(UXButtonTypeCustom);
        _button->setFrame({{0, 0}, {44, 44}});
        _button->setTitle_forState("Share", UXControlStateNormal);
        _button->addTarget_action_forControlEvents(this, OB_SEL("showActions:"), UXControlEventTouchUpInside);
    }
    return _button.get();
}

// Goes through the accessor, so calling this first creates the button.
void FLActionController::resetBarButtonItemCustomButtonInsets() { barButtonItemCustomButton()->setContentEdgeInsets({}); }

UXBarButtonItem* FLActionController::impl_barButtonItem() {
    // While no types are valid this returns null and the next call tries again, so the item can
    // appear once a book is open. After it is made, the types are not asked for again.
    if (!_item && !validActivityTypes().empty())
        _item = UXBarButtonItem::makeWithCustomView(Ref<UXView>(barButtonItemCustomButton()));
    return _item.get();
}

void FLActionController::showActions(OBObject*) {
    FLBookViewController* reader = ancestorViewController();
    std::vector<std::string> valid = validActivityTypes();
    // Checked again on the tap, since the button may outlast the book it was made for.
    if (!reader || valid.empty()) return;
    Ref<UXActivityViewController> sheet = UXActivityViewController::makeWithActivityItems_applicationActivities(activityItems());
    // The sheet takes the types to leave out, so the valid list is inverted: with built-in types
    // A, B and C, and A and C valid, only B is excluded. An override of validActivityTypes can
    // narrow the sheet this way.
    std::vector<std::string> excluded;
    for (const std::string& type : UXActivityViewController::builtInActivityTypes())
        if (std::find(valid.begin(), valid.end(), type) == valid.end()) excluded.push_back(type);
    sheet->setExcludedActivityTypes(std::move(excluded));
    // The presentation owns the sheet; a weak reference here does not keep it alive after it
    // closes.
    _sheet = Weak<UXViewController>(sheet.get());
    UXButton* button = barButtonItemCustomButton();
    // The rectangle is the button's bounds, matching the button passed as the view whose
    // coordinates it uses.
    reader->presentActivitySheet_fromRect_inView(sheet.get(), button->bounds(), button);
}

void FLActionController::cancelActions() {
    Ref<UXViewController> sheet = _sheet.lock();
    // Forgotten first, so a second cancelActions finds nothing to do.
    _sheet = nullptr;
    if (auto* activities = dynamic_cast<UXActivityViewController*>(sheet.get())) activities->cancel();
    // Tested after cancel(), so a sheet that is no longer presented by then is not dismissed
    // again.
    if (sheet && sheet->presentingViewController()) sheet->dismissViewControllerAnimated_completion(true, {});
}

void FLActionController::obRegister(OBRegistry& r) {
    using C = FLActionController;
    r.def<C, OBObject>("FLActionController")
        .dispatched("barButtonItem", &C::impl_barButtonItem)
        .exposed("barButtonItemCustomButton", &C::barButtonItemCustomButton)
        .exposed("resetBarButtonItemCustomButtonInsets", &C::resetBarButtonItemCustomButtonInsets)
        .exposed("showActions:", &C::showActions)
        .exposed("cancelActions", &C::cancelActions)
        .dispatched("validActivityTypes", &C::impl_validActivityTypes)
        .dispatched("activityItems", &C::impl_activityItems);
}
