#pragma once
// Test support: slide-show bundles a test writes (a legacy show of plain
// slides) and the widget infos the importer would make for them.

#include "app/textbook/slideshows/HXWShowdeckInfo.h"
#include "app/textbook/slideshows/HXWShowdeckShowInfo.h"
#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"

#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"

#include <string>

// A legacy show of the slides, one event each (a short fade of the slide's object), 400 x 300.
inline OBValue hxwLegacySlides(int slides) {
    OBArray navigator, events;
    for (int i = 0; i < slides; ++i) {
        const std::string texture = "slide" + std::to_string(i);
        OBValue fade = OBValue::dictionary({{"texture", OBValue(texture)}, {"action", OBValue("opacity")}, {"duration", OBValue(0.2)},
                                            {"from", OBValue::dictionary({{"scalar", OBValue(0.0)}})},
                                            {"to", OBValue::dictionary({{"scalar", OBValue(1.0)}})}});
        OBValue animation = OBValue::dictionary({{"effect", OBValue("fade")}, {"beginTime", OBValue(0.0)}, {"duration", OBValue(0.2)},
                                                 {"textures", OBValue::array({OBValue(texture)})}, {"actions", OBValue::array({fade})}});
        navigator.push_back(OBValue::dictionary({{"eventIndex", OBValue(i)}}));
        events.push_back(OBValue::dictionary({{"automaticPlay", OBValue(false)},
                                              {"eventInitialStates", OBValue::array({OBValue::dictionary({{"texture", OBValue(texture)}})})},
                                              {"eventAnimations", OBValue::array({animation})}}));
    }
    return OBValue::dictionary({{"slideCount", OBValue(slides)}, {"pageCount", OBValue(slides)}, {"loopSlideshow", OBValue(false)},
                                {"slideWidth", OBValue(400)}, {"slideHeight", OBValue(300)}, {"navigatorEvents", OBValue(navigator)},
                                {"textures", OBValue::dictionary({})}, {"eventTimelines", OBValue(events)}});
}

// A widget of the frame whose show fills its top (the widget less the bar's 30 points when it has one).
inline Ref<HXWShowdeckInfo> hxwShowdeckInfo(RVPObjectContext* context, const std::string& bundle, GFRect frame, bool controls = true,
                                            bool autoplay = false) {
    const GFSize show{frame.size.width, frame.size.height - (controls ? 30 : 0)};
    Ref<OBURL> url = bundle.empty() ? nullptr : OBURL::fileURLWithPath_isDirectory(bundle, true);
    Ref<HXWShowdeckShowInfo> showInfo =
        HXWShowdeckShowInfo::makeWithContext_geometry_sourceURL(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, show), url);
    return HXWShowdeckInfo::makeWithContext_geometry_style_showInfo_adornmentInfo_showTransportControls_autoPlayConfig(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr, showInfo, nullptr, controls,
        HXWAutoplayConfig::makeWithAutoplayEnabled(autoplay));
}
