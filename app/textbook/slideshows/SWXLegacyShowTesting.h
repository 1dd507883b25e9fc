/*
 * Builds the show's JSON from the inside out: actions go into layer animations, animations and
 * states into events, and events and textures into a Show, which document() turns into the top
 * dictionary and writeShow() puts on disk. The pieces refer to textures by name only. Nothing here
 * checks that a name used in an event or as the soundtrack is among the show's textures, so a test
 * can also describe a show with a missing one.
 */
#pragma once
// For the legacy player's tests: a legacy bundle written into a test folder — the
// "swx.json" document, PNG textures of one colour each, movie and sound files —
// and the JSON pieces its events are made of.

#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"
#include "platform/testing/OBTestPNG.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace swxlegacy {

inline OBValue numbers(std::initializer_list<double> values) {
    OBArray a;
    for (double v : values) a.push_back(OBValue(v));
    return OBValue(std::move(a));
}

inline OBValue texts(std::initializer_list<const char*> values) {
    OBArray a;
    for (const char* v : values) a.push_back(OBValue(v));
    return OBValue(std::move(a));
}

inline OBValue rect(double x, double y, double w, double h) {
    return OBValue::dictionary({{"x", OBValue(x)}, {"y", OBValue(y)}, {"width", OBValue(w)}, {"height", OBValue(h)}});
}

// The wrapped form that an action's "from" and "to" take for a single number, as in fade().
inline OBValue scalar(double v) { return OBValue::dictionary({{"scalar", OBValue(v)}}); }

// One action of a layer animation on the texture.
inline OBValue action(const std::string& texture, const std::string& name, OBValue from, OBValue to, double seconds) {
    // The two end values are stored as given, so the caller wraps them first, for example with
    // scalar(0).
    return OBValue::dictionary({{"texture", OBValue(texture)}, {"action", OBValue(name)}, {"duration", OBValue(seconds)},
                                {"from", std::move(from)}, {"to", std::move(to)}});
}

// A layer animation of the texture's object.
inline OBValue layerAnimation(const std::string& texture, OBArray actions, double seconds, const std::string& effect = "fade") {
    // The seconds are those of the whole animation; each action carries its own duration, and the
    // two are not compared. The animation begins at 0, so a later start has to be set on the
    // result.
    return OBValue::dictionary({{"effect", OBValue(effect)}, {"beginTime", OBValue(0.0)}, {"duration", OBValue(seconds)},
                                {"textures", OBValue::array({OBValue(texture)})}, {"actions", OBValue(std::move(actions))}});
}

// fade("a", 2) gives an animation of 2 s with one action that takes the opacity of "a" from 0 to 1
// over the same 2 s.
inline OBValue fade(const std::string& texture, double seconds) {
    return layerAnimation(texture, {action(texture, "opacity", scalar(0), scalar(1), seconds)}, seconds);
}

// Carries neither textures nor a duration. The delay is the begin time here, unlike in
// transition().
inline OBValue movieStart(double delay = 0, const std::string& type = "buildIn") {
    return OBValue::dictionary({{"effect", OBValue("movieStart")}, {"animationType", OBValue(type)}, {"beginTime", OBValue(delay)}});
}

// A GL transition from the first texture's slide to the second's.
inline OBValue transition(const std::string& effect, const std::string& from, const std::string& to, double seconds,
                          double direction = 0, double delay = 0) {
    // The delay and the direction go into the plugin's attributes while "beginTime" stays 0, so a
    // test that wants a delayed transition must not look for it there.
    OBValue attributes = OBValue::dictionary({{"animationDelay", OBValue(delay)}, {"direction", OBValue(direction)}});
    OBValue plugin = OBValue::dictionary({{"animationAttributes", attributes}, {"duration", OBValue(seconds)}});
    // The order of the two textures matters: the slide that goes comes first and the one that
    // arrives second.
    return OBValue::dictionary({{"effect", OBValue(effect)}, {"animationType", OBValue("transition")}, {"beginTime", OBValue(0.0)},
                                {"duration", OBValue(seconds)}, {"textures", OBValue::array({OBValue(from), OBValue(to)})},
                                {"pluginActions", OBValue::array({plugin})}});
}

inline OBValue state(const std::string& texture, double z = 0) {
    return OBValue::dictionary({{"texture", OBValue(texture)}, {"opacity", OBValue(1.0)}, {"zIndex", OBValue(z)}});
}

inline OBValue link(OBValue area, const std::string& url) {
    return OBValue::dictionary({{"targetRectangle", std::move(area)}, {"url", OBValue(url)}});
}

// States come first and animations second; both are plain arrays, so swapping them compiles and
// gives an event with the wrong contents.
inline OBValue event(OBArray states, OBArray animations, bool automatic = false, OBArray links = {}) {
    return OBValue::dictionary({{"automaticPlay", OBValue(automatic)}, {"eventInitialStates", OBValue(std::move(states))},
                                {"eventAnimations", OBValue(std::move(animations))}, {"hyperlinks", OBValue(std::move(links))}});
}

// The name is the key in the document's "textures" and is what states, animations and the
// soundtrack refer to. The file names are relative to the bundle folder.
struct Texture {
    std::string name;
    std::string file;        // written as a PNG of the colour unless empty
    // Used both for the record and for the PNG's pixels. The record keeps fractions, while the PNG
    // drops them and is at least 1 pixel each way: 100.5 × 0 gives a PNG of 100 × 1.
    double width = 0, height = 0;
    uint32_t colour = 0;     // 0xRRGGBB
    std::string movieFile;   // written as a placeholder file unless empty
    std::string movieLooping;
};

inline Texture texture(std::string name, std::string file, double width, double height, uint32_t colour,
                       std::string movieFile = {}, std::string movieLooping = {}) {
    return Texture{std::move(name), std::move(file), width, height, colour, std::move(movieFile), std::move(movieLooping)};
}

// Empty file names and looping modes are left out of the record altogether, so the reader meets a
// missing key and not an empty text.
inline OBValue textureRecord(const Texture& t) {
    OBDictionary r;
    if (!t.file.empty()) r.set("url", OBValue(t.file));
    r.set("width", OBValue(t.width));
    r.set("height", OBValue(t.height));
    if (!t.movieFile.empty()) r.set("movieUrl", OBValue(t.movieFile));
    if (!t.movieLooping.empty()) r.set("movieLooping", OBValue(t.movieLooping));
    return OBValue(std::move(r));
}

struct Show {
    double width = 400, height = 300;
    std::vector<Texture> textures;
    std::vector<OBValue> events;
    // Each entry is an index into the events. With three events, {0, 2} makes two slides: the
    // first has events 0 and 1, the second has event 2.
    std::vector<int> firstEvents;  // per slide
    bool looping = false;
    std::string soundtrack;        // a texture name
    int soundTrackMode = 0;
    int showMode = 0;
};

inline OBValue document(const Show& s) {
    OBDictionary textures;
    for (const Texture& t : s.textures) textures.set(t.name, textureRecord(t));
    OBArray navigator, events(s.events.begin(), s.events.end());
    for (int first : s.firstEvents) navigator.push_back(OBValue::dictionary({{"eventIndex", OBValue(first)}}));
    OBDictionary top;
    // Slides are counted by their first events, but "pageCount" is the number of events: two
    // slides with three events give 2 and 3. A show whose firstEvents is left empty therefore has
    // no slides, whatever its events.
    top.set("slideCount", OBValue(int64_t(s.firstEvents.size())));
    top.set("pageCount", OBValue(int64_t(s.events.size())));
    top.set("loopSlideshow", OBValue(s.looping));
    top.set("slideWidth", OBValue(s.width));
    top.set("slideHeight", OBValue(s.height));
    top.set("navigatorEvents", OBValue(std::move(navigator)));
    top.set("textures", OBValue(std::move(textures)));
    top.set("eventTimelines", OBValue(std::move(events)));
    top.set("showMode", OBValue(s.showMode));
    // Without a soundtrack the mode is left out too, so setting soundTrackMode alone has no effect
    // on the document.
    if (!s.soundtrack.empty()) {
        top.set("soundTrackMedia", OBValue::array({OBValue(s.soundtrack)}));
        top.set("soundTrackMode", OBValue(s.soundTrackMode));
    }
    return OBValue(std::move(top));
}

inline void writePNG(const SWXTestFolder& folder, const std::string& relative, size_t width, size_t height, uint32_t colour) {
    // Both halves get the same colour, which makes a picture of one colour.
    const OBData png = OBTestPNG::twoHalves(width, height, colour, colour);
    // The length is passed because PNG data contains zero bytes, at which a string made from the
    // pointer alone would stop.
    folder.write(relative, std::string(reinterpret_cast<const char*>(png.bytes()), png.length()));
}

// Writes the show as "<name>/swx.json" with its files; answers the bundle folder.
inline std::string writeShow(const SWXTestFolder& folder, const Show& s, const std::string& name = "show") {
    for (const Texture& t : s.textures) {
        if (!t.file.empty())
            writePNG(folder, name + "/" + t.file, size_t(std::max(1.0, t.width)), size_t(std::max(1.0, t.height)), t.colour);
        // The contents are just the text "movie", enough for a file that has to exist but not for
        // one that has to play.
        if (!t.movieFile.empty()) folder.write(name + "/" + t.movieFile, "movie");
    }
    folder.writeJSON(name + "/swx.json", document(s));
    return folder.path() + "/" + name;
}

}  // namespace swxlegacy
