#pragma once
// The look of drawables from their CSS: strokes (plain, dashed, smart and picture
// frames), fills (colours, images laid by a technique, CSS gradients and the
// gradients and patterns of SVG definitions), shadows, reflections, opacity and
// line ends. Class operations only; the drawable readers put what they answer
// into their drawables' styles. Book values are held: stops, widths, shadows,
// reflections and opacities are finite and in range, and the paths a book names
// (frame bundles, images) stay inside its package.

#include "app/import/css/PFSPropertySet.h"

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class PFXHtmlReaderState;
class RVDFill;
class RVDFrameSpec;
class RVDGradientStop;
class RVDLineEnd;
class RVDMutableImageFill;
class RVDReflection;
class RVDShadow;
class RVDStroke;
class RVPData;
class RVSPropertyMap;
class RVUColor;

class PFXGraphicStyle : public OBObject {
public:
    // A fill as the CSS says it: a fill, "none" (an explicit absence of fill), or nothing said.
    struct MappedFill {
        Ref<RVDFill> fill;
        bool none = false;
        bool isSaid() const noexcept { return fill || none; }
        // Writes the fill, or the null marker for "none", into the map; nothing when nothing was said.
        void writeToPropertyMap(RVSPropertyMap* map, int32_t property) const;
    };

    // "frameSpecWithUri:contentState:": the package's frame bundle the URI names (cached by frame name),
    // else the engine's frame of that name; none for a path that leaves the package.
    static Ref<RVDFrameSpec> frameSpecWithUri_contentState(std::string_view uri, PFXHtmlReaderState* state);
    // "mapStrokeFromStyleProperties:contentState:": never null (the empty stroke when nothing applies).
    static Ref<RVDStroke> mapStrokeFromStyleProperties_contentState(const PFSPropertySet* set,
                                                                    PFXHtmlReaderState* state);
    // "mapCssStroke:fromStyleProperties:contentState:": a border property of three values; never null.
    static Ref<RVDStroke> mapCssStroke_fromStyleProperties_contentState(std::string_view property,
                                                                        const PFSPropertySet* set,
                                                                        PFXHtmlReaderState* state);
    // "mapShadowFromStyleProperties:contentState:" (`box-shadow`): the disabled default when absent or "none".
    static Ref<RVDShadow> mapShadowFromStyleProperties_contentState(const PFSPropertySet* set,
                                                                    PFXHtmlReaderState* state);
    // "mapFillFromStyleProperties:contentState:" (`fill`, or `background` in a reflowable book).
    static MappedFill mapFillFromStyleProperties_contentState(const PFSPropertySet* set, PFXHtmlReaderState* state);
    // "readGradientStopsFromArray:startIndex:contentState:": the color-stop() entries at start + 1, + 3, …
    static std::vector<Ref<RVDGradientStop>> readGradientStopsFromArray_startIndex_contentState(
        const PFSValueList& arguments, size_t start, PFXHtmlReaderState* state);
    // "newImageFillWithImageData:technique:tintColor:contentState:": null without data.
    static Ref<RVDMutableImageFill> newImageFillWithImageData_technique_tintColor_contentState(
        RVPData* data, int32_t technique, RVUColor* tint, PFXHtmlReaderState* state);
    // "mapCssBackgroundFromStyleProperties:contentState:": a fill, else "none" (never nothing said).
    static MappedFill mapCssBackgroundFromStyleProperties_contentState(const PFSPropertySet* set,
                                                                       PFXHtmlReaderState* state);
    // "mapMarkerProperty:fromStyleProperties:contentState:" ("marker-start", "marker-end").
    static Ref<RVDLineEnd> mapMarkerProperty_fromStyleProperties_contentState(std::string_view property,
                                                                              const PFSPropertySet* set,
                                                                              PFXHtmlReaderState* state);
    // "mapReflectionFromStyleProperties:" (`-folians-reflection-opacity` above 0).
    static Ref<RVDReflection> mapReflectionFromStyleProperties(const PFSPropertySet* set);
    // "mapOpacityFromStyleProperties:": the NUMBER text of `opacity`, or "" when none.
    static std::string mapOpacityFromStyleProperties(const PFSPropertySet* set);
    // The opacity held to a finite 0 to 1; `fallback` when the set has none or it is no number.
    static double opacityFromStyleProperties(const PFSPropertySet* set, double fallback = 1);

    // The longest reference that may name a package entry (the file system's longest path).
    static constexpr size_t kMaximumReferenceBytes = 4096;
    // The package path a book's reference names, resolved against `base` (a package path): none (logged,
    // with `what` naming it) for one with a scheme, an absolute one, one that climbs out of the package, or
    // one past kMaximumReferenceBytes (resolving a book's megabytes of path would cost time and memory).
    static std::optional<std::string> packagePathForBookReference(std::string_view reference, std::string_view base,
                                                                  const char* what);

    static void obRegister(OBRegistry&);

protected:
    PFXGraphicStyle() = default;
};
