#pragma once
// "FoliansTheme" in the script store's context: the open book's theme name and
// its text and background colours ("RRGGBBAA"), read from the appearance
// delegate (held weakly; asked "currentThemeNameForSender:",
// "currentTextColorForSender:", "currentBackgroundColorForSender:" by name),
// and the script's `onThemeChange` called, inside its context, when the theme
// changes.

#include "platform/frameworks/storeui/scriptkit/QKAppContext.h"
#include "platform/frameworks/storeui/scriptkit/QKJSObject.h"

class OBRegistry;
class QKAppContext;

class FLQKJSFoliansTheme : public QKJSObject {
public:
    static Ref<FLQKJSFoliansTheme> initWithAppContext_appearanceDelegate(QKAppContext* context, OBObject* appearanceDelegate);

    OBValue themeName();
    OBValue textColor();
    OBValue backgroundColor();
    void themeDidChange(OBObject* sender);
    bool exportsAsProperty(const std::string& selector) const override {
        return selector == "themeName" || selector == "textColor" || selector == "backgroundColor";
    }

    static void obRegister(OBRegistry&);

private:
    FLQKJSFoliansTheme() = default;
    friend class QKJSObject;
    OBValue colorFor(const char* selector);

    Weak<OBObject> _appearanceDelegate;
};
