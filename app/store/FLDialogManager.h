#pragma once
// The store front's dialog manager, installed as the store UI's shared one: a
// dialog shows when the store's client controller says it can show error
// alerts, or when the dialog asks to be shown whatever ("Folians-Force-Display"
// = "YES"); any other is dropped. With no client controller set, only those
// that ask show. Errors likewise, except the store's network error (code 102
// of "VIErrorDomain"), which always shows.

#include "platform/frameworks/storeui/VUDialogManager.h"

#include <string_view>

class FLDialogManager : public VUDialogManager {
public:
    static Ref<FLDialogManager> make() { return adopt(new FLDialogManager()); }

    static std::string_view forceDisplayKey() { return "Folians-Force-Display"; }
    static std::string_view forceDisplayValue() { return "YES"; }

    // The store client controller, asked "canShowErrorAlerts"; held weakly.
    Ref<OBObject> clientController() const;
    void setClientController(OBObject* controller);

    static void obRegister(OBRegistry&);

private:
    FLDialogManager() = default;
    void impl_presentGatedDialog(VIDialog* dialog);
    void impl_presentGatedDialogForError(OBError* error);
    bool canShowErrorAlerts() const;

    mutable std::mutex _controllerLock;
    Weak<OBObject> _clientController;
};
