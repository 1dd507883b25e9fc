#pragma once
// An application's own activity, offered on the share sheet beside the built-in
// ones while canPerformWithActivityItems: says YES for the items' placeholders.
// Chosen, it is prepared with the items its type was given; then the sheet shows
// its activityViewController in the sheet's place when it has one, or asks it to
// performActivity. activityDidFinish: ends the share: the sheet (or the
// activity's screen) goes and the sheet's completion hears the activity's type.
// Subclasses override the dispatched members through the runtime.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;
class UXActivityViewController;
class UXViewController;

class UXActivity : public OBObject {
public:
    UXActivity() = default;

    // Dispatched; each answers nothing (NO, none) by default.
    std::string activityType();
    std::string activityTitle();
    bool canPerformWithActivityItems(const OBArray& items);
    void prepareWithActivityItems(const OBArray& items);
    UXViewController* activityViewController();
    void performActivity();

    // Tells the sheet that chose it; later calls do nothing.
    void activityDidFinish(bool completed);

    // Set by the sheet as it chooses the activity.
    void setSheet(UXActivityViewController* sheet);

    static void obRegister(OBRegistry&);

private:
    std::string impl_string() { return {}; }
    bool impl_canPerform(const OBArray&) { return false; }
    void impl_prepare(const OBArray&) {}
    UXViewController* impl_viewController() { return nullptr; }
    void impl_perform() {}

    Weak<UXActivityViewController> _sheet;
};
