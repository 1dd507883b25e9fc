#pragma once
// The reader's share action: a toolbar item, made when the book has actions
// to offer, that opens the share sheet for the book. Subclasses narrow the
// actions (the PDF reader offers print and mail).

#include "platform/core/OBObject.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"

#include <string>
#include <vector>

class DXBookInfo;
class FLBookViewController;
class UXViewController;

class FLActionController : public OBObject {
public:
    FLActionController() = default;
    static Ref<FLActionController> makeWithBookViewController(FLBookViewController* reader);

    FLBookViewController* ancestorViewController() const { return _reader.lock().get(); }
    DXBookInfo* bookInfo() const;
    // The share sheet's activity types offered for the book; none without a book.
    std::vector<std::string> validActivityTypes() {
        return obSend<std::vector<std::string>>(this, OB_SEL("validActivityTypes"));
    }
    // The book as one line of text: its title and author.
    static std::string shareLineForBook(DXBookInfo* book);
    // What the sheet shares: the book's title and author here.
    OBArray activityItems() { return obSend<OBArray>(this, OB_SEL("activityItems")); }

    // None while there is nothing to offer.
    // Through the runtime, so an extension of the class is heard.
    UXBarButtonItem* barButtonItem() { return obSend<UXBarButtonItem*>(this, OB_SEL("barButtonItem")); }
    UXBarButtonItem* impl_barButtonItem();
    UXButton* barButtonItemCustomButton();
    void resetBarButtonItemCustomButtonInsets();
    // Opens the share sheet from the item's button.
    void showActions(OBObject* sender);
    // Dismisses a running share or print action.
    void cancelActions();
    UXViewController* runningSheet() const { return _sheet.lock().get(); }

    static void obRegister(OBRegistry&);

protected:
    void setReader(FLBookViewController* reader) { _reader = Weak<FLBookViewController>(reader); }
    std::vector<std::string> impl_validActivityTypes();
    OBArray impl_activityItems();

private:
    Weak<FLBookViewController> _reader;
    Ref<UXBarButtonItem> _item;
    Ref<UXButton> _button;
    Weak<UXViewController> _sheet;
};
