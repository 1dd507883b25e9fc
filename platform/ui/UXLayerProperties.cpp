/*
 * Maps a layer's geometry into its superlayer's space, and reads and writes its properties as
 * boxed values by key path. A path is split at its first dot: the head picks a getter and setter
 * from one table, and what follows goes to an editor that changes one part inside a copy of the
 * whole value, which is then stored back. Reads and writes share this route and differ only in
 * which of newValue and out is null. The same table supplies the list of keys, while the list of
 * animatable keys and the table of editors are separate and have to be kept in step with it.
 */
#include "platform/ui/UXLayerProperties.h"

#include "platform/core/OBBoxing.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayerFilter.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

// Moves the anchor to the origin, transforms, then moves to the position, so the position is where
// the anchor lands. With bounds {0, 0, 4, 2}, a centred anchor and position (10, 10), the corner
// (0, 0) lands at (8, 9). zPosition and anchorPointZ take no part here.
UXPlaneTransform UXLayerProperties::toSuperlayer() const {
    GFPoint a = anchorInBounds();
    UXPlaneTransform m = UXPlaneTransform::translation(-a.x, -a.y);
    if (!UXTransform3DIsIdentity(transform)) m = m.then(UXPlaneTransform::fromTransform3D(transform));
    return m.then(UXPlaneTransform::translation(position.x, position.y));
}

UXPlaneTransform UXLayerProperties::sublayerSpace() const {
    UXPlaneTransform m;
    if (geometryFlipped) {
        UXPlaneTransform flip;
        flip.m[1][1] = -1;
        // This gives y' = 2 · origin.y + height − y, which mirrors the bounds onto themselves:
        // with origin.y 10 and height 20, 10 becomes 30 and 30 becomes 10. Negating y alone would
        // move the content out of the bounds.
        flip.m[2][1] = 2 * bounds.origin.y + bounds.size.height;
        m = flip;
    }
    if (!UXTransform3DIsIdentity(sublayerTransform)) {
        // The sublayer transform turns about this layer's own anchor and comes after the flip.
        // toSuperlayerSpace3D keeps the same order, and the two have to agree.
        GFPoint a = anchorInBounds();
        m = m.then(UXPlaneTransform::translation(-a.x, -a.y))
                .then(UXPlaneTransform::fromTransform3D(sublayerTransform))
                .then(UXPlaneTransform::translation(a.x, a.y));
    }
    return m;
}

UXPlaneTransform UXLayerProperties::toSuperlayerSpace(const UXLayerProperties* superlayer) const {
    if (!superlayer) return toSuperlayer();
    // Composing two flattened maps loses depth. That does not matter when the superlayer has no
    // sublayer transform to act on it, or when this layer stays in the plane z = 0. Otherwise a
    // turned layer under a perspective would come out wrong, so the full three-dimensional product
    // is built and flattened once at the end.
    if (UXTransform3DIsIdentity(superlayer->sublayerTransform) ||
        (UXTransform3DIsAffine(transform) && zPosition == 0 && anchorPointZ == 0))
        return toSuperlayer().then(superlayer->sublayerSpace());
    return UXPlaneTransform::fromTransform3D(toSuperlayerSpace3D(superlayer));
}

UXTransform3D UXLayerProperties::toSuperlayerSpace3D(const UXLayerProperties* superlayer) const {
    GFPoint a = anchorInBounds();
    // Subtracting anchorPointZ before the transform makes turns pivot about the anchor in depth
    // too; zPosition is added afterwards, so the layer's own transform does not act on it.
    UXTransform3D m = UXTransform3DConcat(UXTransform3DMakeTranslation(-a.x, -a.y, -anchorPointZ), transform);
    m = UXTransform3DConcat(m, UXTransform3DMakeTranslation(position.x, position.y, zPosition));
    if (!superlayer) return m;
    if (superlayer->geometryFlipped) {
        UXTransform3D flip = UXTransform3DMakeScale(1, -1, 1);
        flip.m42 = 2 * superlayer->bounds.origin.y + superlayer->bounds.size.height;
        m = UXTransform3DConcat(m, flip);
    }
    // The superlayer's transform is applied about its anchor, with no test for identity: in that
    // case the two translations cancel. The shift has no z part, because only the layer's own
    // anchor depth counts.
    GFPoint pa = superlayer->anchorInBounds();
    m = UXTransform3DConcat(m, UXTransform3DMakeTranslation(-pa.x, -pa.y, 0));
    m = UXTransform3DConcat(m, superlayer->sublayerTransform);
    return UXTransform3DConcat(m, UXTransform3DMakeTranslation(pa.x, pa.y, 0));
}

// Decides from the two transforms alone; position, anchor and flip have no say. They are
// concatenated first because a half turn about y on the layer and another on its superlayer cancel
// out, which testing either by itself would miss.
bool UXLayerProperties::isTurnedAway(const UXLayerProperties* superlayer) const {
    if (doubleSided) return false;
    UXTransform3D seen = superlayer ? UXTransform3DConcat(transform, superlayer->sublayerTransform) : transform;
    return !UXTransform3DShowsFront(seen);
}

namespace {

using Getter = std::function<OBValue(const UXLayerProperties&)>;
using Setter = std::function<void(UXLayerProperties&, const OBValue&)>;
// How the table reaches one property. Both functions deal in the whole value; parts such as
// "position.x" are handled by an Editor between a get and a set.
struct Accessor {
    Getter get;
    Setter set;
};

// Accepts either colour class but stores a GFColor, so a UXColor written through a key path reads
// back as a GFColor.
Ref<GFColor> colorFrom(const OBValue& v) {
    if (auto c = v.objectAs<UXColor>()) return c->gfColor();
    return v.objectAs<GFColor>();
}

template <class T>
T structFrom(const OBValue& v, T fallback) {
    // The encoding is checked before unboxing, so a value of another struct type, or no struct at
    // all, yields the fallback. Setters pass the current field as the fallback: writing a number
    // to "position" leaves it unchanged, yet the write still reports success.
    return v.isStruct() && v.typeEncoding() == OBStructEncoding<T>::value ? v.structAs<T>() : fallback;
}

template <class T>
Accessor structField(T UXLayerProperties::*field) {
    return {[field](const UXLayerProperties& p) { return obBox(p.*field); },
            [field](UXLayerProperties& p, const OBValue& v) { p.*field = structFrom<T>(v, p.*field); }};
}

template <class T>
Accessor numberField(T UXLayerProperties::*field) {
    // Numbers travel as double whatever the field's type, and the setter converts back. For the
    // integer masks that drops a fraction, so 7.9 is stored as 7.
    return {[field](const UXLayerProperties& p) { return OBValue(double(p.*field)); },
            [field](UXLayerProperties& p, const OBValue& v) { p.*field = T(v.doubleValue()); }};
}

Accessor boolField(bool UXLayerProperties::*field) {
    return {[field](const UXLayerProperties& p) { return OBValue(p.*field); },
            [field](UXLayerProperties& p, const OBValue& v) { p.*field = v.boolValue(); }};
}

Accessor stringField(std::string UXLayerProperties::*field) {
    return {[field](const UXLayerProperties& p) { return OBValue(p.*field); },
            [field](UXLayerProperties& p, const OBValue& v) { p.*field = v.stringValue(); }};
}

// Stores the value without checking its type, so code that reads such a field has to test what it
// holds, as editFilters does with isArray.
Accessor valueField(OBValue UXLayerProperties::*field) {
    return {[field](const UXLayerProperties& p) { return p.*field; },
            [field](UXLayerProperties& p, const OBValue& v) { p.*field = v; }};
}

Accessor colorField(Ref<GFColor> UXLayerProperties::*field) {
    // A null colour reads as an empty value rather than a box around a null reference.
    return {[field](const UXLayerProperties& p) { return p.*field ? OBValue(p.*field) : OBValue(); },
            [field](UXLayerProperties& p, const OBValue& v) { p.*field = colorFrom(v); }};
}

// Sub-paths of the geometry structures, edited inside the whole value.
using Editor = std::function<bool(OBValue& whole, std::string_view rest, const OBValue* newValue, OBValue* out)>;

// The write comes before the read, so given both pointers this reports the new number.
// editTransform's decomposed parts and editFilters report the old one; the public functions pass
// at most one of the two, so callers see no difference. The double reference also requires the
// geometry fields to be doubles.
bool editNumber(double& field, const OBValue* newValue, OBValue* out) {
    if (newValue) field = newValue->doubleValue();
    if (out) *out = OBValue(field);
    return true;
}

bool editPoint(GFPoint& p, std::string_view rest, const OBValue* newValue, OBValue* out) {
    if (rest == "x") return editNumber(p.x, newValue, out);
    if (rest == "y") return editNumber(p.y, newValue, out);
    return false;
}

bool editSize(GFSize& s, std::string_view rest, const OBValue* newValue, OBValue* out) {
    if (rest == "width") return editNumber(s.width, newValue, out);
    if (rest == "height") return editNumber(s.height, newValue, out);
    return false;
}

// Splits once more: "size.width" becomes head "size" and tail "width", while "size" alone has an
// empty tail and stands for the whole size. Without a dot, substr with npos takes all of the text
// as the head.
bool editRect(GFRect& r, std::string_view rest, const OBValue* newValue, OBValue* out) {
    size_t dot = rest.find('.');
    std::string_view head = rest.substr(0, dot);
    std::string_view tail = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    if (head == "origin") {
        if (tail.empty()) {
            if (newValue) r.origin = structFrom<GFPoint>(*newValue, r.origin);
            if (out) *out = obBox(r.origin);
            return true;
        }
        return editPoint(r.origin, tail, newValue, out);
    }
    if (head == "size") {
        if (tail.empty()) {
            if (newValue) r.size = structFrom<GFSize>(*newValue, r.size);
            if (out) *out = obBox(r.size);
            return true;
        }
        return editSize(r.size, tail, newValue, out);
    }
    return false;
}

// "rotation(.x|.y|.z)", "scale(.x|.y|.z|.xy)", "translation(.x|.y|.z)". A flat transform edits
// its affine parts, so a shear survives; any other is taken apart in three dimensions.
bool editTransform(UXTransform3D& t, std::string_view rest, const OBValue* newValue, OBValue* out) {
    // Handled before any decomposition: only m41 and m42 are written, so the rest of the matrix,
    // depth included, keeps its exact values. The pair is boxed as a GFSize, and a value of
    // another type changes nothing.
    if (rest == "translation") {
        GFSize s{t.m41, t.m42};
        if (newValue) {
            s = structFrom<GFSize>(*newValue, s);
            t.m41 = s.width;
            t.m42 = s.height;
        }
        if (out) *out = obBox(s);
        return true;
    }
    // The listed sub-paths need a third dimension, so they take the other branch even when the
    // matrix is still affine; an affine decomposition has no field for them.
    bool flat = UXTransform3DIsAffine(t) && rest != "rotation.x" && rest != "rotation.y" && rest != "scale.z" &&
                rest != "translation.z";
    if (flat) {
        UXAffineDecomposition d = UXAffineTransformDecompose(UXTransform3DGetAffineTransform(t));
        std::vector<double*> fields;
        if (rest == "rotation" || rest == "rotation.z") fields = {&d.rotation};
        else if (rest == "scale" || rest == "scale.xy") fields = {&d.scaleX, &d.scaleY};
        else if (rest == "scale.x") fields = {&d.scaleX};
        else if (rest == "scale.y") fields = {&d.scaleY};
        else if (rest == "translation.x") fields = {&d.translationX};
        else if (rest == "translation.y") fields = {&d.translationY};
        else return false;
        // A uniform scale reads as the mean of its axes: 2 and 4 give 3. Writing then sets both to
        // the new number, so a difference between the axes is lost.
        if (out) *out = OBValue(fields.size() == 2 ? (*fields[0] + *fields[1]) / 2 : *fields[0]);
        if (!newValue) return true;
        for (double* f : fields) *f = newValue->doubleValue();
        t = UXTransform3DMakeAffineTransform(UXAffineTransformRecompose(d));
        return true;
    }
    // d holds plain copies of the parts, and the pointers collected below aim into it. The matrix
    // changes only at the recompose, so a read or an unknown sub-path leaves it as it was.
    UXTransform3DDecomposition d = UXTransform3DDecompose(t);
    std::vector<double*> fields;
    if (rest == "rotation" || rest == "rotation.z") fields = {&d.rotationZ};
    else if (rest == "rotation.x") fields = {&d.rotationX};
    else if (rest == "rotation.y") fields = {&d.rotationY};
    else if (rest == "scale") fields = {&d.scaleX, &d.scaleY, &d.scaleZ};
    else if (rest == "scale.xy") fields = {&d.scaleX, &d.scaleY};
    else if (rest == "scale.x") fields = {&d.scaleX};
    else if (rest == "scale.y") fields = {&d.scaleY};
    else if (rest == "scale.z") fields = {&d.scaleZ};
    else if (rest == "translation.x") fields = {&d.translationX};
    else if (rest == "translation.y") fields = {&d.translationY};
    else if (rest == "translation.z") fields = {&d.translationZ};
    else return false;
    // The same mean over one, two or three axes: for "scale", 1, 1 and 4 give 2.
    double sum = 0;
    for (double* f : fields) sum += *f;
    if (out) *out = OBValue(sum / double(fields.size()));
    if (!newValue) return true;
    for (double* f : fields) *f = newValue->doubleValue();
    t = UXTransform3DRecompose(d);
    return true;
}

// Adapts an editor for a plain struct to boxed values: unbox, edit, box again. When the sub-path
// is unknown or nothing is written, the caller's value stays untouched.
template <class T>
Editor editorFor(bool (*edit)(T&, std::string_view, const OBValue*, OBValue*)) {
    return [edit](OBValue& whole, std::string_view rest, const OBValue* newValue, OBValue* out) {
        // No encoding check here: T has to be the type of the field behind the key, a pairing
        // subPathEditor is responsible for.
        T value = whole.structAs<T>();
        if (!edit(value, rest, newValue, out)) return false;
        if (newValue) whole = obBox(value);
        return true;
    };
}

// The one table of keys. It is built on first use and never freed, so it remains usable while
// other statics are destroyed. std::less<> allows lookup by string_view without building a string,
// and the map's sorting gives the keys their fixed order. A key may differ from its field, as
// "type" does for gradientType; kind, backdropRadius and backdropSaturation have no key and cannot
// be reached by path.
const std::map<std::string, Accessor, std::less<>>& accessors() {
    static const auto* table = new std::map<std::string, Accessor, std::less<>>{
        {"bounds", structField(&UXLayerProperties::bounds)},
        {"position", structField(&UXLayerProperties::position)},
        {"zPosition", numberField(&UXLayerProperties::zPosition)},
        {"anchorPoint", structField(&UXLayerProperties::anchorPoint)},
        {"anchorPointZ", numberField(&UXLayerProperties::anchorPointZ)},
        {"transform", structField(&UXLayerProperties::transform)},
        {"sublayerTransform", structField(&UXLayerProperties::sublayerTransform)},
        {"geometryFlipped", boolField(&UXLayerProperties::geometryFlipped)},
        {"opacity", numberField(&UXLayerProperties::opacity)},
        {"hidden", boolField(&UXLayerProperties::hidden)},
        {"masksToBounds", boolField(&UXLayerProperties::masksToBounds)},
        {"opaque", boolField(&UXLayerProperties::opaque)},
        {"doubleSided", boolField(&UXLayerProperties::doubleSided)},
        {"backgroundColor", colorField(&UXLayerProperties::backgroundColor)},
        {"cornerRadius", numberField(&UXLayerProperties::cornerRadius)},
        {"borderWidth", numberField(&UXLayerProperties::borderWidth)},
        {"borderColor", colorField(&UXLayerProperties::borderColor)},
        {"contents",
         {[](const UXLayerProperties& p) { return p.contents ? OBValue(p.contents) : OBValue(); },
          [](UXLayerProperties& p, const OBValue& v) { p.contents = v.object(); }}},
        {"contentsRect", structField(&UXLayerProperties::contentsRect)},
        {"contentsCenter", structField(&UXLayerProperties::contentsCenter)},
        {"contentsGravity", stringField(&UXLayerProperties::contentsGravity)},
        {"contentsScale", numberField(&UXLayerProperties::contentsScale)},
        {"shadowColor", colorField(&UXLayerProperties::shadowColor)},
        {"shadowOpacity", numberField(&UXLayerProperties::shadowOpacity)},
        {"shadowOffset", structField(&UXLayerProperties::shadowOffset)},
        {"shadowRadius", numberField(&UXLayerProperties::shadowRadius)},
        {"shadowPath",
         {[](const UXLayerProperties& p) { return p.shadowPath ? OBValue(p.shadowPath) : OBValue(); },
          [](UXLayerProperties& p, const OBValue& v) { p.shadowPath = v.objectAs<GFPath>(); }}},
        {"filters", valueField(&UXLayerProperties::filters)},
        {"compositingFilter", valueField(&UXLayerProperties::compositingFilter)},
        {"edgeAntialiasingMask", numberField(&UXLayerProperties::edgeAntialiasingMask)},
        {"maskedCorners", numberField(&UXLayerProperties::maskedCorners)},
        {"minificationFilter", stringField(&UXLayerProperties::minificationFilter)},
        {"magnificationFilter", stringField(&UXLayerProperties::magnificationFilter)},
        {"minificationFilterBias", numberField(&UXLayerProperties::minificationFilterBias)},
        {"path",
         {[](const UXLayerProperties& p) { return p.path ? OBValue(p.path) : OBValue(); },
          [](UXLayerProperties& p, const OBValue& v) { p.path = v.objectAs<GFPath>(); }}},
        {"fillColor", colorField(&UXLayerProperties::fillColor)},
        {"fillRule", stringField(&UXLayerProperties::fillRule)},
        {"strokeColor", colorField(&UXLayerProperties::strokeColor)},
        {"lineWidth", numberField(&UXLayerProperties::lineWidth)},
        {"lineCap", stringField(&UXLayerProperties::lineCap)},
        {"lineJoin", stringField(&UXLayerProperties::lineJoin)},
        {"miterLimit", numberField(&UXLayerProperties::miterLimit)},
        {"lineDashPattern", valueField(&UXLayerProperties::lineDashPattern)},
        {"lineDashPhase", numberField(&UXLayerProperties::lineDashPhase)},
        {"strokeStart", numberField(&UXLayerProperties::strokeStart)},
        {"strokeEnd", numberField(&UXLayerProperties::strokeEnd)},
        {"colors", valueField(&UXLayerProperties::colors)},
        {"locations", valueField(&UXLayerProperties::locations)},
        {"startPoint", structField(&UXLayerProperties::startPoint)},
        {"endPoint", structField(&UXLayerProperties::endPoint)},
        {"type", stringField(&UXLayerProperties::gradientType)},
        {"shouldRasterize", boolField(&UXLayerProperties::shouldRasterize)},
        {"rasterizationScale", numberField(&UXLayerProperties::rasterizationScale)},
        {"allowsGroupOpacity", boolField(&UXLayerProperties::allowsGroupOpacity)},
    };
    return *table;
}

// "filters.<name>.<input>": the named filter's input, on a copy of the filter and the list.
bool editFilters(OBValue& list, std::string_view rest, const OBValue* newValue, OBValue* out) {
    // The first dot ends the name, so "dim.inputColor" gives "dim" and "inputColor"; further dots
    // stay in the key, and a filter whose name contains a dot cannot be found.
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos || !list.isArray()) return false;
    std::string_view name = rest.substr(0, dot);
    std::string key(rest.substr(dot + 1));
    OBArray filters = list.array();
    // The first filter with the name wins, so later ones with the same name are out of reach.
    // Entries that are not filters are skipped.
    for (OBValue& entry : filters) {
        Ref<UXLayerFilter> filter = entry.objectAs<UXLayerFilter>();
        if (!filter || filter->name() != name) continue;
        if (out) *out = filter->inputForKey(key);
        if (newValue) {
            // The copied array still refers to the same filter objects as the model or another
            // layer. Setting the input on the found filter itself would show through there, so the
            // entry gets a changed copy.
            Ref<UXLayerFilter> changed = filter->copy();
            changed->setInput_forKey(*newValue, key);
            entry = OBValue(changed);
            // entry refers into filters, which is moved away here, so this has to be the last use
            // of either before returning.
            list = OBValue(std::move(filters));
        }
        return true;
    }
    return false;
}

// Gives an empty function for a key without parts, which makes a path such as "opacity.x" fail.
// Each struct type named here has to match the field's type in accessors(), since the editor
// unboxes without checking; a new struct property needs an entry in both places.
Editor subPathEditor(std::string_view head) {
    if (head == "filters") return &editFilters;
    if (head == "bounds" || head == "contentsRect" || head == "contentsCenter") return editorFor<GFRect>(&editRect);
    if (head == "position" || head == "anchorPoint") return editorFor<GFPoint>(&editPoint);
    if (head == "shadowOffset") return editorFor<GFSize>(&editSize);
    if (head == "startPoint" || head == "endPoint") return editorFor<GFPoint>(&editPoint);
    if (head == "transform" || head == "sublayerTransform") return editorFor<UXTransform3D>(&editTransform);
    return nullptr;
}

// The shared route for reads and writes: properties change only when newValue is set, and a null
// out is skipped. False means that the path was not resolved, and then nothing has been changed.
bool access(UXLayerProperties& p, std::string_view keyPath, const OBValue* newValue, OBValue* out) {
    size_t dot = keyPath.find('.');
    std::string_view head = keyPath.substr(0, dot);
    auto it = accessors().find(head);
    if (it == accessors().end()) return false;
    if (dot == std::string_view::npos) {
        if (newValue) it->second.set(p, *newValue);
        if (out) *out = it->second.get(p);
        return true;
    }
    Editor edit = subPathEditor(head);
    if (!edit) return false;
    // Reads, edits and stores the whole value. Writing 10 to "bounds.size.width" fetches the
    // rectangle, passes "size.width" to the editor and sets the rectangle back with its origin and
    // height kept. The store comes after the editor has accepted the path.
    OBValue whole = it->second.get(p);
    if (!edit(whole, keyPath.substr(dot + 1), newValue, out)) return false;
    if (newValue) it->second.set(p, whole);
    return true;
}

}  // namespace

const std::vector<std::string>& UXLayerPropertyKeys() {
    static const auto* keys = [] {
        auto* list = new std::vector<std::string>();
        // Lists whole properties in the table's sorted order, without sub-paths; each one is
        // accepted by the get and set functions below.
        for (const auto& [key, accessor] : accessors()) list->push_back(key);
        return list;
    }();
    return *keys;
}

bool UXLayerPropertiesGet(const UXLayerProperties& properties, std::string_view keyPath, OBValue* value) {
    // Casting const away is sound only because access writes nothing when newValue is null, a rule
    // that each editor has to keep. With a null value pointer the call merely tells whether the
    // path resolves.
    return access(const_cast<UXLayerProperties&>(properties), keyPath, nullptr, value);
}

// True means that the path was resolved, not that the value fitted: a struct of the wrong type
// leaves its field alone and still returns true.
bool UXLayerPropertiesSet(UXLayerProperties& properties, std::string_view keyPath, const OBValue& value) {
    return access(properties, keyPath, &value, nullptr);
}

// Only the part before the first dot is looked up, so "transform.rotation.z" counts as "transform"
// and the sub-path itself is not checked.
bool UXLayerPropertyIsAnimatable(std::string_view key) {
    static const std::map<std::string_view, bool> animatable = {
        {"bounds", true},          {"position", true},        {"zPosition", true},      {"anchorPoint", true},
        {"anchorPointZ", true},    {"transform", true},       {"sublayerTransform", true}, {"opacity", true},
        {"hidden", true},          {"masksToBounds", true},   {"doubleSided", true},    {"backgroundColor", true},
        {"cornerRadius", true},    {"borderWidth", true},     {"borderColor", true},    {"contents", true},
        {"contentsRect", true},    {"contentsCenter", true},  {"shadowColor", true},    {"shadowOpacity", true},
        {"shadowOffset", true},    {"shadowRadius", true},    {"shadowPath", true},     {"filters", true},
        {"rasterizationScale", true},      {"path", true},            {"fillColor", true},      {"strokeColor", true},
        {"lineWidth", true},       {"miterLimit", true},      {"lineDashPhase", true},  {"lineDashPattern", true},
        {"strokeStart", true},     {"strokeEnd", true},       {"colors", true},         {"locations", true},
        {"startPoint", true},      {"endPoint", true},        {"compositingFilter", true},
    };
    size_t dot = key.find('.');
    // Presence in the map decides and the bool is not read, so an entry set to false would still
    // count as animatable; leave a key out instead.
    return animatable.count(key.substr(0, dot)) > 0;
}

// A name's index in the list is the number returned, so the order has to follow GFBlendMode, and a
// new mode cannot be slipped in between. Names have to match exactly, including case: "screen"
// gives 2, while "Screen" gives 0, normal.
int32_t UXLayerBlendMode(const OBValue& filter) {
    static const char* const names[] = {
        "normal",     "multiply",   "screen",     "overlay",         "darken",         "lighten",
        "colorDodge", "colorBurn",  "softLight",  "hardLight",       "difference",     "exclusion",
        "hue",        "saturation", "color",      "luminosity",      "clear",          "copy",
        "sourceIn",   "sourceOut",  "sourceAtop", "destinationOver", "destinationIn",  "destinationOut",
        "destinationAtop", "xor",   "plusDarker", "plusLighter"};
    constexpr int32_t count = int32_t(std::size(names));
    if (filter.isNumber()) {
        double n = filter.doubleValue();
        // Accepts whole numbers from 0 to 27: 2 stays 2, while 2.5, −1 and 28 become 0. A NaN
        // fails the comparisons and also gives 0, so the cast only ever sees a value in range.
        return n >= 0 && n < count && n == std::floor(n) ? int32_t(n) : 0;
    }
    if (!filter.isString()) return 0;
    for (int32_t i = 0; i < count; ++i)
        if (filter.stringValue() == names[i]) return i;
    return 0;
}
