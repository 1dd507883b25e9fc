#pragma once
// How the car and an accessory open an audiobook: through the app delegate's book presenter, reached by name
// (the app delegate is the application's, the presenter its own or its main screen's), with a new show-asset
// transaction whose cancellation is logged.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class FLCarBookOpener {
public:
    // The presenter's answer: opened, its error, and what it holds on to.
    using Opened = std::function<void(bool opened, Ref<OBObject> error, Ref<OBObject>)>;

    static OBObject* appDelegate();
    static Ref<OBObject> bookPresenter(OBObject* appDelegate);
    // False, with nothing asked, when there is no presenter.
    static bool showAsset(OBObject* appDelegate, const std::string& assetID, Ref<OBObject> location, OBDictionary options, Opened opened);
    // The options of a book opened from outside while the app is not active: no animation, before the
    // welcome screen, playing at once.
    static void addBackgroundOptions(OBDictionary& options);
    static bool applicationIsActive();
};
