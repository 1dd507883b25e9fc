/*
 * Maps the CSS of drawables to engine strokes, shadows, fills, line ends, reflections and
 * opacities. Each mapper takes the value list of a property, checks its count and kinds, and
 * converts it through PFXStyleUtilities; a shape it does not know gives an empty, null or default
 * result. The reader state supplies what the CSS merely refers to: cached SVG definitions, images
 * and frame bundles. References to images and frames pass through packagePathForBookReference
 * before they are read.
 */
#include "app/import/styles/PFXGraphicStyle.h"

#include "app/import/css/OBString+CSSAdditions.h"
#include "app/import/css/PFSStyleParser.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXImageResolution.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDFrame.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"
#include "platform/frameworks/rvreading/values/RVDMutableAngleGradient.h"
#include "platform/frameworks/rvreading/values/RVDMutableImageFill.h"
#include "platform/frameworks/rvreading/values/RVDMutableTransformGradient.h"
#include "platform/frameworks/rvreading/values/RVDReflection.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/frameworks/rvreading/values/RVDSmartStroke.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(PFXGraphicStyle);

namespace {

using U = PFXStyleUtilities;
constexpr int64_t kComma = 44;

const Ref<OBLog>& importLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    return log;
}

// The value list of a property, or none.
const PFSValueList* valuesOf(const PFSPropertySet* set, std::string_view name) {
    // A null set, an absent property and a null list all end as null. The pointer is borrowed from
    // the set and lasts no longer than the set keeps that list.
    const PFSValueListRef* values = set ? set->valueForProperty(name) : nullptr;
    return values && *values ? values->get() : nullptr;
}

// Null counts as 0, so a caller can test the count and then index without a separate null check.
size_t countOf(const PFSValueList* values) { return values ? values->size() : 0; }

const PFSPair* pairAt(const PFSValueList* values, size_t index) {
    return values && index < values->size() ? (*values)[index].get() : nullptr;
}

// Wraps one pair for the helpers that take a whole list. The cast is needed because lists hold
// references to non-const pairs; the new list shares the pair and does not copy it.
PFSValueListRef listOf(const PFSPair* pair) {
    return std::make_shared<PFSValueList>(PFSValueList{Ref<PFSPair>(const_cast<PFSPair*>(pair))});
}

std::string textOf(const PFSPair* pair) {
    const std::string* text = pair ? pair->stringValue() : nullptr;
    return text ? *text : std::string();
}

// The kind matters as well as the text: a quoted string "none" is not the identifier none. The
// comparison is case-sensitive.
bool isIdent(const PFSPair* pair, std::string_view name) {
    return pair && pair->type() == U::kIdent && textOf(pair) == name;
}

// The last value's string of a property; "" when none.
std::string lastText(const PFSPropertySet* set, std::string_view name) {
    const PFSValueList* values = valuesOf(set, name);
    return values && !values->empty() ? textOf(values->back().get()) : std::string();
}

// Replaces NaN and both infinities, which would otherwise travel on into engine geometry.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// The id of a url(#id) value: its string without the first five characters and the last one.
std::string definitionIdOf(const PFSPair* pair) {
    // "url(#g1)" has 8 characters, so 2 are taken from position 5, giving "g1". Below 6 characters
    // the subtraction would wrap around, hence the test.
    const std::string text = textOf(pair);
    return text.size() < 6 ? std::string() : text.substr(5, text.size() - 6);
}

// Returns a pointer the state's cache owns, whatever the definition's class is. Callers cast it to
// the class they need, so a fill that names a marker's id comes out null. The definition must
// already be cached when the reference is mapped.
OBObject* cachedDefinition(PFXHtmlReaderState* state, const PFSPair* pair) {
    if (!state || !pair || pair->type() != U::kURI) return nullptr;
    auto& cache = state->svgDefinitionCache();
    auto found = cache.find(definitionIdOf(pair));
    return found == cache.end() ? nullptr : found->second.get();
}

bool isEpubBook(PFXHtmlReaderState* state) {
    HXDocumentRoot* root = state ? state->hxDocumentRoot() : nullptr;
    return root && root->isEPUB();
}

// The engine pattern is measured in stroke widths: dashes "4 2" on a stroke of width 2 become 2
// and 1. The width must be above 0, which mapStroke checks, and the phase must arrive already
// divided. At most six dashes are taken.
Ref<RVDStrokePattern> dashPattern(const PFSValueList* dashes, double width, double phase) {
    std::vector<double> lengths;
    for (size_t i = 0; i < std::min<size_t>(6, countOf(dashes)); ++i)
        lengths.push_back(finiteOr(U::doubleValue(textOf(pairAt(dashes, i))) / width, 0));
    if (lengths.empty()) return RVDStrokePattern::emptyPattern();
    return RVDStrokePattern::patternWithDashes_phase(std::move(lengths), finiteOr(phase, 0));
}

// Any other text gives 0, including the "" that lastText returns for a missing property. joinOf
// follows the same rule.
int32_t capOf(const std::string& text) { return text == "round" ? 1 : text == "square" ? 2 : 0; }
int32_t joinOf(const std::string& text) { return text == "round" ? 1 : text == "bevel" ? 2 : 0; }

// A smart stroke of the art the name says, through the kind the engine draws it with.
Ref<RVDStroke> smartStroke(const std::string& name, RVUColor* color, double width) {
    // Raises when the name has no art of its own or the engine makes no stroke. The exception is
    // meant to pass through mapStroke to mapStrokeFromStyleProperties_contentState, which turns it
    // into an empty stroke.
    OBClass* cls = RVDSmartStroke::classForName(name);
    if (!cls || cls == obClassNamed("RVDStroke")) OBException::raise(OBGenericException, "Unsupported smart stroke");
    static const OBSel make = obSel("strokeWithName:color:width:");
    Ref<RVDStroke> stroke =
        obSendBoxed(cls, make, {OBValue(name), OBValue(Ref<RVUColor>(color)), OBValue(width)}).objectAs<RVDStroke>();
    if (!stroke) OBException::raise(OBGenericException, "Unable to load smart stroke");
    return stroke;
}

// Tries a picture frame first, then a smart stroke, then a plain one. A frame needs no colour, so
// it is settled before "stroke" is read; the other two end as an empty stroke without a readable
// colour.
Ref<RVDStroke> mapStroke(const PFSPropertySet* set, PFXHtmlReaderState* state) {
    const PFSValueList* frame = valuesOf(set, "-folians-stroke");
    // The frame form is exactly three values: the word, the bundle's reference and the asset
    // scale. Another count falls through to the ordinary stroke.
    if (countOf(frame) == 3 && U::identValueInPair(*pairAt(frame, 0)) == "frame") {
        const std::string uri = U::stringInPair(*pairAt(frame, 1));
        const double scale = U::doubleValue(U::numberStringInPair(*pairAt(frame, 2)));
        Ref<RVDFrameSpec> spec = PFXGraphicStyle::frameSpecWithUri_contentState(uri, state);
        Ref<RVDFrame> stroke = RVDFrame::frameWithSpec_assetScale(spec.get(), scale);
        return stroke ? Ref<RVDStroke>(stroke) : RVDStroke::emptyStroke();
    }
    const PFSValueList* stroke = valuesOf(set, "stroke");
    Ref<RVUColor> color = countOf(stroke) == 1 ? U::htmlPairToColor(*pairAt(stroke, 0)) : nullptr;
    if (!color) return RVDStroke::emptyStroke();
    // The set can be dereferenced directly from here on: a colour was found, so the set is not
    // null.
    const PFSValueListRef* widthValues = set->valueForProperty("stroke-width");
    const double width = widthValues && *widthValues ? U::pointLengthInArray_readerState(*widthValues, state) : 1.0;
    if (countOf(frame) == 2 && U::identValueInPair(*pairAt(frame, 0)) == "smart")
        return smartStroke(U::stringInPair(*pairAt(frame, 1)), color.get(), width);
    const int32_t cap = capOf(lastText(set, "stroke-linecap"));
    const int32_t join = joinOf(lastText(set, "stroke-linejoin"));
    const double miterLimit = U::doubleValue(lastText(set, "stroke-miterlimit"));
    const PFSValueListRef* offset = set->valueForProperty("stroke-dashoffset");
    // The offset becomes a count of stroke widths, like the dashes: an offset of 3 points on a
    // width of 2 gives 1.5. A width of 0 skips the division and, below, leaves the pattern solid.
    const double phase = offset && *offset && width > 0 ? U::pointLengthInArray_readerState(*offset, state) / width : 0;
    Ref<RVDStrokePattern> pattern = RVDStrokePattern::solidPattern();
    if (const PFSValueList* dashes = valuesOf(set, "stroke-dasharray"); dashes && width > 0)
        pattern = dashPattern(dashes, width, phase);
    return RVDStroke::strokeWithColor_width_cap_join_pattern_miterLimit(color.get(), width, cap, join, pattern.get(),
                                                                        miterLimit);
}

// The gradient of a "-webkit-gradient(" function; none when its arguments are too few for it.
Ref<RVDFill> webkitGradient(const PFSValueList& args, const PFSPropertySet* set, PFXHtmlReaderState* state) {
    // Commas keep their own places in the argument list. For a linear gradient 0 is the kind, 2
    // and 3 the start point, 5 and 6 the end point, and the stops follow the comma at 7. A radial
    // one has its centre at 2 and 3, the radius used here at 10, and its stops after the comma at
    // 11.
    const PFSPair* kind = pairAt(&args, 0);
    auto percentage = [&](size_t i) { return U::percentageInPair(*pairAt(&args, i)); };
    if (isIdent(kind, "linear") && args.size() > 6) {
        Ref<RVDMutableAngleGradient> gradient = RVDMutableAngleGradient::linearGradientWithGradientStops(
            PFXGraphicStyle::readGradientStopsFromArray_startIndex_contentState(args, 7, state));
        if (!gradient) return nullptr;
        // CSS measures y downwards, so the sign is turned: an end point straight below the start
        // gives minus a quarter turn, -pi/2 radians.
        const double angle = -std::atan2(percentage(6) - percentage(3), percentage(5) - percentage(2));
        gradient->setGradientAngle(finiteOr(angle, 0));
        return gradient;
    }
    const PFSValueList* size = valuesOf(set, "background-size");
    // The radial form also needs a two-value background-size, because the centre is a fraction of
    // the box while the radius is a length, and the two can be combined only in points.
    if (isIdent(kind, "radial") && args.size() > 10 && countOf(size) >= 2) {
        Ref<RVDMutableTransformGradient> gradient = RVDMutableTransformGradient::radialGradientWithGradientStops(
            PFXGraphicStyle::readGradientStopsFromArray_startIndex_contentState(args, 11, state));
        if (!gradient) return nullptr;
        const double cx = finiteOr(percentage(2), 0), cy = finiteOr(percentage(3), 0);
        const double r = U::pointLengthInPair_readerState(*pairAt(&args, 10), state);
        const double w = U::pointLengthInPair_readerState(*pairAt(size, 0), state);
        const double h = U::pointLengthInPair_readerState(*pairAt(size, 1), state);
        gradient->setBaseNaturalSize({w, h});
        // The end point lies one radius from the centre, along the direction of the box's
        // diagonal. With a box of 100 by 100, centre fractions of 0.5 and a radius of 50, theta is
        // pi/4, the start is (50, 50) and the end about (85.4, 85.4). A zero width would divide by
        // zero, so it takes the vertical direction.
        const double theta = w != 0 ? std::atan(h / w) : std::numbers::pi / 2;
        gradient->setStartPoint({cx * w, cy * h});
        gradient->setEndPoint({cx * w + r * std::cos(theta), cy * h + r * std::sin(theta)});
        return gradient;
    }
    return nullptr;
}

// Two values stretch the image only when both are exactly 100%; "100% 50%" tiles. A missing size,
// a single length and an unknown word tile as well.
int32_t techniqueOfBackgroundSize(const PFSValueList* size) {
    if (countOf(size) == 2) {
        const bool full = std::all_of(size->begin(), size->end(), [](const Ref<PFSPair>& p) {
            return p && p->type() == U::kPercentage && U::doubleValue(textOf(p.get())) == 100;
        });
        return full ? RVDImageFillTechniqueStretch : RVDImageFillTechniqueTile;
    }
    if (countOf(size) == 1 && pairAt(size, 0)->type() == U::kIdent) {
        const std::string name = textOf(pairAt(size, 0));
        if (name == "cover") return RVDImageFillTechniqueScaleToFill;
        if (name == "contain") return RVDImageFillTechniqueScaleToFit;
        if (name == "auto") return RVDImageFillTechniqueNatural;
    }
    return RVDImageFillTechniqueTile;
}

// The image a url() value names, as a package path resolved by the style sheet.
Ref<RVPData> imageDataForCssUri(const PFSPair& pair, PFXHtmlReaderState* state) {
    const std::string url = stringWithURLFromCssUriValue(textOf(&pair));
    // The base is empty because the style sheet has already resolved the reference, so the path
    // counts from the package's root.
    std::optional<std::string> path = PFXGraphicStyle::packagePathForBookReference(url, "", "background image");
    Ref<RVPData> data = path && state ? state->imageDataForUri("/" + *path) : nullptr;
    // Logged only when there was a path, since a refused reference has already been logged by
    // packagePathForBookReference.
    if (path && !data) importLog()->error("Background image '%s' not read: missing or outside the package", *path);
    return data;
}

}  // namespace

// Keeps three outcomes apart: a fill is written, an explicit "none" writes the null marker, and a
// value that said nothing leaves the property as it was. Merging the last two would let unreadable
// CSS overwrite what the map already holds.
void PFXGraphicStyle::MappedFill::writeToPropertyMap(RVSPropertyMap* map, int32_t property) const {
    if (!map) return;
    if (fill) map->setObject_forProperty(OBValue(fill), property);
    else if (none) map->setNullMarkerForProperty(property);
}

std::optional<std::string> PFXGraphicStyle::packagePathForBookReference(std::string_view reference, std::string_view base,
                                                                        const char* what) {
    // Length is tested before anything is resolved, and the log quotes at most 256 bytes, so a
    // huge reference cannot flood it.
    if (reference.size() > kMaximumReferenceBytes) {
        importLog()->error("%s '%s…' not read: a reference of %zu bytes names no entry", what,
                           std::string(reference.substr(0, 256)), reference.size());
        return std::nullopt;
    }
    // A leading slash of either kind is refused here, before the resolver sees the reference. Both
    // failures share one log line and one empty result.
    const bool absolute = !reference.empty() && (reference[0] == '/' || reference[0] == '\\');
    std::optional<std::string> path = absolute ? std::nullopt : PFSStyleParser::packagePathForReference(reference, base);
    if (!path) importLog()->error("%s '%s' not read: it leaves the package", what, std::string(reference.substr(0, 256)));
    return path;
}

// Looks for the frame in the state's cache, then in the package, then among the engine's own
// frames. Null comes back at once without a state or when the reference leaves the package.
Ref<RVDFrameSpec> PFXGraphicStyle::frameSpecWithUri_contentState(std::string_view uri, PFXHtmlReaderState* state) {
    if (!state) return nullptr;
    std::optional<std::string> path = packagePathForBookReference(uri, state->entryURI(), "Frame bundle");
    if (!path) return nullptr;
    // The last path component is the cache key and also the engine's frame name: "OPS/frames/Oak"
    // is looked up as "Oak".
    const std::string name = obLastPathComponent(*path);
    if (auto* cached = dynamic_cast<RVDFrameSpec*>(state->frameSpecForName(name))) return Ref<RVDFrameSpec>(cached);
    PFXEntryArchive* archive = state->archive();
    const std::string folder = archive ? archive->packageFolder() : std::string();
    // The bundle opens only where its index is an entry of the package (a link leading out finds none).
    if (!folder.empty() && archive->entryWithName(*path + "/index.plist")) {
        Ref<OBBundle> bundle = OBBundle::bundleWithPath(folder + "/" + *path);
        Ref<RVDFrameSpec> spec;
        static const OBSel make = obSel("initWithBundle:basePath:readerState:isVolatile:");
        // The package reader is found by name at run time, so this code needs no include of it.
        // Class name and selector must match its registration. Without the class, the selector or
        // a bundle, the engine's own reader is used instead.
        if (OBClass* reader = obClassNamed("PFXFrameSpec"); reader && bundle && obRespondsToSelector(reader, make))
            spec = obSendBoxed(reader, make, {OBValue(bundle), OBValue(*path), OBValue(Ref<OBObject>(state)), OBValue(true)})
                       .objectAs<RVDFrameSpec>();
        else
            spec = RVDFrameSpec::makeWithBundle_isVolatile(bundle, true);
        if (spec) {
            // Cached only once made, so a bundle that fails is tried again at the next reference.
            state->cacheFrameSpec_forName(spec, name);
            return spec;
        }
    }
    // Reached when the package has no index for the path or no frame could be made from it; the
    // bare name may still be one of the engine's.
    return RVDFrameSpec::frameSpecWithName(name);
}

Ref<RVDStroke> PFXGraphicStyle::mapStrokeFromStyleProperties_contentState(const PFSPropertySet* set,
                                                                          PFXHtmlReaderState* state) {
    if (!set) return RVDStroke::emptyStroke();
    try {
        // Style errors are raised as OBException, for example by an unknown smart stroke, and end
        // here so that one bad style does not stop the import. Other exception types pass through.
        return mapStroke(set, state);
    } catch (const OBException&) {
        return RVDStroke::emptyStroke();
    }
}

Ref<RVDStroke> PFXGraphicStyle::mapCssStroke_fromStyleProperties_contentState(std::string_view property,
                                                                              const PFSPropertySet* set,
                                                                              PFXHtmlReaderState* state) {
    const PFSValueList* values = valuesOf(set, property);
    // The order is fixed as width, style, colour, and a list of any other length gives an empty
    // stroke. "1pt dashed red" is read as a width of 1, the medium dash pattern and red.
    if (countOf(values) != 3) return RVDStroke::emptyStroke();
    const double width = U::pointLengthInPair_readerState(*pairAt(values, 0), state);
    Ref<RVUColor> color = U::htmlPairToColor(*pairAt(values, 2));
    const std::string style = textOf(pairAt(values, 1));
    Ref<RVDStrokePattern> pattern = style == "dotted"   ? RVDStrokePattern::roundDashPattern()
                                    : style == "dashed" ? RVDStrokePattern::mediumDashPattern()
                                                        : RVDStrokePattern::solidPattern();
    if (!color) return RVDStroke::emptyStroke();
    return RVDStroke::strokeWithColor_width_cap_join_pattern(color.get(), width, 0, 0, pattern.get());
}

// A missing property and the single word "none" give the engine's disabled shadow, whereas a form
// that is not understood gives null, so the caller can tell the two apart. The full form is
// exactly four values: x, y, blur and colour.
Ref<RVDShadow> PFXGraphicStyle::mapShadowFromStyleProperties_contentState(const PFSPropertySet* set,
                                                                          PFXHtmlReaderState* state) {
    const PFSValueList* values = valuesOf(set, "box-shadow");
    if (!values) return RVDShadow::defaultDisabledShadow();
    if (values->size() == 1) return isIdent(pairAt(values, 0), "none") ? RVDShadow::defaultDisabledShadow() : nullptr;
    if (values->size() != 4) return nullptr;
    auto length = [&](size_t i) { return finiteOr(U::pointLengthInArray_readerState(listOf(pairAt(values, i)), state), 0); };
    // An offset that is not finite becomes 0 and a negative blur is raised to 0. The pair x and y
    // is then turned into polar form: 3 and 4 points give an offset of 5 at about 53.13 degrees.
    const double x = length(0), y = length(1), blur = std::max(length(2), 0.0);
    Ref<RVUColor> color = U::colorInArray(listOf(pairAt(values, 3)));
    // A colour the engine cannot read gives it none, and so no shadow.
    return RVDShadow::shadowWithAngle_offset_radius_opacity_color_enabled(std::atan2(y, x) * 180 / std::numbers::pi,
                                                                          std::hypot(x, y), blur, 1.0, color.get(), true);
}

// An EPUB takes its fill from "background" and, unless that holds exactly one value, from the
// popover background; other books use "fill". An empty result means nothing was stated, while the
// result with its second member true means an explicit "none".
PFXGraphicStyle::MappedFill PFXGraphicStyle::mapFillFromStyleProperties_contentState(const PFSPropertySet* set,
                                                                                     PFXHtmlReaderState* state) {
    const bool epub = isEpubBook(state);
    const PFSValueList* values = valuesOf(set, epub ? "background" : "fill");
    if (epub && countOf(values) != 1) values = valuesOf(set, "-folians-popover-background");
    if (countOf(values) != 1) return {};
    const PFSPair* value = pairAt(values, 0);
    if (isIdent(value, "none")) return {nullptr, true};
    switch (value->type()) {
        case U::kIdent:
        case U::kHash:
        case U::kFunction: {
            Ref<RVUColor> color = U::htmlPairToColor(*value);
            return {color ? Ref<RVDFill>(RVDColorFill::colorWithColor(color.get())) : nullptr};
        }
        // Refers to a definition cached earlier. An unknown id, or one whose object is not a fill,
        // leaves the fill null without marking it as none.
        case U::kURI: return {Ref<RVDFill>(dynamic_cast<RVDFill*>(cachedDefinition(state, value)))};
        default: return {};
    }
}

// The start index is that of the comma before the first stop, so reading begins one place later
// and steps by two over the commas between stops. With start 7, the stops are at 8, 10, 12 and so
// on. An entry that is no function is passed over without losing that rhythm.
std::vector<Ref<RVDGradientStop>> PFXGraphicStyle::readGradientStopsFromArray_startIndex_contentState(
    const PFSValueList& arguments, size_t start, PFXHtmlReaderState*) {
    std::vector<Ref<RVDGradientStop>> stops;
    if (arguments.size() <= start + 1) return stops;
    for (size_t i = start + 1; i < arguments.size() && stops.size() < RVDGradient::kMaxStops; i += 2) {
        const PFSPair* entry = arguments[i].get();
        if (!entry || entry->type() != U::kFunction) continue;
        const PFSValueList args = entry->functionArguments();
        const OBValue& value = entry->value();
        const std::string name = value.isArray() && !value.array().empty() ? value.array()[0].string() : std::string();
        // color-stop(fraction, colour); from(colour) and to(colour) are the stops at 0 and 1.
        Ref<RVUColor> color;
        double fraction = 0;
        // The three arguments are the fraction, a comma and the colour, hence the colour at 2.
        // "color-stop(50%, red)" yields 50, which the percentage kind turns into 0.5.
        if (name == "color-stop(" && args.size() >= 3) {
            fraction = U::doubleValue(textOf(args[0].get()));
            if (args[0]->type() == U::kPercentage) fraction /= 100;
            color = U::htmlPairToColor(*args[2]);
        } else if ((name == "from(" || name == "to(") && !args.empty()) {
            fraction = name == "to(" ? 1 : 0;
            color = U::htmlPairToColor(*args[0]);
        }
        // A fraction outside the range is held to it, so 1.2 becomes 1, and one that is not finite
        // counts as 0. An entry for which the engine returns no stop is left out.
        if (Ref<RVDGradientStop> stop = RVDGradientStop::gradientStopWithColor_fraction(color.get(), std::clamp(finiteOr(fraction, 0), 0.0, 1.0)))
            stops.push_back(std::move(stop));
    }
    return stops;
}

// The fill starts with a size of 0 by 0 and keeps it unless a state with a recent enough version
// and a dense enough image says otherwise. An image 300 pixels wide at 144 dots an inch fills at
// 300 * 72 / 144 = 150 points.
Ref<RVDMutableImageFill> PFXGraphicStyle::newImageFillWithImageData_technique_tintColor_contentState(
    RVPData* data, int32_t technique, RVUColor* tint, PFXHtmlReaderState* state) {
    Ref<RVDMutableImageFill> fill = RVDMutableImageFill::makeWithImageData_technique_tintColor_size_originalImageData(
        data, technique, tint, {0, 0}, nullptr);
    // The float 1.01 widened to double is slightly under the double 1.01, so a version of 1.01
    // passes whether it was held in single or double precision.
    if (!fill || !state || state->orivanePubVersion() < double(1.01f)) return fill;
    // An image of more than 72 dots an inch fills at its size in points.
    if (std::optional<PFXImageResolution> image = PFXImageResolution::ofData(data->data()); image && image->dpi > 72)
        fill->setFillSize({std::ceil(image->width * 72 / image->dpi), std::ceil(image->height * 72 / image->dpi)});
    return fill;
}

// A readable background colour wins over an image. When neither can be used the result is an
// explicit none, unlike mapFillFromStyleProperties_contentState, which may say nothing; writing it
// therefore clears the property.
PFXGraphicStyle::MappedFill PFXGraphicStyle::mapCssBackgroundFromStyleProperties_contentState(const PFSPropertySet* set,
                                                                                              PFXHtmlReaderState* state) {
    const PFSValueList* color = valuesOf(set, "background-color");
    if (countOf(color) == 1) {
        // The colour is tried before the word "none". One that is neither does not end the search,
        // and the image below still gets its turn.
        if (Ref<RVUColor> c = U::htmlPairToColor(*pairAt(color, 0))) return {Ref<RVDFill>(RVDColorFill::colorWithColor(c.get()))};
        if (isIdent(pairAt(color, 0), "none")) return {nullptr, true};
    }
    const PFSValueList* image = valuesOf(set, "background-image");
    if (countOf(image) == 1) {
        const PFSPair* value = pairAt(image, 0);
        if (value->type() == U::kURI) {
            Ref<RVPData> data = imageDataForCssUri(*value, state);
            const int32_t technique = techniqueOfBackgroundSize(valuesOf(set, "background-size"));
            if (Ref<RVDMutableImageFill> fill =
                    newImageFillWithImageData_technique_tintColor_contentState(data.get(), technique, nullptr, state))
                return {Ref<RVDFill>(fill)};
        } else if (value->type() == U::kFunction && value->value().isArray() && !value->value().array().empty() &&
                   value->value().array()[0].string() == "-webkit-gradient(") {
            // A gradient that cannot be built falls through to the explicit none at the end.
            if (Ref<RVDFill> gradient = webkitGradient(value->functionArguments(), set, state)) return {gradient};
        }
    }
    return {nullptr, true};
}

// A marker is a reference to a cached definition and nothing else: the property must hold exactly
// one url value, and the object under its id must be a line end. Otherwise the result is null.
Ref<RVDLineEnd> PFXGraphicStyle::mapMarkerProperty_fromStyleProperties_contentState(std::string_view property,
                                                                                    const PFSPropertySet* set,
                                                                                    PFXHtmlReaderState* state) {
    const PFSValueList* values = valuesOf(set, property);
    if (countOf(values) != 1) return nullptr;
    return Ref<RVDLineEnd>(dynamic_cast<RVDLineEnd*>(cachedDefinition(state, pairAt(values, 0))));
}

Ref<RVDReflection> PFXGraphicStyle::mapReflectionFromStyleProperties(const PFSPropertySet* set) {
    const PFSPair* first = pairAt(valuesOf(set, "-folians-reflection-opacity"), 0);
    if (!first || first->type() != U::kNumber) return nullptr;
    const double opacity = U::doubleValue(textOf(first));
    // Zero, a negative number and NaN all fail this test and give no reflection.
    return opacity > 0 ? RVDReflection::reflectionWithOpacity(opacity) : nullptr;
}

// Returns the number's text as written, without a range check. A percentage or a word gives "",
// which opacityFromStyleProperties takes as not stated.
std::string PFXGraphicStyle::mapOpacityFromStyleProperties(const PFSPropertySet* set) {
    const PFSPair* first = pairAt(valuesOf(set, "opacity"), 0);
    return first && first->type() == U::kNumber ? textOf(first) : std::string();
}

double PFXGraphicStyle::opacityFromStyleProperties(const PFSPropertySet* set, double fallback) {
    const std::string text = mapOpacityFromStyleProperties(set);
    if (text.empty()) return fallback;
    const double opacity = U::doubleValue(text);
    // NaN is tested first because clamp would let it through. Numbers out of range are held, so
    // "1.5" gives 1 and "-0.2" gives 0.
    return std::isnan(opacity) ? fallback : std::clamp(opacity, 0.0, 1.0);
}

// Registered without a factory, as its mappers are static. PFXFrameStyle names this class as its
// parent.
void PFXGraphicStyle::obRegister(OBRegistry& r) { r.def<PFXGraphicStyle, OBObject>("PFXGraphicStyle").factory(nullptr); }
