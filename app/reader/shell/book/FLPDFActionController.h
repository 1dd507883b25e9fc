#pragma once
// The print and mail actions of a PDF book: the share sheet with only those,
// sharing the book's file.

#include "app/reader/shell/book/FLActionController.h"

class FLPDFActionController : public FLActionController {
public:
    FLPDFActionController() = default;
    static Ref<FLPDFActionController> makeWithBookViewController(FLBookViewController* reader);

    bool showsPrint() const noexcept { return _showsPrint; }
    void setShowsPrint(bool shows) { _showsPrint = shows; }
    // Mail is offered only where the device can send it.
    bool showsEmail() const noexcept { return _showsEmail; }
    void setShowsEmail(bool shows) { _showsEmail = shows; }
    // Told about the actions; held weakly.
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    // The reader of that book: the ancestor when it reads it, else none.
    FLBookViewController* bookViewControllerForBookInfo(DXBookInfo* book) const;

    static void obRegister(OBRegistry&);

private:
    std::vector<std::string> impl_validActivityTypes();
    OBArray impl_activityItems();

    bool _showsPrint = true;
    bool _showsEmail = true;
    Weak<OBObject> _delegate;
};
