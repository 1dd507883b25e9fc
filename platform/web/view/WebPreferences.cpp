/*
 * Makes the settings object and registers part of it with the runtime.
 */
#include "platform/web/view/WebPreferences.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(WebPreferences);

Ref<WebPreferences> WebPreferences::make() { return adopt(new WebPreferences); }

void WebPreferences::obRegister(OBRegistry& r) {
    // Image loading is registered with its getter and setter, the other entries as setters alone.
    // Script enabling, the media gesture, the script time limit and the user style sheet are not
    // registered here.
    r.def<WebPreferences, OBObject>("WebPreferences")
        .exposed("loadsImagesAutomatically", &WebPreferences::loadsImagesAutomatically)
        .exposed("setLoadsImagesAutomatically:", &WebPreferences::setLoadsImagesAutomatically)
        .exposed("setCacheModel:", &WebPreferences::setCacheModel)
        .exposed("setPlugInsEnabled:", &WebPreferences::setPlugInsEnabled)
        .exposed("setUsesPageCache:", &WebPreferences::setUsesPageCache)
        .exposed("setOfflineWebApplicationCacheEnabled:", &WebPreferences::setOfflineWebApplicationCacheEnabled)
        .exposed("setMinimumZoomFontSize:", &WebPreferences::setMinimumZoomFontSize);
}
