// ux-caar: compiles a JSON description of a layer tree into a ".caar" archive,
// and dumps an archive as JSON. The description is documented in README.md.
//
//   ux-caar compile DESCRIPTION.json OUTPUT.caar
//   ux-caar dump FILE.caar

#include "platform/core/OBBoxing.h"
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXSpringAnimation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

struct BadDescription : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void bad(const std::string& what) { throw BadDescription(what); }

// A description is text a person wrote; an archive is bounded the same way.
constexpr size_t kMaximumDescriptionBytes = UXLayerArchive::maximumBytes;

double number(const OBValue& v, const std::string& what) {
    if (!v.isNumber()) bad(what + " is not a number");
    return v.doubleValue();
}

std::vector<double> numbers(const OBValue& v, size_t count, const std::string& what) {
    if (!v.isArray() || v.array().size() != count) bad(what + " needs " + std::to_string(count) + " numbers");
    std::vector<double> out;
    for (const OBValue& n : v.array()) out.push_back(number(n, what));
    return out;
}

Ref<GFColor> color(const OBValue& v, const std::string& what) {
    if (v.isString()) {
        std::string s = v.stringValue();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') bad(what + " is not #RRGGBB or #RRGGBBAA");
        auto part = [&](size_t i) {
            unsigned value = 0;
            const char* end = s.data() + i + 2;
            auto [stop, error] = std::from_chars(s.data() + i, end, value, 16);
            if (error != std::errc() || stop != end) bad(what + " is not #RRGGBB or #RRGGBBAA");
            return value / 255.0;
        };
        return GFColor::makeRGB(part(1), part(3), part(5), s.size() == 9 ? part(7) : 1.0);
    }
    std::vector<double> c = numbers(v, 4, what);
    return GFColor::makeRGB(c[0], c[1], c[2], c[3]);
}

Ref<GFPath> path(const OBValue& v, const std::string& what) {
    Ref<GFPath> p = GFPath::make();
    if (v.isDictionary()) {
        const OBDictionary& d = v.dictionary();
        if (d.contains("rect")) {
            auto r = numbers(d["rect"], 4, what);
            return GFPath::makeWithRect(GFRectMake(r[0], r[1], r[2], r[3]));
        }
        if (d.contains("ellipse")) {
            auto r = numbers(d["ellipse"], 4, what);
            return GFPath::makeWithEllipseInRect(GFRectMake(r[0], r[1], r[2], r[3]));
        }
        if (d.contains("roundedRect")) {
            auto r = numbers(d["roundedRect"], 5, what);
            return GFPath::makeWithRoundedRect(GFRectMake(r[0], r[1], r[2], r[3]), r[4], r[4]);
        }
        bad(what + " is not a known shape");
    }
    if (!v.isArray()) bad(what + " is not a path");
    for (const OBValue& e : v.array()) {
        if (!e.isArray() || e.array().empty() || !e.array()[0].isString()) bad(what + " has an element that is not [verb, …]");
        std::string verb = e.array()[0].stringValue();
        OBValue rest(OBArray(e.array().begin() + 1, e.array().end()));
        if (verb == "move") {
            auto a = numbers(rest, 2, what);
            p->moveToPoint({a[0], a[1]});
        } else if (verb == "line") {
            auto a = numbers(rest, 2, what);
            p->addLineToPoint({a[0], a[1]});
        } else if (verb == "quad") {
            auto a = numbers(rest, 4, what);
            p->addQuadCurveToPoint({a[0], a[1]}, {a[2], a[3]});
        } else if (verb == "curve") {
            auto a = numbers(rest, 6, what);
            p->addCurveToPoint({a[0], a[1]}, {a[2], a[3]}, {a[4], a[5]});
        } else if (verb == "close") {
            p->closeSubpath();
        } else {
            bad(what + " has an unknown verb " + verb);
        }
    }
    return p;
}

UXTransform3D transform(const OBValue& v, const std::string& what) {
    if (v.isArray()) {
        auto m = numbers(v, 16, what);
        UXTransform3D t;
        std::copy(m.begin(), m.end(), &t.m11);
        return t;
    }
    if (!v.isDictionary()) bad(what + " is not a transform");
    const OBDictionary& d = v.dictionary();
    UXTransform3D t = UXTransform3DIdentity;
    if (d.contains("scale")) {
        auto s = numbers(d["scale"], 3, what);
        t = UXTransform3DConcat(t, UXTransform3DMakeScale(s[0], s[1], s[2]));
    }
    if (d.contains("rotate")) {
        auto r = numbers(d["rotate"], 4, what);
        t = UXTransform3DConcat(t, UXTransform3DMakeRotation(r[0], r[1], r[2], r[3]));
    }
    if (d.contains("translate")) {
        auto s = numbers(d["translate"], 3, what);
        t = UXTransform3DConcat(t, UXTransform3DMakeTranslation(s[0], s[1], s[2]));
    }
    if (d.contains("m34")) t.m34 = number(d["m34"], what);
    return t;
}

bool isColorKey(std::string_view key) {
    return key.size() >= 5 && (key.substr(key.size() - 5) == "Color" || key.substr(key.size() - 5) == "color");
}

// A JSON value as the property of the key path holds it (its kind read off a sample layer).
OBValue propertyValue(const UXLayer& sample, const std::string& keyPath, const OBValue& v) {
    std::string last = keyPath.substr(keyPath.rfind('.') == std::string::npos ? 0 : keyPath.rfind('.') + 1);
    if (isColorKey(last)) return v.isNull() ? OBValue() : OBValue(color(v, keyPath));
    if (last == "path" || last == "shadowPath") return OBValue(path(v, keyPath));
    if (keyPath == "colors") {
        OBArray list;
        for (const OBValue& c : v.isArray() ? v.array() : OBArray()) list.push_back(OBValue(color(c, keyPath)));
        return OBValue(std::move(list));
    }
    OBValue kind = sample.valueForAnimationKeyPath(keyPath);
    if (kind.isStruct()) {
        std::string encoding = kind.typeEncoding();
        if (encoding == OBStructEncoding<UXTransform3D>::value) return obBox(transform(v, keyPath));
        if (encoding == OBStructEncoding<GFRect>::value) {
            auto r = numbers(v, 4, keyPath);
            return obBox(GFRectMake(r[0], r[1], r[2], r[3]));
        }
        if (encoding == OBStructEncoding<GFPoint>::value) {
            auto p = numbers(v, 2, keyPath);
            return obBox(GFPoint{p[0], p[1]});
        }
        if (encoding == OBStructEncoding<GFSize>::value) {
            auto p = numbers(v, 2, keyPath);
            return obBox(GFSize{p[0], p[1]});
        }
        bad(keyPath + " has a kind this tool does not write");
    }
    return v;
}

void setTiming(UXAnimation& a, const OBDictionary& d) {
    if (d.contains("beginTime")) a.setBeginTime(number(d["beginTime"], "beginTime"));
    if (d.contains("duration")) a.setDuration(number(d["duration"], "duration"));
    if (d.contains("speed")) a.setSpeed(number(d["speed"], "speed"));
    if (d.contains("timeOffset")) a.setTimeOffset(number(d["timeOffset"], "timeOffset"));
    if (d.contains("repeatCount")) a.setRepeatCount(float(number(d["repeatCount"], "repeatCount")));
    if (d.contains("repeatDuration")) a.setRepeatDuration(number(d["repeatDuration"], "repeatDuration"));
    if (d.contains("autoreverses")) a.setAutoreverses(d["autoreverses"].boolValue());
    if (d.contains("fillMode")) a.setFillMode(d["fillMode"].stringValue());
    if (d.contains("removedOnCompletion")) a.setRemovedOnCompletion(d["removedOnCompletion"].boolValue());
}

Ref<UXMediaTimingFunction> timingFunction(const OBValue& v) {
    if (v.isString()) {
        Ref<UXMediaTimingFunction> f = UXMediaTimingFunction::functionWithName(v.stringValue());
        if (!f) bad("unknown timing function " + v.stringValue());
        return f;
    }
    auto c = numbers(v, 4, "timingFunction");
    return UXMediaTimingFunction::functionWithControlPoints(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}

Ref<UXAnimation> animation(const OBValue& v, const UXLayer& sample) {
    if (!v.isDictionary()) bad("an animation is not an object");
    const OBDictionary& d = v.dictionary();
    std::string cls = d.contains("class") ? d["class"].stringValue() : "UXBasicAnimation";
    std::string keyPath = d.contains("keyPath") ? d["keyPath"].stringValue() : "";
    auto value = [&](const char* key) { return d.contains(key) ? propertyValue(sample, keyPath, d[key]) : OBValue(); };
    Ref<UXAnimation> a;
    if (cls == "UXBasicAnimation" || cls == "UXSpringAnimation") {
        Ref<UXBasicAnimation> basic = cls == "UXBasicAnimation" ? UXBasicAnimation::animationWithKeyPath(keyPath)
                                                                : Ref<UXBasicAnimation>(UXSpringAnimation::animationWithKeyPath(keyPath));
        basic->setFromValue(value("fromValue"));
        basic->setToValue(value("toValue"));
        basic->setByValue(value("byValue"));
        if (auto spring = obCast<UXSpringAnimation>(basic)) {
            if (d.contains("mass")) spring->setMass(number(d["mass"], "mass"));
            if (d.contains("stiffness")) spring->setStiffness(number(d["stiffness"], "stiffness"));
            if (d.contains("damping")) spring->setDamping(number(d["damping"], "damping"));
            if (d.contains("initialVelocity")) spring->setInitialVelocity(number(d["initialVelocity"], "initialVelocity"));
        }
        basic->setAdditive(d.contains("additive") && d["additive"].boolValue());
        a = basic;
    } else if (cls == "UXKeyframeAnimation") {
        Ref<UXKeyframeAnimation> keys = UXKeyframeAnimation::animationWithKeyPath(keyPath);
        OBArray values;
        for (const OBValue& e : d.contains("values") ? d["values"].array() : OBArray()) values.push_back(propertyValue(sample, keyPath, e));
        keys->setValues(std::move(values));
        if (d.contains("keyTimes")) keys->setKeyTimes(d["keyTimes"].array());
        std::vector<Ref<UXMediaTimingFunction>> functions;
        for (const OBValue& f : d.contains("timingFunctions") ? d["timingFunctions"].array() : OBArray()) functions.push_back(timingFunction(f));
        keys->setTimingFunctions(std::move(functions));
        if (d.contains("calculationMode")) keys->setCalculationMode(d["calculationMode"].stringValue());
        if (d.contains("path")) keys->setPath(path(d["path"], "path"));
        keys->setAdditive(d.contains("additive") && d["additive"].boolValue());
        a = keys;
    } else if (cls == "UXAnimationGroup") {
        Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
        std::vector<Ref<UXAnimation>> members;
        for (const OBValue& m : d.contains("animations") ? d["animations"].array() : OBArray()) members.push_back(animation(m, sample));
        group->setAnimations(std::move(members));
        a = group;
    } else if (cls == "UXLayerTransition") {
        Ref<UXLayerTransition> t = UXLayerTransition::animation();
        if (d.contains("type")) t->setType(d["type"].stringValue());
        a = t;
    } else {
        bad("unknown animation class " + cls);
    }
    if (d.contains("timingFunction")) a->setTimingFunction(timingFunction(d["timingFunction"]));
    setTiming(*a, d);
    return a;
}

const char* const layerTimingKeys[] = {"beginTime", "duration", "speed", "timeOffset", "repeatCount", "repeatDuration",
                                       "autoreverses", "fillMode"};

Ref<UXLayer> layer(const OBValue& v) {
    if (!v.isDictionary()) bad("a layer is not an object");
    const OBDictionary& d = v.dictionary();
    std::string cls = d.contains("class") ? d["class"].stringValue() : "UXLayer";
    OBClass* c = obClassNamed(cls);
    Ref<UXLayer> l = c ? obCast<UXLayer>(c->makeInstance()) : nullptr;
    if (!l) bad("unknown layer class " + cls);
    for (const auto& [key, value] : d) {
        if (key == "class" || key == "sublayers" || key == "animations" || key == "mask") continue;
        if (key == "name") {
            l->setName(value.stringValue());
            continue;
        }
        bool timing = std::find(std::begin(layerTimingKeys), std::end(layerTimingKeys), key) != std::end(layerTimingKeys);
        bool known = std::find(UXLayerPropertyKeys().begin(), UXLayerPropertyKeys().end(), key) != UXLayerPropertyKeys().end();
        if (!timing && !known) bad("unknown layer key " + key);
        if (timing) obSetValueForKeyPath(l.get(), value, key);
        else l->setPresentationValueForKeyPath(key, propertyValue(*l, key, value));
    }
    for (const OBValue& s : d.contains("sublayers") ? d["sublayers"].array() : OBArray()) l->addSublayer(layer(s).get());
    if (d.contains("mask")) l->setMask(layer(d["mask"]));
    if (d.contains("animations")) {
        if (!d["animations"].isDictionary()) bad("animations is not an object");
        for (const auto& [key, a] : d["animations"].dictionary()) {
            Ref<UXAnimation> made = animation(a, *l);
            l->addAnimation_forKey(made.get(), key);
            // Archived begin times are the document's: 0 is the start of the layer's time, not "now".
            l->animationForKey(key)->setBeginTime(made->beginTime());
        }
    }
    return l;
}

UXLayer* findLayer(UXLayer* l, const std::string& name) {
    if (l->name() == name) return l;
    for (const auto& s : l->sublayers())
        if (UXLayer* found = findLayer(s.get(), name)) return found;
    return nullptr;
}

OBDictionary published(UXLayer* root, const OBValue& v) {
    OBDictionary out;
    if (v.isNull()) return out;
    if (!v.isDictionary()) bad("publishedObjects is not an object");
    for (const auto& [key, target] : v.dictionary()) {
        std::string t = target.stringValue(), name = t.substr(0, t.find('#'));
        UXLayer* l = findLayer(root, name);
        if (!l) bad("no layer named " + name + " to publish");
        if (t.find('#') == std::string::npos) {
            out.set(key, OBValue(Ref<UXLayer>(l)));
        } else {
            Ref<UXAnimation> a = l->animationForKey(t.substr(t.find('#') + 1));
            if (!a) bad("no animation " + t + " to publish");
            out.set(key, OBValue(a));
        }
    }
    return out;
}

OBValue dumpAnimation(const UXAnimation& a) {
    OBDictionary d;
    d.set("class", OBValue(obClassNameOf(&a)));
    d.set("duration", OBValue(a.duration()));
    if (auto p = dynamic_cast<const UXPropertyAnimation*>(&a)) d.set("keyPath", OBValue(p->keyPath()));
    if (auto g = dynamic_cast<const UXAnimationGroup*>(&a)) {
        OBArray members;
        for (const auto& m : g->animations()) members.push_back(dumpAnimation(*m));
        d.set("animations", OBValue(std::move(members)));
    }
    return OBValue(std::move(d));
}

OBValue dumpLayer(UXLayer* l) {
    OBDictionary d;
    d.set("class", OBValue(obClassNameOf(l)));
    d.set("name", OBValue(l->name()));
    d.set("duration", OBValue(l->duration()));
    OBArray sublayers;
    for (const auto& s : l->sublayers()) sublayers.push_back(dumpLayer(s.get()));
    d.set("sublayers", OBValue(std::move(sublayers)));
    OBDictionary animations;
    for (const std::string& key : l->animationKeys()) animations.set(key, dumpAnimation(*l->animationForKey(key)));
    d.set("animations", OBValue(std::move(animations)));
    return OBValue(std::move(d));
}

int compile(const std::string& in, const std::string& out) {
    Ref<OBError> error;
    std::optional<OBData> text = OBData::dataWithContentsOfRegularFile(in, kMaximumDescriptionBytes, &error);
    OBValue json = text ? OBJSONSerialization::JSONObjectWithData_options_error(*text, 0, &error) : OBValue();
    if (!json.isDictionary()) {
        std::fprintf(stderr, "ux-caar: cannot read %s%s%s\n", in.c_str(), error ? ": " : "",
                     error ? error->localizedDescription().c_str() : "");
        return 1;
    }
    const OBDictionary& d = json.dictionary();
    Ref<UXLayer> root = layer(d["rootLayer"]);
    auto data = UXLayerArchive::dataWithRootLayer_geometryFlipped_publishedObjects(
        root.get(), d.contains("geometryFlipped") && d["geometryFlipped"].boolValue(), published(root.get(), d["publishedObjects"]), &error);
    if (!data) bad(error ? error->localizedDescription() : "the tree cannot be archived");
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data->bytes()), std::streamsize(data->size()));
    if (!file) {
        std::fprintf(stderr, "ux-caar: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

int dump(const std::string& in) {
    Ref<OBError> error;
    Ref<UXLayerArchive> archive = UXLayerArchive::archiveWithContentsOfFile_error(in, &error);
    if (!archive) {
        std::fprintf(stderr, "ux-caar: %s: %s\n", in.c_str(), error ? error->localizedDescription().c_str() : "not an archive");
        return 1;
    }
    OBDictionary d;
    d.set("geometryFlipped", OBValue(archive->isGeometryFlipped()));
    d.set("rootLayer", dumpLayer(archive->rootLayer().get()));
    OBDictionary published;
    for (const auto& [key, value] : archive->publishedObjects()) {
        OBDictionary entry;
        entry.set("class", OBValue(obClassNameOf(value.object().get())));
        if (auto l = obCast<UXLayer>(value.object())) entry.set("name", OBValue(l->name()));
        published.set(key, OBValue(std::move(entry)));
    }
    d.set("publishedObjects", OBValue(std::move(published)));
    auto text = OBJSONSerialization::dataWithJSONObject_options_error(
        OBValue(std::move(d)), OBJSONWritingPrettyPrinted | OBJSONWritingSortedKeys | OBJSONWritingWithoutEscapingSlashes, nullptr);
    if (!text) return 1;
    std::fwrite(text->bytes(), 1, text->size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "compile" && argc == 4) return compile(argv[2], argv[3]);
        if (command == "dump" && argc == 3) return dump(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ux-caar: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: ux-caar compile DESCRIPTION.json OUTPUT.caar\n       ux-caar dump FILE.caar\n");
    return 2;
}
