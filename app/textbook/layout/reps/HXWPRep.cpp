/*
 * Adds highlights, margin notes, a link pulse and a pressed link's wash to the engine's text rep.
 * The highlight controller is made on first use and holds the margin notes controller; it is
 * reached by selector, so text still shows when its class is not linked. Layout drives the rest:
 * updateFromLayout starts a pending pulse, collecting child layers places highlights and markers,
 * and overlayLayers adds the wash and the pulse. Overrides are impl_ methods that call the engine
 * through obSendSuper. Removal and destruction both end in cleanup.
 */
#include "HXWPRep.h"

#include "platform/frameworks/rvutility/RVUPointerKeyDictionary.h"

#include "HXWPRepLine.h"

#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBAssertion.h"
#include "HXMarginNotesController.h"
#include "HXRepsByName.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTransaction.h"

OB_REGISTERS(HXWPRep);

namespace {

// Margin-note room beside the text: wider on a phone, where the notes sit over the page's edge.
constexpr GFFloat kPadMarginNoteOutset = 45, kPhoneMarginNoteOutset = 75;

// A null first rect means nothing has been gathered yet, so the second is taken as it is.
GFRect unionOf(GFRect a, GFRect b) { return GFRectIsNull(a) ? b : GFRectUnion(a, b); }

}  // namespace

Ref<HXWPRep> HXWPRep::make() { return adopt(new HXWPRep()); }

// The background layer and the pulse controller have this rep as their delegate, so cleanup has to
// cut those ties before the object is gone.
HXWPRep::~HXWPRep() {
    _highlightController = nullptr;
    cleanup();
}

OBObject* HXWPRep::canvasControllerObject() const { return canvas() ? canvas()->canvasController() : nullptr; }

// Highlights.

Ref<OBObject> HXWPRep::storageContentNode() { return obSend<Ref<OBObject>>(this, OB_SEL("storageContentNode")); }
// Walks from the layout to its section layout, that layout's info and the info's content node.
// hxAsk gives an empty value for a null object, so a gap at one step is carried through and the
// result is null.
Ref<OBObject> HXWPRep::impl_storageContentNode() {
    Ref<OBObject> section = hxAsk(layout(), "sectionLayout").object();
    Ref<OBObject> info = hxAsk(section.get(), "info").object();
    return hxAsk(info.get(), "contentNode").object();
}

// Every condition has to hold: a content node, a storage that does not forbid highlighting, an
// interactive canvas and a controller that says it supports reading. A storage of another class
// than HXWPStorage has no say and does not block. A controller that lacks the selector counts as a
// no.
bool HXWPRep::canReadHighlights() {
    if (!storageContentNode()) return false;
    if (auto* text = dynamic_cast<HXWPStorage*>(storage()); text && text->preventHighlighting()) return false;
    if (!canvas() || !canvas()->isCanvasInteractive()) return false;
    return hxAskBool(canvasControllerObject(), "supportsReadingHighlights");
}

// Writing requires all that reading requires, so a text that prevents highlighting refuses both.
bool HXWPRep::canWriteHighlights() {
    return canReadHighlights() && hxAskBool(canvasControllerObject(), "supportsWritingHighlights");
}

// Made at most once, and not before highlights can be read. A call that comes too early, for
// instance without a canvas, does not touch the once flag, so a later call can still make the
// controller.
OBObject* HXWPRep::highlightController() {
    if (!_highlightController && canReadHighlights())
        std::call_once(_highlightControllerOnce, [this] {
            OBClass* cls = obClassNamed("HXWPHighlightController");
            // Returning normally spends the once flag, so later calls answer null without looking
            // the class up again.
            if (!cls) return;  // the annotations are not linked: no highlights
            Ref<OBObject> made = cls->makeInstance();
            // The initialiser may answer with another object or none, so its result replaces the
            // instance.
            made = obSend<Ref<OBObject>>(made.get(), OB_SEL("initWithParentRep:"), static_cast<OBObject*>(this));
            // Without a parent rep the case is reported and the controller is still stored, but it
            // gets no margin notes controller.
            if (!parentRep())
                OB_REPORT("-[HXWPRep highlightController]", "invalid nil value for '%s'", "[self parentRep]");
            else if (made)
                setupMarginNotesControllerForHighlightController(made.get());
            // Stored only after the setup, which therefore gets the controller as an argument:
            // marginNotesController() reads this member and would still find null.
            _highlightController = made;
        });
    return _highlightController.get();
}

UXLayer* HXWPRep::backgroundHighlightLayer() {
    if (!_backgroundHighlightLayer) {
        _backgroundHighlightLayer = UXLayer::make();
        // With the anchor at the origin, position names the layer's corner and not its centre.
        _backgroundHighlightLayer->setAnchorPoint({0, 0});
        _backgroundHighlightLayer->setPosition({0, 0});
        // A mask of 0 turns edge smoothing off on all four sides.
        _backgroundHighlightLayer->setEdgeAntialiasingMask(0);
        _backgroundHighlightLayer->setZPosition(-2.1);  // below the text
        _backgroundHighlightLayer->setContentsScale(canvas() ? canvas()->contentsScale() : 1);
        _backgroundHighlightLayer->setDelegate(this);
    }
    return _backgroundHighlightLayer.get();
}

// The engine's layers come first, then the highlight background is put at the front of the list
// and the note markers at its end. When highlights cannot be read, the list holds the engine's
// layers alone.
void HXWPRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    obSendSuper<void>(this, obClassOf<RVWPRep>(), OB_SEL("addAdditionalChildLayersToArray:"), layers);
    if (!canReadHighlights()) return;
    // canReadHighlights has made sure of a canvas, so canvas() is used below without a check.
    const GFRect visible = hxAskAs<GFRect>(canvasControllerObject(), "visibleUnscaledRect");
    std::vector<Ref<UXLayer>> now = hxAskAs<std::vector<Ref<UXLayer>>>(
        highlightController(), "highlightLayersInCanvasUnscaledRect:scale:", visible, canvas()->viewScale());
    // The background layer is kept from one pass to the next, so a highlight that is no longer
    // wanted would stay in it unless it is taken out here.
    for (const Ref<UXLayer>& old : _activeHighlightLayers)
        if (std::find(now.begin(), now.end(), old) == now.end()) old->removeFromSuperlayer();
    _activeHighlightLayers = std::move(now);
    if (!_activeHighlightLayers.empty()) {
        UXLayer* background = backgroundHighlightLayer();
        // The highlight lines are placed in the text's own coordinates: the background layer stands where
        // the rep's layer stands, with its scale and turn.
        UXLayer* own = layer();
        background->setBounds(own->bounds());
        background->setPosition(own->position());
        background->setAffineTransform(own->affineTransform());
        layers->insert(layers->begin(), Ref<UXLayer>(background));
        // Going backwards and inserting at index 0 keeps the controller's order. For A, B and C
        // the background holds C, then B C, then A B C.
        for (auto it = _activeHighlightLayers.rbegin(); it != _activeHighlightLayers.rend(); ++it)
            background->insertSublayer_atIndex(it->get(), 0);
    }
    addMarginNoteLayersToArray(layers);
}

// Margin notes.

DXMarginNotesController* HXWPRep::marginNotesController() {
    // Sent by selector, so a class that registers its own implementation is the one that answers.
    return obSend<DXMarginNotesController*>(this, OB_SEL("marginNotesController"));
}
// Reads the member and not highlightController(), so asking for the notes never creates the
// highlight controller. The answer is null until one exists.
DXMarginNotesController* HXWPRep::impl_marginNotesController() {
    return dynamic_cast<DXMarginNotesController*>(
        hxAsk(_highlightController.get(), "marginNotesController").object().get());
}
OBObject* HXWPRep::marginNotesOwner() { return obSend<OBObject*>(this, OB_SEL("marginNotesOwner")); }

void HXWPRep::addMarginNoteLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    obSend<void>(this, OB_SEL("addMarginNoteLayersToArray:"), layers);
}
void HXWPRep::impl_addMarginNoteLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    if (DXMarginNotesController* notes = marginNotesController())
        for (const Ref<UXLayer>& marker : notes->layers()) layers->push_back(marker);
}

void HXWPRep::setupMarginNotesControllerForHighlightController(OBObject* controller) {
    obSend<void>(this, OB_SEL("setupMarginNotesControllerForHighlightController:"), controller);
}
// Makes the notes controller and hands it to the highlight controller, which
// marginNotesController() asks for it afterwards.
void HXWPRep::impl_setupMarginNotesControllerForHighlightController(OBObject* controller) {
    Ref<HXMarginNotesController> notes = HXMarginNotesController::make();
    const Ref<RVDLayoutGeometry> root = layout() ? layout()->geometryInRoot() : nullptr;
    // Without a layout the size is zero, and the owner frame is left with the two outsets as its
    // width and no height.
    const GFSize size = root ? root->frame().size : GFSize{};
    const GFFloat outset = RVUPadUI() ? kPadMarginNoteOutset : kPhoneMarginNoteOutset;
    // The frame is the text's width with the outset added on both sides. A text 300 wide gives x
    // -45 and width 390 with the pad outset, and x -75 and width 450 with the phone one.
    notes->setOwnerFrame({{-outset, 0}, {size.width + 2 * outset, size.height}});
    notes->setOwnerScale(canvas() ? canvas()->viewScale() : 1);
    // The reference made here is local, so if the highlight controller does not answer the
    // selector, the notes controller goes away when this method returns.
    if (hxAnswers(controller, "setMarginNotesController:"))
        obSend<void>(controller, OB_SEL("setMarginNotesController:"), static_cast<OBObject*>(notes.get()));
}

// The lookup works in the owner's coordinates, so the point is converted by the owner first. False
// without an owner or a notes controller.
bool HXWPRep::hasMarginNoteAtCanvasPoint(GFPoint point) {
    OBObject* owner = marginNotesOwner();
    DXMarginNotesController* notes = marginNotesController();
    if (!owner || !notes) return false;
    const GFPoint inOwner = obSend<GFPoint>(owner, OB_SEL("convertCanvasPointToOwnerPoint:"), point);
    return notes->hasMarginNoteAtPoint(inOwner);
}

// Makes the note for one annotation's highlight. A foreign rep is reported and the note is made
// all the same; without an annotation the note has only its side and position.
Ref<DXMarginNote> HXWPRep::marginNoteForAnnotation_inRep_highlightBounds(OBObject* annotation, RVDRep* rep, GFRect bounds) {
    if (rep != this) OB_REPORT("-[HXWPRep marginNoteForAnnotation:inRep:highlightBounds:]", "Creating margin note for foreign rep.");
    Ref<DXMarginNote> note = DXMarginNote::make();
    if (Ref<DXAnnotation> a = obCast<DXAnnotation>(Ref<OBObject>(annotation))) {
        DXMarginNotesController* notes = marginNotesController();
        // The page theme falls back to 4 when there is no notes controller to ask.
        note->setTheme(DXAnnotationTheme::themeForAnnotationStyle_pageTheme(a->annotationStyle(), notes ? notes->pageTheme() : 4));
        note->setAnnotation(a);
    }
    // Side 0 whatever the bounds are; this rep does not compare the distances to the two edges.
    note->setSide(0);
    // Rounded for the contents scale, or for a scale of 1 without a canvas, so that the marker
    // does not start between two pixels.
    note->setYStart(RVDRoundForScale(GFRectGetMinY(bounds), canvas() ? canvas()->contentsScale() : 1));
    return note;
}

// Does nothing when there is no highlight controller or it does not answer the selector.
void HXWPRep::showEditorForMarginNote(DXMarginNote* note) {
    if (hxAnswers(_highlightController.get(), "showNoteEditorForMarginNote:"))
        obSend<void>(_highlightController.get(), OB_SEL("showNoteEditorForMarginNote:"), static_cast<OBObject*>(note));
}

void HXWPRep::impl_viewScaleDidChange() {
    // The owner's scale is set before the engine reacts, so whatever that sets off already finds
    // the new scale.
    if (DXMarginNotesController* notes = marginNotesController(); notes && canvas()) notes->setOwnerScale(canvas()->viewScale());
    obSendSuper<void>(this, obClassOf<RVWPRep>(), OB_SEL("viewScaleDidChange"));
}

// Hit points are unscaled canvas points already, as the margin-note lookup takes them.
RVDRep* HXWPRep::impl_hitRep(GFPoint point) {
    // Markers are asked first because they can lie in the outset beside the text, where a search
    // by the text's own bounds would miss them.
    if (hasMarginNoteAtCanvasPoint(point)) return this;
    return obSendSuper<RVDRep*>(this, obClassOf<RVWPRep>(), OB_SEL("hitRep:"), point);
}

RVDRep* HXWPRep::impl_hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture,
                                                     const std::function<bool(RVDRep*)>& test) {
    // Here the engine is asked first, the other way round from hitRep:, and a marker counts only
    // when it finds nothing. The caller's test still applies to this rep, and an empty test
    // accepts it.
    if (RVDRep* hit = obSendSuper<RVDRep*>(this, obClassOf<RVWPRep>(), OB_SEL("hitRep:withGesture:passingTest:"), point, gesture, test))
        return hit;
    return hasMarginNoteAtCanvasPoint(point) && (!test || test(this)) ? this : nullptr;
}

// Editing.

bool HXWPRep::shouldBeginEditingWithGesture(RVDGesture* gesture) {
    // The delegate can only refuse. Its yes, or its not answering the selector, leaves the
    // decision to the gesture's kind.
    Ref<OBObject> delegate = hxAsk(canvasControllerObject(), "delegate").object();
    static const OBSel asks = obSel("interactiveCanvasController:shouldBeginEditingHXWPRep:withGesture:");
    if (delegate && obRespondsToSelector(delegate.get(), asks) &&
        !obSend<bool>(delegate.get(), asks, canvasControllerObject(), static_cast<OBObject*>(this), static_cast<OBObject*>(gesture)))
        return false;
    // Without a gesture the kind is empty and matches none of the three below. The reference keeps
    // the temporary string alive until the end of the method.
    const std::string& kind = gesture ? gesture->gestureKind() : std::string();
    return kind == RVWPTapAndTouch || kind == "RVWPLongPress" || kind == "RVWPHardPress";
}

bool HXWPRep::canEditWithEditor(OBObject* editor) {
    auto* editing = dynamic_cast<RVWPEditingController*>(editor);
    // The editor has to be a text editing controller for this same storage. A locked parent
    // refuses, while having no parent does not.
    return editing && editing->storage() == storage() && !(parentRep() && parentRep()->isLocked());
}

// Geometry.

OBRange HXWPRep::rangeIntersectingFirstOverlappingColumnOfRange(OBRange range) {
    // Gives the overlap with the first column that shares text with the range, not the whole
    // range. With a column at 0 of length 100 and a range at 90 of length 30, the answer is 90
    // with length 10.
    for (const Ref<RVWPColumn>& column : columns()) {
        const OBRange c = column->range();
        const uint64_t start = std::max(c.location, range.location), end = std::min(c.end(), range.end());
        // The strict comparison passes over columns that only touch the range. An empty range
        // overlaps no column, so it is reported and returned unchanged.
        if (start < end) return {start, end - start};
    }
    OB_REPORT("-[HXWPRep rangeIntersectingFirstOverlappingColumnOfRange:]", "Couldn't find any column that intersects range");
    return range;
}

// The result stays the null rect when no column has a rect for the range, so callers can tell that
// from a rect without area.
GFRect HXWPRep::boundsRectForSelection(OBRange range) {
    GFRect bounds = GFRectNull;
    for (const Ref<RVWPColumn>& column : columns())
        for (const GFRect& r : column->rectsForSelectionRange_selectionType(range, 0)) bounds = unionOf(bounds, r);
    return bounds;
}

GFRect HXWPRep::rectForHighlight_lineHasAttachment(OBRange range, bool hasAttachment) {
    // Trimmed so that spaces or a line break at the ends do not widen the highlight.
    const OBRange trimmed = storage() ? HXRangeByTrimmingWhitespace(storage(), range) : range;
    GFRect rect = boundsRectForSelection(trimmed);
    // The selection's rect replaces the text's only when it is taller, so that a tall attachment
    // is covered and an ordinary line keeps its own height.
    if (hasAttachment) {
        const GFRect tall = rectForSelection(RVWPSelection::makeWithRange(trimmed).get());
        if (!GFRectIsNull(tall) && tall.size.height > rect.size.height) rect = tall;
    }
    return RVDRoundedRectForMainScreen(rect);
}

// Gives one range for each line, column after column, so a range that runs over into a second
// column lists the first column's lines first.
std::vector<OBRange> HXWPRep::lineRanges(OBRange range) {
    std::vector<OBRange> lines;
    for (const Ref<RVWPColumn>& column : columns())
        for (const OBRange& line : column->lineSelectionsForSelection(range)) lines.push_back(line);
    return lines;
}

GFRect HXWPRep::popoverPresentationRectForRange(OBRange range) {
    RVWPStorage* text = storage();
    std::vector<OBRange> lines;
    // Lines with nothing but whitespace are dropped here, so the count tested below is of lines
    // with something to show.
    for (const OBRange& line : lineRanges(range))
        if (OBRange trimmed = text ? HXRangeByTrimmingWhitespace(text, line) : line; trimmed.length) lines.push_back(trimmed);
    const auto lineRect = [&](OBRange line) {
        bool attachment = false;
        // U+FFFC is the object replacement character, which holds an attachment's place in the
        // text. The scan ends at the first one.
        for (uint64_t i = line.location; text && i < line.end() && !attachment; ++i) attachment = text->characterAtIndex(i) == 0xFFFC;
        return rectForHighlight_lineHasAttachment(line, attachment);
    };
    if (lines.size() == 2) {
        const GFRect first = lineRect(lines[0]), second = lineRect(lines[1]);
        // When the first line starts to the right of the second line's end, a union would take in
        // text outside the range, so the first line is used alone. With the first at x 200 to 300
        // and the second at 0 to 80, the first is returned; if the second reaches 250, the union
        // from 0 to 300 is.
        return GFRectGetMinX(first) > GFRectGetMaxX(second) ? first : GFRectUnion(first, second);
    }
    // Stays the zero rect when no line is left, unlike the null rect of boundsRectForSelection.
    GFRect accumulated{};
    for (size_t i = 0; i < lines.size(); ++i) {
        const GFRect r = lineRect(lines[i]);
        if (i == 0) {
            accumulated = r;
            continue;
        }
        // Stops at the first line that shares no horizontal extent with what is gathered, such as
        // one in the next column. With x 0 to 200 gathered, a line starting at 220 ends the loop.
        if (GFRectGetMaxX(r) <= GFRectGetMinX(accumulated) || GFRectGetMinX(r) >= GFRectGetMaxX(accumulated)) break;
        // Only a line that lies lower at both its top and its bottom extends the rect; others are
        // passed over and the loop goes on.
        if (GFRectGetMaxY(r) > GFRectGetMaxY(accumulated) && GFRectGetMinY(r) > GFRectGetMinY(accumulated))
            accumulated = GFRectUnion(accumulated, r);
    }
    return accumulated;
}

std::vector<Ref<HXWPRepLine>> HXWPRep::allLines() {
    std::vector<Ref<HXWPRepLine>> out;
    RVWPStorage* text = storage();
    for (const Ref<RVWPColumn>& column : columns())
        for (const RVWPLineFragment& line : column->lineFragments()) {
            const OBRange trimmed = text ? HXRangeByTrimmingWhitespace(text, line.range) : line.range;
            // A line of whitespace only is left out, so the result can have fewer entries than the
            // columns have lines.
            if (trimmed.length == 0) continue;
            // The metrics are looked up at the line's untrimmed start, an index that belongs to
            // this line even when it begins with spaces.
            out.push_back(HXWPRepLine::lineWithLineMetrics(column->lineMetricsAtCharIndex_allowEndOfLine(line.range.location, false)));
        }
    return out;
}

double HXWPRep::firstLineBaseline() {
    const std::vector<Ref<RVWPColumn>> cols = columns();
    // Without a column or a line there is no baseline, and the answer is 0.
    if (cols.empty() || cols.front()->countLines() == 0) return 0;
    const RVWPLineFragment* first = cols.front()->lineFragmentAtIndex(0);
    return first ? first->origin.y : 0;  // the engine's line keeps its baseline in its origin
}

// The link pulse.

void HXWPRep::impl_processFindUIStateChanged(const OBDictionary& userInfo) {
    // The key's presence decides, not its value. A message without it goes to the engine
    // unchanged, and one with it stays here.
    if (!userInfo.find(kMessageIsForHXWPRepKey)) {
        obSendSuper<void>(this, obClassOf<RVWPRep>(), OB_SEL("processFindUIStateChangedNotificationUserInfo:"), userInfo);
        return;
    }
    std::vector<Ref<OBObject>> mine;
    const OBValue* refs = userInfo.find(RVKSearchReferencesToHighlightKey);
    // One message can carry references to several texts, so only those whose storage is this rep's
    // are kept.
    auto isMine = [this](const Ref<OBObject>& o) {
        auto* ref = dynamic_cast<RVWPSearchReference*>(o.get());
        return ref && ref->storage().get() == storage();
    };
    // The references by their storage (a pulse request), or a list of them.
    if (auto* byStorage = refs && refs->isObject() ? dynamic_cast<RVUPointerKeyDictionary*>(refs->object().get()) : nullptr) {
        // The entry found is still tested with isMine, so an object of another class stored under
        // this key is ignored.
        if (Ref<OBObject> ref = storage() ? byStorage->objectForKey(storage()) : nullptr; ref && isMine(ref)) mine.push_back(ref);
    } else if (refs && refs->isArray()) {
        for (const OBValue& v : refs->array())
            if (isMine(v.object())) mine.push_back(v.object());
    }
    // The references wait here until the next updateFromLayout, which starts the pulse. A message
    // with nothing for this text leaves an earlier waiting request in place.
    if (!mine.empty()) _linkPulseReferences = std::move(mine);
}

// Turning it off takes the controller apart and drops it, and does nothing when there is none.
// Turning it on uses an existing controller again and only sets its flags.
void HXWPRep::setLinkPulseControllerActive(bool active, bool autohide) {
    if (!active) {
        if (_linkPulseController) {
            _linkPulseController->disconnect();
            _linkPulseController->reset();
            _linkPulseController = nullptr;
        }
        return;
    }
    if (!_linkPulseController) _linkPulseController = RVKHighlightArrayController::makeWithZOrder_delegate(4, this);
    _linkPulseController->setShouldPulsate(false);
    _linkPulseController->setAutohide(autohide);
}

void HXWPRep::updateLinkAnimationForRange(OBRange range, bool animate) {
    // A running pulse is not rebuilt and an empty range has nothing to show. The _updatingPulse
    // flag turns away a call that comes back in while the highlights are being built.
    if (!_linkPulseController || _linkPulseController->pulsating() || range.length == 0 || _updatingPulse) return;
    if (isSelectionHighlightSuppressed()) return;
    _updatingPulse = true;
    // The transform and view scale are handed over before the layers are built, so that the build
    // finds the current ones.
    _linkPulseController->setTransform(transformInRoot());
    _linkPulseController->setViewScale(canvas() ? canvas()->viewScale() : 1);
    std::vector<Ref<OBObject>> perLine;
    // One reference is made for each line, so a link broken over two lines is passed on as two
    // separate pieces.
    for (const OBRange& line : lineRanges(range))
        perLine.push_back(RVWPSearchReference::makeWithStorage_selection(storage(), RVWPSelection::makeWithRange(line)));
    // Remembers where the text stood when the layers were built; overlayLayers measures later
    // movement from here.
    if (const Ref<RVDLayoutGeometry> root = layout() ? layout()->geometryInRoot() : nullptr) _lastPositionInRoot = root->frame().origin;
    _linkPulseController->buildHighlightsForSearchReferences_contentsScaleForLayers(perLine, canvas() ? canvas()->contentsScale() : 1);
    if (animate) _linkPulseController->startAnimating();
    _updatingPulse = false;
}

// The engine's answer; when annotations near what came into sight have no highlight yet, a layout builds them.
GFRect HXWPRep::impl_visibleBoundsForTilingLayer(UXLayer* tilingLayer) {
    const GFRect visible = obSendSuper<GFRect>(this, obClassOf<RVWPRep>(), OB_SEL("visibleBoundsForTilingLayer:"), tilingLayer);
    OBObject* highlights = _highlightController.get();
    // Bounds that already led to a layout request are not asked about again. Otherwise a layout
    // that cannot supply the missing highlight would lead to another request, and so on without
    // end.
    if (GFRectIsNull(visible) || GFRectEqualToRect(visible, _visibleBoundsAskedForLayout) ||
        !hxAskAs<bool>(highlights, "needsToRedrawForVisibleBounds:", visible))
        return visible;
    // Noted before the request goes out, so a call that comes back with the same bounds returns
    // early.
    _visibleBoundsAskedForLayout = visible;
    if (OBObject* controller = canvasControllerObject(); hxAnswers(controller, "layoutInvalidated"))
        obSend<void>(controller, OB_SEL("layoutInvalidated"));
    return visible;
}

void HXWPRep::impl_updateFromLayout() {
    // The engine goes first, so the lines and geometry are up to date when the pulse is built from
    // them.
    obSendSuper<void>(this, obClassOf<RVWPRep>(), OB_SEL("updateFromLayout"));
    if (!_linkPulseReferences.empty()) {
        setLinkPulseControllerActive(true, true);
        _linkPulseActivationTime = UXCurrentMediaTime();
        // Only the first waiting reference gives the range to pulse.
        auto* first = dynamic_cast<RVWPSearchReference*>(_linkPulseReferences.front().get());
        if (first && first->selection()) updateLinkAnimationForRange(first->selection()->range(), true);
    } else if (_linkPulseController && _linkPulseActivationTime != 0 &&
               UXCurrentMediaTime() - _linkPulseActivationTime > kPulseKeepTime) {
        // Reached when nothing is waiting and more than kPulseKeepTime has passed since the last
        // pulse was started. An activation time of 0 means that none was.
        setLinkPulseControllerActive(false, false);
    }
    _linkPulseReferences.clear();  // each request pulses once
    if (hxAnswers(_highlightController.get(), "updateFromLayout")) obSend<void>(_highlightController.get(), OB_SEL("updateFromLayout"));
}

// The pressed link's wash.

void HXWPRep::setHighlightedHyperlinkField(OBObject* field) {
    // An object that is not a smart field casts to null, so it clears the wash just as null does.
    auto* link = dynamic_cast<RVWPSmartField*>(field);
    if (link == _highlightedHyperlinkField.get()) return;
    _highlightedHyperlinkField = Ref<RVWPSmartField>(link);
    // Clearing the link needs no work on the layer, because overlayLayers hands it out only while
    // a field is set.
    if (link) updateHyperlinkHighlightLayer();
    if (RVDCanvas* c = canvas()) c->setNeedsRepUpdate();
}

// A rounded rect a line of the link's text, in canvas bounds coordinates like every collected layer.
void HXWPRep::updateHyperlinkHighlightLayer() {
    if (!_hyperlinkHighlightLayer) {
        _hyperlinkHighlightLayer = RVDNoDefaultImplicitActionShapeLayer::make();
        _hyperlinkHighlightLayer->setAnchorPoint({0, 0});
        _hyperlinkHighlightLayer->setFillColor(GFColor::makeRGB(0, 0, 0, 0.2));
    }
    // The path is built anew each time. Without a text or a field the range is invalid and the
    // path stays empty.
    RVWPStorage* text = storage();
    const OBRange range = text && _highlightedHyperlinkField ? text->rangeOfSmartField(_highlightedHyperlinkField.get()) : OBInvalidRange;
    Ref<GFPath> path = GFPath::make();
    if (range.location != OBNotFound)
        for (const OBRange& line : lineRanges(range))
            if (const GFRect rect = rectForHighlight_lineHasAttachment(line, false); !GFRectIsNull(rect)) path->addRect(rect);
    const GFFloat scale = canvas() ? canvas()->viewScale() : 1;
    UXTransaction::begin();
    // Without this the layer could animate by itself to its new path and transform.
    UXTransaction::setDisableActions(true);
    // The first transform is applied first: from the text to the root, then by the view scale. A
    // point at x 10 in a text that stands unrotated at x 100 in the root lands at 220 when the
    // view scale is 2.
    _hyperlinkHighlightLayer->setAffineTransform(GFAffineTransformConcat(transformInRoot(), GFAffineTransformMakeScale(scale, scale)));
    _hyperlinkHighlightLayer->setPath(path);
    UXTransaction::commit();
}

std::vector<Ref<UXLayer>> HXWPRep::impl_overlayLayers() {
    std::vector<Ref<UXLayer>> layers = obSendSuper<std::vector<Ref<UXLayer>>>(this, obClassOf<RVWPRep>(), OB_SEL("overlayLayers"));
    if (_highlightedHyperlinkField) {
        // Placed again on each collection, since the view scale or the layout may have changed
        // since the link was set.
        updateHyperlinkHighlightLayer();
        layers.emplace_back(_hyperlinkHighlightLayer.get());
    }
    if (!_linkPulseController || _linkPulseController->layers().empty()) return layers;
    // The pulse layers follow the text when its layout moved since they were placed.
    if (const Ref<RVDLayoutGeometry> root = layout() ? layout()->geometryInRoot() : nullptr) {
        const GFPoint now = root->frame().origin;
        // If the text's origin went from (0, 100) to (0, 140), moved is (0, 40) and each pulse
        // layer's y grows by 40.
        const GFPoint moved{now.x - _lastPositionInRoot.x, now.y - _lastPositionInRoot.y};
        if (moved.x != 0 || moved.y != 0)
            for (const Ref<UXLayer>& l : _linkPulseController->layers()) l->setPosition({l->position().x + moved.x, l->position().y + moved.y});
        // Stored so that the next collection does not add the same movement again.
        _lastPositionInRoot = now;
    }
    for (const Ref<UXLayer>& l : _linkPulseController->layers()) {
        l->setDelegate(canvasControllerObject());
        layers.push_back(l);
    }
    return layers;
}

void HXWPRep::impl_pulseAnimationDidStop(UXAnimation* animation) {
    // The link pulse's end is its own: a find highlight shown meanwhile stays until its own pulse ends.
    const bool linkPulseEnded = _linkPulseController && !_linkPulseController->pulsating() && !RVWPRep::isFindPulse(animation);
    // A stop that is not the link pulse's end, or that belongs to a find highlight, is left to the
    // engine.
    if (!linkPulseEnded) {
        obSendSuper<void>(this, obClassOf<RVWPRep>(), OB_SEL("pulseAnimationDidStop:"), animation);
        return;
    }
    // Without autohide the highlight stays after its pulse, until the controller is turned off.
    if (!_linkPulseController->autohide()) return;
    setLinkPulseControllerActive(false, false);
    invalidateKnobs();
    // A new layout collects the overlays again, this time without the layers of the controller
    // just dropped.
    if (OBObject* controller = canvasControllerObject(); hxAnswers(controller, "layoutInvalidated"))
        obSend<void>(controller, OB_SEL("layoutInvalidated"));
}

// Removal.

void HXWPRep::impl_willBeRemoved() {
    obSendSuper<void>(this, obClassOf<RVWPRep>(), OB_SEL("willBeRemoved"));
    {
        // The lock is held only while the highlight controller is told, and is released before
        // cleanup runs.
        std::lock_guard hold(_lock);
        if (hxAnswers(_highlightController.get(), "parentWillBeRemovedFromCanvas:"))
            obSend<void>(_highlightController.get(), OB_SEL("parentWillBeRemovedFromCanvas:"), static_cast<OBObject*>(canvas()));
    }
    cleanup();
}

// Runs on removal and again on destruction; the second time finds its objects gone and its lists
// empty. The highlight controller is not dropped here but in the destructor.
void HXWPRep::cleanup() {
    if (_backgroundHighlightLayer) {
        // The delegate is cleared before the reference is dropped, since the layer may live on in
        // another holder and must not call back a rep that is gone.
        _backgroundHighlightLayer->setDelegate(nullptr);
        _backgroundHighlightLayer->removeFromSuperlayer();
        _backgroundHighlightLayer = nullptr;
    }
    _activeHighlightLayers.clear();
    setLinkPulseControllerActive(false, false);
    _linkPulseReferences.clear();
}

// The selector strings have to match those sent with obSend and obSendSuper above, as the compiler
// does not check them. Adopting HXMarginNotesOwner goes with exposing
// convertCanvasPointToOwnerPoint:, which hasMarginNoteAtCanvasPoint sends to the owner.
void HXWPRep::obRegister(OBRegistry& r) {
    r.def<HXWPRep, RVWPRep>("HXWPRep")
        .factory([] { return Ref<OBObject>(HXWPRep::make()); })
        .adopts("HXMarginNotesOwner")
        .dispatched("addAdditionalChildLayersToArray:", &HXWPRep::impl_addAdditionalChildLayersToArray)
        .dispatched("updateFromLayout", &HXWPRep::impl_updateFromLayout)
        .dispatched("visibleBoundsForTilingLayer:", &HXWPRep::impl_visibleBoundsForTilingLayer)
        .dispatched("willBeRemoved", &HXWPRep::impl_willBeRemoved)
        .dispatched("viewScaleDidChange", &HXWPRep::impl_viewScaleDidChange)
        .dispatched("hitRep:", &HXWPRep::impl_hitRep)
        .dispatched("hitRep:withGesture:passingTest:", &HXWPRep::impl_hitRep_withGesture_passingTest)
        .dispatched("processFindUIStateChangedNotificationUserInfo:", &HXWPRep::impl_processFindUIStateChanged)
        .dispatched("overlayLayers", &HXWPRep::impl_overlayLayers)
        .dispatched("pulseAnimationDidStop:", &HXWPRep::impl_pulseAnimationDidStop)
        .dispatched("marginNotesController", &HXWPRep::impl_marginNotesController)
        .dispatched("marginNotesOwner", &HXWPRep::impl_marginNotesOwner)
        .dispatched("storageContentNode", &HXWPRep::impl_storageContentNode)
        .dispatched("addMarginNoteLayersToArray:", &HXWPRep::impl_addMarginNoteLayersToArray)
        .dispatched("setupMarginNotesControllerForHighlightController:",
                    &HXWPRep::impl_setupMarginNotesControllerForHighlightController)
        .exposed("canReadHighlights", &HXWPRep::canReadHighlights)
        .exposed("canWriteHighlights", &HXWPRep::canWriteHighlights)
        .exposed("highlightController", &HXWPRep::highlightController)
        .exposed("convertCanvasPointToOwnerPoint:", &HXWPRep::convertCanvasPointToOwnerPoint)
        .exposed("hasMarginNoteAtCanvasPoint:", &HXWPRep::hasMarginNoteAtCanvasPoint)
        .exposed("marginNoteForAnnotation:inRep:highlightBounds:", &HXWPRep::marginNoteForAnnotation_inRep_highlightBounds)
        .exposed("showEditorForMarginNote:", &HXWPRep::showEditorForMarginNote)
        .exposed("shouldBeginEditingWithGesture:", &HXWPRep::shouldBeginEditingWithGesture)
        .exposed("canEditWithEditor:", &HXWPRep::canEditWithEditor)
        .exposed("repForDragging", &HXWPRep::repForDragging)
        .exposed("popoverPresentationRectForRange:", &HXWPRep::popoverPresentationRectForRange)
        .exposed("firstLineBaseline", &HXWPRep::firstLineBaseline)
        .exposed("highlightedHyperlinkField", &HXWPRep::highlightedHyperlinkField)
        .exposed("setHighlightedHyperlinkField:", &HXWPRep::setHighlightedHyperlinkField);
}
