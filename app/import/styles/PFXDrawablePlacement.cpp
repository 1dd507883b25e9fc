/*
 * Decides where a drawable of the book goes and puts it there. At the start tag it works out the
 * mode, text wrap, bounds, transform and geometry, in an order that matters because the CSS
 * transform is given the bounds and the geometry needs both. At the end tag the mode sends the
 * finished infos inline into the text, to a placeholder with a matching id, or to a hook for other
 * results. Nested drawables build on the placement of the enclosing reader, whose start tag has
 * been handled by then. The transform parsers are shared by the whole process.
 */
#include "app/import/styles/PFXDrawablePlacement.h"

#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXDrawablePlacementVendor.h"
#include "app/import/styles/PFXParagraphStyle.h"
#include "app/import/styles/PFXResultArray.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

OB_REGISTERS(PFXDrawablePlacement);

namespace {

const OBLog& importLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    return *log;
}

bool isFinite(GFAffineTransform t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// A transform from the book that cannot be drawn or undone is the identity.
GFAffineTransform usable(GFAffineTransform t) {
    // Worked out in double and checked as well, since finite entries can still multiply out of
    // range. A scale of 0 by 1 has determinant 0 and becomes the identity.
    const double determinant = double(t.a) * t.d - double(t.b) * t.c;
    return isFinite(t) && std::isfinite(determinant) && determinant != 0 ? t : GFAffineTransformIdentity;
}

// All four values at zero stand for bounds that have not been found yet; mapBoundsWithState relies
// on that.
bool isZero(GFRect r) { return r.origin.x == 0 && r.origin.y == 0 && r.size.width == 0 && r.size.height == 0; }

// The class is looked up by its registered name, so this code needs no header for the readers it
// asks about. A null reader or an unknown name gives false.
bool readerIsKindOfClassNamed(const PFXElementReader* reader, const char* name) {
    OBClass* cls = reader ? obClassNamed(name) : nullptr;
    return cls && obIsKindOfClass(reader, cls);
}

PFXHtmlEntryMediaState* mediaStateOf(const PFXHtmlStackEntry* entry) {
    return entry ? entry->currentEntryMediaState() : nullptr;
}

const PFSPropertySet* propertiesOf(const PFXHtmlStackEntry* entry) {
    if (!entry) return nullptr;
    // Properties are loaded on demand, so this has to come before the property set is read.
    entry->loadPropertiesIfNecessary();
    PFXHtmlEntryMediaState* media = mediaStateOf(entry);
    return media ? dynamic_cast<const PFSPropertySet*>(media->propertySet().get()) : nullptr;
}

// Null for a null reader and for one that is no placement vendor, so callers test a single
// pointer.
PFXDrawablePlacement* placementOf(PFXElementReader* reader) {
    auto* vendor = dynamic_cast<PFXDrawablePlacementVendor*>(reader);
    return vendor ? vendor->placement() : nullptr;
}

// Four numbers separated by white space (commas too, as SVG allows), or none.
std::optional<GFRect> viewBoxOf(const std::string& text) {
    double values[4];
    const char* cursor = text.c_str();
    for (double& value : values) {
        while (*cursor == ' ' || *cursor == ',' || *cursor == '\t' || *cursor == '\n' || *cursor == '\r') ++cursor;
        char* end = nullptr;
        value = std::strtod(cursor, &end);
        // One missing number rejects the whole box: "0 0 100" gives none. Text after the fourth
        // number is not looked at.
        if (end == cursor) return std::nullopt;
        cursor = end;
    }
    return GFRect{{GFFloat(values[0]), GFFloat(values[1])}, {GFFloat(values[2]), GFFloat(values[3])}};
}

// Handed out by reference so that installTransformParsers can replace the set in place. A parser
// that is null leaves the transform it would have read at the identity.
PFXDrawablePlacement::TransformParsers& installedParsers() {
    static PFXDrawablePlacement::TransformParsers parsers;
    return parsers;
}

}  // namespace

Ref<PFXDrawablePlacement> PFXDrawablePlacement::makeWithDrawable(PFXDrawablePlacementVendor* drawable) {
    return adopt(new PFXDrawablePlacement(drawable));
}

Ref<PFXDrawablePlacement> PFXDrawablePlacement::makeWithClass_drawable(OBClass* cls,
                                                                       PFXDrawablePlacementVendor* drawable) {
    // Makes the placement from a class chosen at run time. A null class, or one whose instance is
    // not a PFXDrawablePlacement, falls back to the plain placement.
    Ref<OBObject> instance = cls ? cls->makeInstance() : nullptr;
    auto* made = dynamic_cast<PFXDrawablePlacement*>(instance.get());
    if (!made) return makeWithDrawable(drawable);
    // makeInstance takes no arguments, so the drawable has to be filled in afterwards.
    made->mDrawable = drawable;
    return Ref<PFXDrawablePlacement>(made);
}

void PFXDrawablePlacement::installTransformParsers(TransformParsers parsers) { installedParsers() = parsers; }

const PFXDrawablePlacement::TransformParsers& PFXDrawablePlacement::transformParsers() { return installedParsers(); }

// A drawable no layout floats goes inline, so that a reader without a placement of its own loses none.
void PFXDrawablePlacement::mapNonChildPlacementModeWithState(PFXHtmlReaderState*) { mMode = kModeInline; }

// Null when there is no entry, no property set or no such property; the wrap parser answers null
// with the default wrap.
PFSValueListRef PFXDrawablePlacement::wrapPropertyValueWithState(PFXHtmlReaderState* state) {
    const PFSPropertySet* set = propertiesOf(state ? state->currentHtmlStackEntry() : nullptr);
    const PFSValueListRef* found = set ? set->valueForProperty("-folians-box-wrap-exterior-path") : nullptr;
    return found ? *found : nullptr;
}

void PFXDrawablePlacement::mapBoundsWithState(PFXHtmlReaderState* state) {
    // Bounds that are already set, for instance through setBounds, are kept.
    if (!isZero(mBounds)) return;
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    mBounds = boundsWithProperties_readerState(propertiesOf(entry), state);
    // The attributes are a second choice, used when the CSS gives zero for all four values. The
    // two sources are not mixed: a CSS width alone is enough to leave `x`, `y` and `height`
    // unread.
    if (isZero(mBounds)) mBounds = boundsWithStackEntry_readerState(entry, state);
}

void PFXDrawablePlacement::mapAffineTransformWithState(PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    const TransformParsers& parsers = transformParsers();
    GFAffineTransform t = GFAffineTransformIdentity;
    // Inside an svg the `transform` attribute counts and the CSS property is not consulted;
    // elsewhere it is the other way round. The CSS parser receives mBounds, so the bounds must be
    // mapped before this runs.
    if (state->ancestorEntryWithElementName("svg")) {
        std::optional<std::string> matrix = entry->valueForAttribute("transform");
        if (matrix && parsers.svgMatrix) t = parsers.svgMatrix(*matrix);
    } else if (const PFSPropertySet* set = propertiesOf(entry); set && parsers.cssTransformList) {
        if (const PFSValueListRef* list = set->valueForProperty("transform"); list && *list)
            t = parsers.cssTransformList(**list, state, mBounds);
    }
    // A bad transform is dropped before it is combined, so the enclosing drawable's transform
    // still takes effect.
    t = usable(t);
    PFXHtmlStackEntry* parent = entry->parentHtmlStackEntry();
    PFXElementReader* reader = parent ? state->drawableReaderForCurrentMediaStateWithStackEntry(parent) : nullptr;
    PFXDrawablePlacement* enclosing = placementOf(reader);
    if (enclosing && readerIsKindOfClassNamed(reader, "PFXSvg")) {
        // The order of the product is the drawable's own transform, then the step from view box
        // units to the svg's bounds, then the transform of the svg itself.
        std::optional<std::string> text = parent->valueForAttribute("viewBox");
        std::optional<GFRect> box = text ? viewBoxOf(*text) : std::nullopt;
        if (box)
            t = GFAffineTransformConcat(GFAffineTransformConcat(t, transformFromViewBox_toBounds(*box, enclosing->bounds())),
                                        enclosing->affineTransform());
    } else if (enclosing && readerIsKindOfClassNamed(reader, "PFXShapeWithText")) {
        // Coordinates inside the shape start at its corner, so the drawable is moved by the
        // shape's origin before the shape's own transform applies.
        const GFRect outer = enclosing->bounds();
        t = GFAffineTransformConcat(GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(outer.origin.x, outer.origin.y)),
                                    enclosing->affineTransform());
    }
    // Checked again because two usable transforms can have a product that overflows.
    mAffineTransform = usable(t);
}

// Leaves the results as they are. Those of child mode arrive here, as does any mode other than
// inline and attached.
void PFXDrawablePlacement::mapNonChildResults_withState(const std::vector<Ref<OBObject>>&, PFXHtmlReaderState*) {}

void PFXDrawablePlacement::mapPlacementModeWithState(PFXHtmlReaderState* state) {
    // Cleared first, so that a mode from an earlier element does not linger.
    mMode = kModeNone;
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    PFXHtmlStackEntry* parent = entry ? entry->parentHtmlStackEntry() : nullptr;
    PFXElementReader* reader = parent ? state->drawableReaderForCurrentMediaStateWithStackEntry(parent) : nullptr;
    // Being a child is tested before the attachment id: a drawable in a group, svg, shape with
    // text, aside or widget stays with that container even if it carries `data-attachment-ref`.
    if (state->isInsideWidget() || readerIsKindOfClassNamed(reader, "PFXGroup") ||
        readerIsKindOfClassNamed(reader, "PFXSvg") || readerIsKindOfClassNamed(reader, "PFXShapeWithText") ||
        readerIsKindOfClassNamed(reader, "PFXAside")) {
        mMode = kModeChild;
        return;
    }
    if (std::optional<std::string> reference = entry ? entry->valueForAttribute("data-attachment-ref") : std::nullopt) {
        mMode = kModeAttached;
        // Kept for the end tag, where attachByReference looks up the placeholder under this id.
        _attachmentId = *reference;
        return;
    }
    mapNonChildPlacementModeWithState(state);
}

bool PFXDrawablePlacement::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    // Without a reader state or a current entry nothing is mapped, and the element is still
    // accepted.
    if (!state || !state->currentHtmlStackEntry()) return true;
    mapPlacementModeWithState(state);
    // The local reference keeps the value list alive while the next line parses it through a raw
    // pointer.
    PFSValueListRef wrap = wrapPropertyValueWithState(state);
    mExteriorTextWrap = exteriorTextWrapWithCssValue_readerState(wrap.get(), state);
    mapBoundsWithState(state);
    mapAffineTransformWithState(state);
    // Bounds without area, such as a width of 100 with a height of 0, get no geometry here;
    // groupOfInfos copes with a null one.
    if (double(mBounds.size.width) * mBounds.size.height != 0)
        mInfoGeometry = affineGeometryWithAffineTransform_appliedToBounds(mAffineTransform, mBounds);
    return true;
}

void PFXDrawablePlacement::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = mediaStateOf(entry);
    if (!media) return;
    // Holds a reference of its own, since the result is used again at the end, after the
    // insertion.
    const Ref<OBObject> result = media->result();
    // One drawable info, or several in order.
    std::vector<Ref<OBObject>> infos;
    if (auto* array = dynamic_cast<PFXResultArray*>(result.get())) infos = array->items;
    else if (dynamic_cast<RVDInfo*>(result.get())) infos.push_back(result);
    // A result that is neither an array nor an info leaves the list empty, and nothing is placed.
    if (infos.empty()) return;
    // The wrap is set before the mode is looked at, so drawables that stay children receive it
    // too.
    for (const Ref<OBObject>& info : infos)
        if (auto* drawableInfo = dynamic_cast<RVDDrawableInfo*>(info.get())) drawableInfo->setExteriorTextWrap(mExteriorTextWrap);
    if (mMode != kModeInline && mMode != kModeAttached) {
        mapNonChildResults_withState(infos, state);
    } else {
        // An attachment holds one drawable, so several infos are first wrapped in a group.
        const Ref<OBObject> drawable = infos.size() > 1 ? groupOfInfos(infos, state) : infos.back();
        if (mMode == kModeInline) insertInline(drawable, state);
        else attachByReference(drawable, state);
    }
    PFXHtmlStackEntry* parent = entry->parentHtmlStackEntry();
    PFXElementReader* reader = parent ? state->drawableReaderForCurrentMediaStateWithStackEntry(parent) : nullptr;
    // A widget's readers tell its parts apart by the attributes of their drawables, also inside a part.
    if (readerIsKindOfClassNamed(reader, "PFXWidget") || state->isInsideWidget()) entry->addChildAttributesToParentForResult(result);
}

// Infos that are not drawables are left out of the group. A drawable without area has no geometry
// of its own, so a fresh one is used.
Ref<OBObject> PFXDrawablePlacement::groupOfInfos(const std::vector<Ref<OBObject>>& infos, PFXHtmlReaderState* state) const {
    Ref<RVDGroupInfo> group = RVDGroupInfo::makeWithContext_geometry(
        state->rvpContext(), mInfoGeometry ? mInfoGeometry : RVDInfoGeometry::make());
    for (const Ref<OBObject>& info : infos)
        if (auto* drawable = dynamic_cast<RVDDrawableInfo*>(info.get())) group->addChildInfo(Ref<RVDDrawableInfo>(drawable));
    // Has to follow the loop, as the fit depends on the children being in the group.
    group->ensureGeometryFitsChildren();
    group->setExteriorTextWrap(mExteriorTextWrap);
    return group;
}

void PFXDrawablePlacement::insertInline(const Ref<OBObject>& drawableObject, PFXHtmlReaderState* state) const {
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = mediaStateOf(entry);
    RVWPStorage* storage = media ? media->storage().get() : nullptr;
    if (!storage) return;
    // Taken before the insertion: the end of the text now is the index of the attachment character
    // afterwards, and the styling below counts on it.
    const uint64_t n = storage->length();
    Ref<RVWPDrawableAttachment> attachment =
        RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(state->rvpContext(), drawableObject, false);
    // If the insertion fails there is no character at `n` to style, so the method ends here.
    if (!storage->insertAttachment_atCharIndex(attachment.get(), n)) return;
    PFXHtmlStackEntry* parent = entry->parentHtmlStackEntry();
    PFXHtmlEntryMediaState* parentMedia = mediaStateOf(parent);
    // Styles just the attachment character, with the character style of the parent entry.
    if (parentMedia && parentMedia->characterStyle()) storage->setCharacterStyle_range(parentMedia->characterStyle().get(), {n, 1});
    PFXElementReader* reader = parent ? state->readerForCurrentMediaStateWithStackEntry(parent) : nullptr;
    // A paragraph style is considered for a block-level drawable directly in a body or table cell;
    // in other places the surrounding element keeps charge of the paragraph.
    if (PFXBlock::isEntryInline(entry) ||
        !(readerIsKindOfClassNamed(reader, "PFXBody") || readerIsKindOfClassNamed(reader, "PFXTableCell")))
        return;
    // The start of the storage counts as following a line break. If ordinary text comes before the
    // drawable, the paragraph belongs to that text and must not take the drawable's style.
    const char16_t before = n == 0 ? u'\n' : storage->characterAtIndex(n - 1);
    if (!PFXCharacterRun::isCharForcesLineBreak(before)) return;
    Ref<RVSStyle> style;
    if (PFXParagraphStyle::map_stackEntry(style, entry) && style)
        storage->applyObject_toParagraphIndexRange_forKind(style.get(), {storage->paragraphIndexAtCharIndex(n), 1},
                                                           RVWPAttributeKindParagraphStyle);
}

void PFXDrawablePlacement::attachByReference(const Ref<OBObject>& drawableObject, PFXHtmlReaderState* state) const {
    PFXHtmlDocMediaState* document = state->currentHtmlDocMediaState();
    if (!document) return;
    // The placeholder must already be in the document's cache under this id; otherwise the
    // drawable is logged and left unplaced.
    auto found = document->drawableAttachmentCache().find(_attachmentId);
    static const OBSel attach = obSel("attachDrawable:");
    // The placeholder is reached by message and not by type, so an object that does not answer the
    // selector is treated like a missing one.
    if (found == document->drawableAttachmentCache().end() || !obRespondsToSelector(found->second.get(), attach)) {
        importLog().info("Drawable for attachment '%s' not placed: no placeholder has that id", _attachmentId.c_str());
        return;
    }
    obSendBoxed(found->second.get(), attach, {OBValue(drawableObject)});
}

// One shared object, returned for a missing, disabled or unreadable wrap. Many drawables can hold
// it at once, so changing it would change them all.
const Ref<RVDExteriorTextWrap>& PFXDrawablePlacement::defaultExteriorTextWrap() {
    static const Ref<RVDExteriorTextWrap> wrap = RVDExteriorTextWrap::makeWithType_direction_fitType_margin(
        RVDExteriorTextWrap::RVDWrapTypeNone, RVDExteriorTextWrap::RVDWrapDirectionBoth,
        RVDExteriorTextWrap::RVDWrapFitBoundingBox, 0);
    return wrap;
}

Ref<RVDExteriorTextWrap> PFXDrawablePlacement::exteriorTextWrapWithCssValue_readerState(
    const PFSValueList* values, const PFXHtmlReaderState* state) {
    if (!values || values->empty()) return defaultExteriorTextWrap();
    // Whatever fails in here, be it a wrong count, an unknown name or a helper that throws, ends
    // in the default wrap and a log line, so a bad value does not stop the import.
    try {
        auto identifier = [&](size_t index) { return PFXStyleUtilities::identValueInPair(*(*values)[index]); };
        auto bad = [](const char* what) { throw std::runtime_error(what); };
        if (identifier(0) == "disabled") {
            // "disabled" has to stand alone; with further values it is an error, though the result
            // is again the default wrap.
            if (values->size() == 1) return defaultExteriorTextWrap();
            bad("Bad wrap");
        }
        if (values->size() != 6) bad("Bad wrap");
        // The book's names in the engine's terms: "directional" flows on both sides, "neither" above and
        // below only; the engine has no automatic wrap and takes it as its default.
        const std::string type = identifier(0), fit = identifier(1), direction = identifier(2);
        // The six values are type, fit, direction, margin, alpha threshold and HTML flag.
        // "directional contour left" at the front gives an around wrap that follows the contour on
        // the left. Note that the factories take direction before fit.
        int32_t engineType = 0, engineFit = 0, engineDirection = 0;
        if (type == "directional") engineType = RVDExteriorTextWrap::RVDWrapTypeAround;
        else if (type == "neither") engineType = RVDExteriorTextWrap::RVDWrapTypeTopAndBottom;
        else if (type == "largest") engineType = RVDExteriorTextWrap::RVDWrapTypeLargest;
        else if (type == "automatic") engineType = RVDExteriorTextWrap::RVDWrapTypeAround;
        else bad("Bad wrap type");
        if (fit == "rectangular") engineFit = RVDExteriorTextWrap::RVDWrapFitBoundingBox;
        else if (fit == "contour") engineFit = RVDExteriorTextWrap::RVDWrapFitContour;
        else bad("Bad wrap fit");
        if (direction == "left") engineDirection = RVDExteriorTextWrap::RVDWrapDirectionLeft;
        else if (direction == "right") engineDirection = RVDExteriorTextWrap::RVDWrapDirectionRight;
        else if (direction == "both") engineDirection = RVDExteriorTextWrap::RVDWrapDirectionBoth;
        else bad("Bad wrap direction");
        const double margin = PFXStyleUtilities::pointLengthInPair_readerState(*(*values)[3], state);
        PFXStyleUtilities::numberStringInPair(*(*values)[4]);  // the alpha threshold: the engine keeps none
        const bool html = PFXStyleUtilities::boolValueInPair(*(*values)[5]);
        return html ? RVDExteriorTextWrap::makeHTMLWrapWithType_direction_fitType_margin(engineType, engineDirection,
                                                                                        engineFit, margin)
                    : RVDExteriorTextWrap::makeWithType_direction_fitType_margin(engineType, engineDirection, engineFit,
                                                                                 margin);
    } catch (const std::exception& error) {
        importLog().info("Exterior wrap ignored: %s", error.what());
        return defaultExteriorTextWrap();
    }
}

GFRect PFXDrawablePlacement::boundsWithProperties_readerState(const PFSPropertySet* properties,
                                                              const PFXHtmlReaderState* state) {
    // Null properties give a zero rectangle, which sends mapBoundsWithState on to the attributes.
    if (!properties) return {};
    auto length = [&](std::string_view name) -> GFFloat {
        const PFSValueListRef* found = properties->valueForProperty(name);
        // A missing length counts as 0, so `width` and `height` alone put the drawable at the
        // origin.
        return found && *found ? GFFloat(PFXStyleUtilities::pointLengthInArray_readerState(*found, state)) : 0;
    };
    return {{length("left"), length("top")}, {length("width"), length("height")}};
}

// The counterpart for plain attributes, with the same zero for a missing one.
GFRect PFXDrawablePlacement::boundsWithStackEntry_readerState(const PFXXmlStackEntry* entry, const PFXHtmlReaderState*) {
    if (!entry) return {};
    auto number = [&](const char* name) -> GFFloat {
        std::optional<std::string> text = entry->valueForAttribute(name);
        return text ? GFFloat(PFXStyleUtilities::doubleValue(*text)) : 0;
    };
    return {{number("x"), number("y")}, {number("width"), number("height")}};
}

Ref<RVDInfoGeometry> PFXDrawablePlacement::affineGeometryWithAffineTransform_appliedToBounds(GFAffineTransform transform,
                                                                                            GFRect bounds) {
    // Checked here as well, because this method is also registered for callers that bring their
    // own transform.
    const GFAffineTransform t = usable(transform);
    const GFRect box = GFRectApplyAffineTransform(bounds, t);
    const double w = bounds.size.width, h = bounds.size.height;
    // Lengths of the two transformed edges. The geometry holds a position, a size and an angle, so
    // a skew cannot be expressed in it.
    const double width = std::hypot(t.a * w, t.b * w), height = std::hypot(t.c * h, t.d * h);
    const double angle = std::atan2(double(t.b), double(t.a)) * 180 / M_PI;
    // The engine's position is the corner of the unrotated box around the same centre. Bounds of
    // 100 by 50 at the origin, with a = 0, b = 1, c = -1, d = 0, cover (-50, 0) to (0, 100):
    // centre (-25, 50), size 100 by 50, angle 90, position (-75, 25).
    const GFPoint centre{GFFloat(box.origin.x + box.size.width / 2), GFFloat(box.origin.y + box.size.height / 2)};
    // Finite input can still overflow on the way, and then a default geometry is returned.
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return RVDInfoGeometry::make();
    return RVDInfoGeometry::makeWithPosition_size_angle(
        {GFFloat(centre.x - width / 2), GFFloat(centre.y - height / 2)}, {GFFloat(width), GFFloat(height)},
        GFFloat(angle));
}

GFAffineTransform PFXDrawablePlacement::transformFromViewBox_toBounds(GFRect viewBox, GFRect bounds) {
    const double vw = viewBox.size.width, vh = viewBox.size.height;
    // A zero width or height would be divided by below.
    if (!std::isfinite(vw) || !std::isfinite(vh) || vw == 0 || vh == 0 || !std::isfinite(viewBox.origin.x) ||
        !std::isfinite(viewBox.origin.y))
        return GFAffineTransformIdentity;
    // Centre to origin, scale, then origin to the centre of the bounds. From a box of 0 0 100 50
    // to bounds at (10, 20) of 200 by 100, the point (0, 0) goes to (-50, -25), then (-100, -50),
    // then (10, 20). The axes scale separately, so proportions can change.
    GFAffineTransform t = GFAffineTransformMakeTranslation(-(viewBox.origin.x + vw / 2), -(viewBox.origin.y + vh / 2));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeScale(bounds.size.width / vw, bounds.size.height / vh));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(bounds.origin.x + bounds.size.width / 2,
                                                                    bounds.origin.y + bounds.size.height / 2));
    // Bounds without width or height make the scale 0, and the result is then the identity.
    return usable(t);
}

// Instances made through the factory start with a null drawable.
void PFXDrawablePlacement::obRegister(OBRegistry& r) {
    r.def<PFXDrawablePlacement, PFXElementReader>("PFXDrawablePlacement")
        .factory([] { return Ref<OBObject>(makeWithDrawable(nullptr)); })
        .property("mode", &PFXDrawablePlacement::mode, &PFXDrawablePlacement::setMode)
        .property("bounds", &PFXDrawablePlacement::bounds, &PFXDrawablePlacement::setBounds)
        .property("affineTransform", &PFXDrawablePlacement::affineTransform, &PFXDrawablePlacement::setAffineTransform)
        .property("infoGeometry", &PFXDrawablePlacement::infoGeometry, &PFXDrawablePlacement::setInfoGeometry)
        .property("exteriorTextWrap", &PFXDrawablePlacement::exteriorTextWrap,
                  &PFXDrawablePlacement::setExteriorTextWrap)
        .property("attachmentId", &PFXDrawablePlacement::attachmentId, &PFXDrawablePlacement::setAttachmentId)
        .classMethod("boundsWithProperties:readerState:", +[](OBObject* set, OBObject* state) {
            // An argument that is null or of another class becomes null in the cast; for the
            // property set that means zero bounds.
            return boundsWithProperties_readerState(dynamic_cast<PFSPropertySet*>(set),
                                                    dynamic_cast<PFXHtmlReaderState*>(state));
        })
        .classMethod("affineGeometryWithAffineTransform:appliedToBounds:",
                     &PFXDrawablePlacement::affineGeometryWithAffineTransform_appliedToBounds)
        .ivar("mMode", &PFXDrawablePlacement::mMode)
        .ivar("mBounds", &PFXDrawablePlacement::mBounds)
        .ivar("mAffineTransform", &PFXDrawablePlacement::mAffineTransform)
        .ivar("mInfoGeometry", &PFXDrawablePlacement::mInfoGeometry)
        .ivar("mExteriorTextWrap", &PFXDrawablePlacement::mExteriorTextWrap)
        .ivar("_attachmentId", &PFXDrawablePlacement::_attachmentId);
}
