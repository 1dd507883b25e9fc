#pragma once
// Quick speak's edit-menu helper: while the menu offers quick speak's own item,
// the app's items are set aside here, and restoring the menu puts them back.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <vector>

class OBRegistry;
class UXMenuItem;

class AXQSMenuHelper : public OBObject {
public:
    static AXQSMenuHelper* sharedInstance();

    // Sets the shared menu's items aside and offers "Speak" alone; answers whether it did (speak
    // selection on, and nothing set aside already).
    bool showSpeakMenu();
    // Dispatched: the app's category decides whether it runs. Puts the items set aside back.
    void restoreMenu();
    // The items set aside, as an array; none while nothing is.
    OBValue thirdPartyMenuItems() const;

    static void obRegister(OBRegistry&);

private:
    AXQSMenuHelper() = default;
    void impl_restoreMenu();

    std::optional<std::vector<Ref<UXMenuItem>>> _thirdParty;
};
