#pragma once
// For the newer player's tests: a show bundle written into a test folder, a
// slide a PDF page of one colour under layers that fade in, events that take
// given times, automatic or not, with hyperlinks and movie starts.

#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

namespace swxtest {

inline OBValue number(double v) { return OBValue(v); }

inline OBValue rectangle(double x, double y, double w, double h) {
    return OBValue::dictionary({{"x", number(x)}, {"y", number(y)}, {"width", number(w)}, {"height", number(h)}});
}

inline OBValue initialState(double width, double height, double opacity = 1) {
    return OBValue::dictionary({{"width", number(width)}, {"height", number(height)}, {"opacity", number(opacity)},
                                {"position", OBValue::dictionary({{"pointX", number(width / 2)}, {"pointY", number(height / 2)}})},
                                {"anchorPoint", OBValue::dictionary({{"pointX", number(0.5)}, {"pointY", number(0.5)}})}});
}

inline OBValue fadeIn(double beginTime, double seconds, const std::string& property = "opacity") {
    return OBValue::dictionary({{"property", OBValue(property)}, {"beginTime", number(beginTime)}, {"duration", number(seconds)},
                                {"from", OBValue::dictionary({{"scalar", number(0)}})},
                                {"to", OBValue::dictionary({{"scalar", number(1)}})}});
}

// An effect fading the object in over the seconds (none: an effect with no motion of its own).
inline OBValue fadeEffect(const std::string& objectID, double seconds, const std::string& type = "buildIn",
                          OBArray children = {}) {
    OBArray animations;
    if (seconds > 0) animations.push_back(fadeIn(0, seconds));
    OBValue layer = OBValue::dictionary({{"objectID", OBValue(objectID)}, {"initialState", initialState(100, 100)},
                                         {"animations", OBValue(std::move(animations))}});
    return OBValue::dictionary({{"name", OBValue("com.example.fade")}, {"type", OBValue(type)}, {"beginTime", number(0)},
                                {"duration", number(seconds)}, {"objectID", OBValue(objectID)}, {"baseLayer", layer},
                                {"effects", OBValue(std::move(children))}});
}

inline OBValue movieEffect(const std::string& objectID, const std::string& asset) {
    return OBValue::dictionary({{"name", OBValue("renderMovie")}, {"type", OBValue("buildIn")}, {"beginTime", number(0)},
                                {"objectID", OBValue(objectID)},
                                {"movie", OBValue::dictionary({{"asset", OBValue(asset)}, {"volume", number(1)}})}});
}

inline OBValue link(const OBValue& area, const std::string& url, OBValue transitions = {}) {
    OBValue l = OBValue::dictionary({{"targetRectangle", area}, {"url", OBValue(url)}});
    if (transitions.isDictionary()) l = OBValue::dictionary({{"targetRectangle", area}, {"url", OBValue(url)}, {"events", transitions}});
    return l;
}

// An event: the page picture with one object (identifier 1) over it, the effects, links and automatic flag.
inline OBValue event(OBArray effects, bool automatic = false, OBArray links = {}) {
    OBValue object = OBValue::dictionary({{"objectID", OBValue(1)}, {"initialState", initialState(100, 100)}});
    OBValue base = OBValue::dictionary({{"texture", OBValue("page")}, {"initialState", initialState(320, 240)},
                                        {"layers", OBValue::array({object})}});
    return OBValue::dictionary({{"baseLayer", base}, {"effects", OBValue(std::move(effects))},
                                {"automaticPlay", OBValue(automatic)}, {"hyperlinks", OBValue(std::move(links))}});
}

struct Slide {
    std::string tag;
    std::vector<OBValue> events;
    std::vector<std::pair<std::string, std::string>> movies;  // asset name, file under the slide folder
};

// Writes "show" under the folder: the header, one folder and JSON file per slide, one PDF of pages
// (page i for slide i, each its own colour) and the movies' files. Answers the bundle's path.
// A soundtrack, when given, is the file "sound.ogg" of the bundle, looping.
inline std::string writeShow(const SWXTestFolder& folder, const std::vector<Slide>& slides, double width = 320,
                             double height = 240, bool soundtrack = false) {
    std::vector<SWXTestPage> pages;
    OBArray list;
    for (size_t i = 0; i < slides.size(); ++i) {
        pages.push_back({width, height, i % 3 == 0 ? 1.0 : 0.0, i % 3 == 1 ? 1.0 : 0.0, i % 3 == 2 ? 1.0 : 0.0});
        list.push_back(OBValue(slides[i].tag));
    }
    folder.writePDF("show/pages.pdf", pages);
    for (size_t i = 0; i < slides.size(); ++i) {
        OBDictionary assets;
        assets.set("page", OBValue::dictionary({{"url", OBValue("pages.pdf")}, {"index", OBValue(int64_t(i))},
                                                {"width", number(width)}, {"height", number(height)}}));
        for (const auto& [asset, file] : slides[i].movies) {
            folder.write("show/" + slides[i].tag + "/" + file, "movie");
            assets.set(asset, OBValue::dictionary({{"url", OBValue(file)}}));
        }
        OBArray events(slides[i].events.begin(), slides[i].events.end());
        folder.writeJSON("show/" + slides[i].tag + "/slide.json",
                         OBValue::dictionary({{"assets", OBValue(std::move(assets))}, {"events", OBValue(std::move(events))}}));
    }
    OBValue header = OBValue::dictionary({{"slideList", OBValue(std::move(list))}, {"slideWidth", number(width)},
                                          {"slideHeight", number(height)}});
    if (soundtrack) {
        folder.write("show/sound.ogg", "sound");
        header = OBValue::dictionary({{"slideList", header["slideList"]}, {"slideWidth", number(width)}, {"slideHeight", number(height)},
                                      {"soundtrack", OBValue::dictionary({{"tracks", OBValue::array({OBValue("sound.ogg")})},
                                                                          {"volume", number(0.5)}, {"mode", OBValue(1)}})}});
    }
    folder.writeJSON("show/header.json", header);
    return folder.path() + "/show";
}

}  // namespace swxtest
