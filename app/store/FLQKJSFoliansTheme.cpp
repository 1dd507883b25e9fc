/*
 * Lets store scripts read the reader's theme and be told when it changes. Each read asks the
 * appearance delegate afresh and nothing is cached, so a script sees the current colours even
 * before it hears of a change. Notice of a change goes the other way, through the script context,
 * and carries no values: the script reads the properties again.
 */
#include "FLQKJSFoliansTheme.h"

#include "app/mediacore/base/UXColor+VXAdditions.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/QKAppContext.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(FLQKJSFoliansTheme);

Ref<FLQKJSFoliansTheme> FLQKJSFoliansTheme::initWithAppContext_appearanceDelegate(QKAppContext* context, OBObject* appearanceDelegate) {
    Ref<FLQKJSFoliansTheme> theme = makeWithAppContext<FLQKJSFoliansTheme>(context);
    // The delegate is not kept alive by the script object; once it is gone, the properties answer
    // with empty values, which a script sees as null.
    theme->_appearanceDelegate = Weak<OBObject>(appearanceDelegate);
    return theme;
}

OBValue FLQKJSFoliansTheme::themeName() {
    Ref<OBObject> delegate = _appearanceDelegate.lock();
    const OBSel sel = obSel("currentThemeNameForSender:");
    if (!delegate || !obRespondsToSelector(delegate.get(), sel)) return {};
    // The delegate's method takes a sender, so the theme object passes itself.
    const OBValue name = obSendBoxed(delegate.get(), sel, OBArray{OBValue(Ref<OBObject>(this))});
    // Anything but text is dropped, so a script gets either a string or null.
    return name.isString() ? name : OBValue();
}

// Shared by both colour properties, which differ only in the selector. The colour is turned into
// hex text: red at half alpha gives FF00007F, since 0.5 times 255 is 127.5 and the fraction is cut
// off.
OBValue FLQKJSFoliansTheme::colorFor(const char* selector) {
    Ref<OBObject> delegate = _appearanceDelegate.lock();
    const OBSel sel = obSel(selector);
    if (!delegate || !obRespondsToSelector(delegate.get(), sel)) return {};
    Ref<UXColor> color = obSendBoxed(delegate.get(), sel, OBArray{OBValue(Ref<OBObject>(this))}).objectAs<UXColor>();
    return color ? OBValue(rgbaHexValue(color.get())) : OBValue();
}

OBValue FLQKJSFoliansTheme::textColor() { return colorFor("currentTextColorForSender:"); }
OBValue FLQKJSFoliansTheme::backgroundColor() { return colorFor("currentBackgroundColorForSender:"); }

void FLQKJSFoliansTheme::themeDidChange(OBObject*) {
    Ref<QKAppContext> context = appContext();
    // Once the context is gone there is no script left to tell.
    if (!context) return;
    // The block runs later, so it holds the theme weakly and does nothing if the object has been
    // released by then.
    Weak<FLQKJSFoliansTheme> weak(this);
    context->evaluate_completionBlock([weak](QKAppContext*) {
        if (Ref<FLQKJSFoliansTheme> self = weak.lock()) self->invokeMethod_withArguments("onThemeChange", {});
    }, nullptr);
}

void FLQKJSFoliansTheme::obRegister(OBRegistry& r) {
    r.protocol("FLQKJSFoliansThemeExport")
        .inherits(QKJSExportProtocol)
        .required<OBValue()>("themeName")
        .required<OBValue()>("textColor")
        .required<OBValue()>("backgroundColor");
    r.def<FLQKJSFoliansTheme, QKJSObject>("FLQKJSFoliansTheme")
        .exposed("themeName", &FLQKJSFoliansTheme::themeName)
        .exposed("textColor", &FLQKJSFoliansTheme::textColor)
        .exposed("backgroundColor", &FLQKJSFoliansTheme::backgroundColor)
        .exposed("themeDidChange:", &FLQKJSFoliansTheme::themeDidChange)
        .adopts("FLQKJSFoliansThemeExport");
}
