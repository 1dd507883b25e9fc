#pragma once
// The store dialogs on screen, so that a dialog equal to one already shown is
// not shown twice. Callers check a dialog in before they show it (and show it
// only when that answers true) and check it out when it is done.

#include "platform/core/OBObject.h"

class OBRegistry;

class DialogManager : public OBObject {
public:
    static bool checkInDialog(OBObject* dialog);
    static void checkOutDialog(OBObject* dialog);

    static void obRegister(OBRegistry&);

private:
    DialogManager() = default;
};
