/*
 * Turns a text rep's annotations into highlight layers and margin notes, and stores new highlights
 * made by dragging. The annotation source reports changes, which refill a cache of records keyed
 * by uuid; the canvas's layer pass then builds or updates the lines of the records near the
 * visible area. Hit tests and marker look-ups read that same cache. A drag shows a temporary
 * annotation through the source, and its end adds a real one through the annotation controller.
 * Many methods send a selector that leads back to their impl_ counterpart, so both have to be
 * registered under the same name.
 */
#include "HXWPHighlightController.h"

#include "HXAnnotationByName.h"
#include "HXHighlightContentLayer.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"

#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/core/OBBoxing.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWPHighlightController);

namespace {

// This style is drawn as a thin bar near the baseline instead of a box over the line, and gets no
// blend mode.
constexpr int32_t kUnderlineStyle = 6;
// Used while no theme provider can be reached, for instance without a rep or a document root.
constexpr int64_t kDefaultPageTheme = 4;

// Ranges are half open, so touching ones don't meet: for {0, 4} and {4, 2} the later start is 4
// and the earlier end is 4, and 4 < 4 is false. An empty range meets nothing.
bool rangesMeet(OBRange a, OBRange b) {
    if (a.length == 0 || b.length == 0) return false;
    return std::max(a.location, b.location) < std::min(a.end(), b.end());
}

// Allows for rounding in layout arithmetic, so that a line laid out again in the same place
// doesn't count as changed.
bool nearlyEqual(GFRect a, GFRect b) {
    constexpr GFFloat e = 0.001;
    return std::fabs(a.origin.x - b.origin.x) < e && std::fabs(a.origin.y - b.origin.y) < e &&
           std::fabs(a.size.width - b.size.width) < e && std::fabs(a.size.height - b.size.height) < e;
}

// Lets a running union start from the null rect: the first rect simply takes its place.
GFRect unionOf(GFRect a, GFRect b) { return GFRectIsNull(a) ? b : GFRectUnion(a, b); }

// Whether the rect, in canvas terms, is something a highlight can meet.
bool meets(GFRect a, GFRect b) { return !GFRectIsNull(a) && !GFRectIsNull(b) && GFRectIntersectsRect(a, b); }

// The result is a bare pointer that hold keeps alive, so the caller must keep hold for as long as
// it uses the root. Null without a rep, without a storage, or if the root is of another type.
HXDocumentRoot* documentRootOf(HXWPRep* rep, Ref<OBObject>& hold) {
    RVWPStorage* storage = rep ? rep->storage() : nullptr;
    hold = storage ? Ref<OBObject>(storage->documentRoot()) : nullptr;
    return dynamic_cast<HXDocumentRoot*>(hold.get());
}

// The Unicode object replacement character, which stands in the text where an attachment sits.
constexpr char16_t kAttachmentCharacter = 0xFFFC;
constexpr GFFloat kDragStartSlop = 20;

// For optional methods of objects known only by their selectors. A null target, or one that
// doesn't answer the selector, gives an empty value, so callers need no check of their own.
OBValue askByName(OBObject* target, const char* selector, const OBArray& args = {}) {
    const OBSel sel = obSel(selector);
    if (!target || !obRespondsToSelector(target, sel)) return {};
    return obSendBoxed(target, sel, args);
}

bool found(OBRange r) { return r.location != OBNotFound; }

// The root is held only inside this function; the provider comes back as a Ref and so doesn't
// depend on that hold.
Ref<HXThemeProvider> themeProviderOf(HXWPRep* rep) {
    Ref<OBObject> hold;
    HXDocumentRoot* root = documentRootOf(rep, hold);
    return root ? root->themeProvider() : nullptr;
}

}  // namespace

// Sorts from bottom to top: underlines after all fills, and older before newer within each group.
// Fills made at times 5 and 3 and an underline made at 1 come out as fill 3, fill 5, underline 1.
// Equal times keep their incoming order. Callers take the last element as the topmost.
std::vector<Ref<OBObject>> hxAnnotationsOrderedForVisualStacking(std::vector<Ref<OBObject>> annotations) {
    std::stable_sort(annotations.begin(), annotations.end(), [](const Ref<OBObject>& a, const Ref<OBObject>& b) {
        const bool ua = hxAnnotationIsUnderline(a.get()), ub = hxAnnotationIsUnderline(b.get());
        if (ua != ub) return !ua;
        return hxAnnotationCreationTime(a.get()) < hxAnnotationCreationTime(b.get());
    });
    return annotations;
}

// --- Life -----------------------------------------------------------------------------------------------

Ref<HXWPHighlightController> HXWPHighlightController::makeWithParentRep(HXWPRep* rep) {
    // The rep has to be set before the cache is filled, as updating without a parent rep returns
    // at once and would leave the controller empty.
    Ref<HXWPHighlightController> controller = adopt(new HXWPHighlightController());
    controller->setUp(rep);
    controller->updateCachedAnnotations();
    return controller;
}

// The source holds this controller as an interested client, so the interest has to be withdrawn
// here or the source would notify a destroyed object. The editors go first, while the rest of the
// controller is still whole.
HXWPHighlightController::~HXWPHighlightController() {
    releaseEditors();
    forgetSource();
}

HXWPRep* HXWPHighlightController::parentRep() const { return dynamic_cast<HXWPRep*>(RVKHighlightController::parentRep()); }

// An object of another type leaves this null. Markers are then still kept on their records but not
// handed to any notes controller.
void HXWPHighlightController::setMarginNotesController(OBObject* controller) {
    _marginNotes = Ref<DXMarginNotesController>(dynamic_cast<DXMarginNotesController*>(controller));
}

// After setUp(nullptr) the drawing and geometry methods find no rep and return early. The cached
// records stay until teardown clears them.
void HXWPHighlightController::impl_parentWillBeRemoved(OBObject*) {
    setUp(nullptr);
    hidePopoverEditor();
}

// The cache is cleared while _marginNotes is still set, because taking a marker away goes through
// that controller. Dropping it first would leave the markers standing. The superclass's teardown
// comes last.
void HXWPHighlightController::impl_teardown() {
    releaseEditors();
    p_clearAnnotationCache();
    _marginNotes = nullptr;
    forgetSource();
    _currentDragAnnotation = nullptr;
    obSendSuper<void>(this, obClassOf<RVKHighlightController>(), OB_SEL("teardown"));
}

// _sourceView is a bare pointer to the object that mAnnotationSource holds. The interest is
// therefore withdrawn first and the Ref dropped last.
void HXWPHighlightController::forgetSource() {
    if (_sourceView) _sourceView->removeInterest(this);
    _sourceView = nullptr;
    mAnnotationSource = nullptr;
}

// Finds the source on first use and remembers it. Until one is found, each call tries again, so a
// controller whose storage isn't ready yet can still get its source later.
HXWPAnnotationSource* HXWPHighlightController::annotationSource() {
    if (_sourceView) return _sourceView;
    HXWPRep* rep = parentRep();
    auto* storage = rep ? dynamic_cast<HXWPStorage*>(rep->storage()) : nullptr;
    if (!storage) return nullptr;
    Ref<OBObject> source = storage->annotationSource();
    // A storage without a source is asked to make one from the rep's content node, and is then
    // asked again.
    if (!source)
        if (auto* node = dynamic_cast<HXModelContentNode*>(rep->storageContentNode().get())) {
            storage->updateAnnotationSourceWithContentNode(node);
            source = storage->annotationSource();
        }
    _sourceView = dynamic_cast<HXWPAnnotationSource*>(source.get());
    if (!_sourceView) return nullptr;
    mAnnotationSource = source;
    // Reached once per source, since later calls return at the top. That keeps one interest for
    // forgetSource to withdraw.
    _sourceView->addInterest(this);
    return _sourceView;
}

// Found through the canvas controller and the document root, then remembered weakly so that this
// controller doesn't keep it alive. The search is made only on the main thread and for an
// interactive canvas; a controller already known is returned without those checks.
OBObject* HXWPHighlightController::annotationController() {
    if (Ref<OBObject> known = mAnnotationsController.lock()) return known.get();
    HXWPRep* rep = parentRep();
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    if (!canvas || !canvas->isCanvasInteractive() || !OBThread::isMainThread()) return nullptr;
    OBObject* canvasController = canvas->canvasController();
    static const OBSel asks = obSel("annotationController"), rootSel = obSel("documentRoot");
    if (!canvasController || !obRespondsToSelector(canvasController, asks)) return nullptr;
    // The canvas controller's root, else (a controller that leaves the root to its owner) the text's own.
    Ref<OBObject> held;
    Ref<HXDocumentRoot> root = obRespondsToSelector(canvasController, rootSel)
                                   ? obCast<HXDocumentRoot>(obSendBoxed(canvasController, rootSel).object())
                                   : Ref<HXDocumentRoot>(documentRootOf(rep, held));
    Ref<OBObject> controller = root ? root->annotationController() : nullptr;
    mAnnotationsController = Weak<OBObject>(controller.get());
    return controller.get();  // the root holds it
}

int64_t HXWPHighlightController::pageTheme() const {
    Ref<HXThemeProvider> provider = themeProviderOf(parentRep());
    return provider ? provider->annotationPageTheme() : kDefaultPageTheme;
}

// The source is asked for annotations in this range. Without a rep it is empty.
OBRange HXWPHighlightController::rangeOfInterest() const {
    HXWPRep* rep = parentRep();
    return rep ? rep->range() : OBRange{0, 0};
}

// --- The cache --------------------------------------------------------------------------------------------

void HXWPHighlightController::annotationsChangedInRange(OBRange) { updateCachedAnnotations(); }

// Sent through the runtime and not called directly, so that whatever implementation is registered
// for the selector runs. The other short wrappers in this file work the same way.
void HXWPHighlightController::updateCachedAnnotations() { obSend<void>(this, OB_SEL("updateCachedAnnotations")); }

// Compares the source's annotations with the cached records. Known uuids keep their record, and
// with it their highlight and marker; new ones get a fresh record; vanished ones lose their
// highlight and marker. A redraw is asked for only if something differed.
void HXWPHighlightController::impl_updateCachedAnnotations() {
    HXWPRep* rep = parentRep();
    if (!rep) return;
    // The cache and the layers belong to the main thread, so a call from elsewhere is posted
    // there. The weak reference lets the controller go in the meantime, in which case the posted
    // call does nothing.
    if (!OBThread::isMainThread()) {
        Weak<HXWPHighlightController> weak(this);
        obDispatchAsync(obDispatchGetMainQueue(), [weak] {
            if (Ref<HXWPHighlightController> c = weak.lock()) c->updateCachedAnnotations();
        });
        return;
    }
    HXWPAnnotationSource* source = annotationSource();
    // The old records move into a local map that keeps them alive until the function ends. The
    // explicit clear() is needed because a map that has been moved from isn't guaranteed to be
    // empty.
    std::map<std::string, Ref<HXHighlightControllerCachedAnnotation>> old = std::move(_cache), fresh;
    _cache.clear();
    bool changed = false;
    const uint64_t characters = rep->storage() ? rep->storage()->length() : 0;
    // Without a source the list is empty, which removes every record still cached.
    for (const Ref<OBObject>& annotation : source ? source->annotationsForRange(rangeOfInterest()) : std::vector<Ref<OBObject>>()) {
        const OBRange range = hxAnnotationStorageRange(annotation.get());
        // Written as a subtraction so that adding location and length can't overflow; the test
        // just before keeps the subtraction from going below zero. With 20 characters, {18, 5} is
        // left out because 5 > 2, while {18, 2} is kept.
        if (range.location == OBNotFound || range.location > characters || range.length > characters - range.location)
            continue;  // past the storage's end: not drawn
        const std::string uuid = hxAnnotationUuid(annotation.get());
        Ref<HXHighlightControllerCachedAnnotation> record;
        if (auto it = old.find(uuid); it != old.end()) {
            record = it->second;
            // Compared by identity: an edited annotation arrives as another object with the same
            // uuid. The record takes it over, so its highlight isn't built again from nothing.
            if (record->annotation() != annotation.get()) {
                record->updateAnnotation(annotation.get());
                // The marker is remade only if the record says the new annotation calls for it.
                if (record->needsMarginNoteUpdate()) p_updateMarginNoteForCachedAnnotation(record.get());
                changed = true;
            }
        } else {
            record = HXHighlightControllerCachedAnnotation::makeWithAnnotation(annotation.get());
            changed = true;
        }
        fresh[uuid] = record;
    }
    // Additions have set the flag already, so a difference in number is what reveals a pure
    // removal.
    if (fresh.size() != old.size()) changed = true;
    // The new cache is in place before the vanished records are cleaned up, so code reached from
    // the removal sees the current state.
    _cache = std::move(fresh);
    for (auto& [uuid, record] : old)
        if (!_cache.count(uuid)) p_removeHighlightForCachedAnnotation(record.get());
    if (!changed) return;
    auto* controller = dynamic_cast<RVDInteractiveCanvasController*>(rep->canvas() ? rep->canvas()->canvasController() : nullptr);
    // The cache is up to date by now; only the request to draw is left out while the canvas waits
    // on its threaded layout.
    if (controller && controller->currentlyWaitingOnThreadedLayoutAndRender()) return;
    // The rep's picture and the canvas's layer list both change.
    rep->layer()->setNeedsDisplay();
    if (RVDCanvas* canvas = rep->canvas()) {
        canvas->i_repNeedsDisplay(rep);
        canvas->invalidateLayers();
    }
}

void HXWPHighlightController::p_removeHighlightForCachedAnnotation(HXHighlightControllerCachedAnnotation* record) {
    obSend<void>(this, OB_SEL("p_removeHighlightForCachedAnnotation:"), record);
}
// Drops the highlight together with its marker but leaves the record in the cache, so the next
// layer pass can build both again.
void HXWPHighlightController::impl_removeHighlight(HXHighlightControllerCachedAnnotation* record) {
    if (!record) return;
    record->setHighlight(nullptr);
    p_removeNoteForCachedAnnotation(record);
}

void HXWPHighlightController::p_removeNoteForCachedAnnotation(HXHighlightControllerCachedAnnotation* record) {
    obSend<void>(this, OB_SEL("p_removeNoteForCachedAnnotation:"), record);
}
// The local Ref keeps the marker alive while the notes controller takes it off; after that the
// record lets go of it too.
void HXWPHighlightController::impl_removeNote(HXHighlightControllerCachedAnnotation* record) {
    if (!record) return;
    if (Ref<DXMarginNote> note = record->marginNote(); note && _marginNotes) _marginNotes->removeMarginNote(note.get());
    record->setMarginNote(nullptr);
}

void HXWPHighlightController::p_removeCachedAnnotation(HXHighlightControllerCachedAnnotation* record) {
    obSend<void>(this, OB_SEL("p_removeCachedAnnotation:"), record);
}
// A call off the main thread is reported and then still carried out.
void HXWPHighlightController::impl_removeCachedAnnotation(HXHighlightControllerCachedAnnotation* record) {
    if (!OBThread::isMainThread())
        RVU_ASSERT_FAILURE("-[HXWPHighlightController p_removeCachedAnnotation:]", "This operation must only be performed on the main thread.");
    if (!record) return;
    // The cache may own the last reference to the record, so it is held until the erase is done.
    Ref<HXHighlightControllerCachedAnnotation> hold(record);
    p_removeHighlightForCachedAnnotation(record);
    _cache.erase(hxAnnotationUuid(record->annotation()));
}

void HXWPHighlightController::p_clearAnnotationCache() { obSend<void>(this, OB_SEL("p_clearAnnotationCache")); }
void HXWPHighlightController::impl_clearAnnotationCache() {
    // Emptied before the markers are removed, so that anything asking the controller meanwhile
    // finds no half-removed records.
    std::map<std::string, Ref<HXHighlightControllerCachedAnnotation>> detached = std::move(_cache);
    _cache.clear();
    for (auto& [uuid, record] : detached) p_removeHighlightForCachedAnnotation(record.get());
}

void HXWPHighlightController::p_addHighlight_forCachedAnnotation(HXHighlight* highlight,
                                                                 HXHighlightControllerCachedAnnotation* record) {
    obSend<void>(this, OB_SEL("p_addHighlight:forCachedAnnotation:"), highlight, record);
}
// The order counts: the old highlight and marker go first, then the new highlight is set, and the
// marker is drawn last because its place is taken from the highlight's first line.
void HXWPHighlightController::impl_addHighlight(HXHighlight* highlight, HXHighlightControllerCachedAnnotation* record) {
    if (!record) return;
    p_removeHighlightForCachedAnnotation(record);
    record->setHighlight(Ref<HXHighlight>(highlight));
    p_drawMarginNoteIfNeeded(record);
}

// Searches by identity, as a highlight doesn't say which record holds it. Null for a null
// highlight or one no record holds any more.
HXHighlightControllerCachedAnnotation* HXWPHighlightController::recordOfHighlight(const HXHighlight* highlight) const {
    if (!highlight) return nullptr;
    for (const auto& [uuid, record] : _cache)
        if (record->highlight().get() == highlight) return record.get();
    return nullptr;
}

// A highlight that isn't in the cache is reported and gives the invalid range.
OBRange HXWPHighlightController::p_rangeOfHighlight(HXHighlight* highlight) {
    if (HXHighlightControllerCachedAnnotation* record = recordOfHighlight(highlight))
        return hxAnnotationStorageRange(record->annotation());
    RVU_ASSERT_FAILURE("-[HXWPHighlightController p_rangeOfHighlight:]", "Couldn't find range of highlight");
    return OBInvalidRange;
}

// --- Geometry ---------------------------------------------------------------------------------------------

GFRect HXWPHighlightController::p_repRectForHighlight_lineHasAttachment(OBRange range, bool hasAttachment) {
    HXWPRep* rep = parentRep();
    if (!rep) return GFRectNull;
    GFRect rect = rep->rectForHighlight_lineHasAttachment(range, hasAttachment);
    // With an attachment the rect from the rep stays as it is, since a picture may be taller than
    // the font's ascent and descent.
    if (hasAttachment || GFRectIsNull(rect)) return rect;
    // Without an attachment the line's own ascent and descent give the height, so lines of mixed sizes match.
    const RVWPLineMetrics metrics = rep->lineMetricsAtCharIndex(range.location + range.length / 2);
    if (!metrics.found) return rect;
    // Only the vertical extent is replaced; x and width stay with the range. With baseline 100,
    // ascent 12 and descent 4, the rect runs from y 88 to 104.
    rect.origin.y = metrics.baseline - metrics.ascent;
    rect.size.height = metrics.ascent + metrics.descent;
    return rect;
}

GFRect HXWPHighlightController::p_repRectForHighlight(OBRange range) {
    return obSend<GFRect>(this, OB_SEL("p_repRectForHighlight:"), range);
}
GFRect HXWPHighlightController::impl_repRectForHighlight(OBRange range) {
    HXWPRep* rep = parentRep();
    // An empty range has no middle character to find a line by, so it is reported and gives the
    // null rect.
    if (range.length == 0) {
        RVU_ASSERT_FAILURE("-[HXWPHighlightController p_repRectForHighlight:]", "Invalid parameter not satisfying: %s", "range.length > 0");
        return GFRectNull;
    }
    if (!rep || !rep->storage()) return GFRectNull;
    // The range is expected to lie within one line, and its middle character decides which. For
    // {10, 3} that is character 11.
    const uint64_t middle = range.location + range.length / 2;
    OBRange line = range;
    const std::vector<Ref<RVWPColumn>> columns = rep->columns();
    // The attachment is looked for in the whole line, not just in the highlighted part, so that
    // two highlights on one line get the same height. If no column holds the character, the range
    // itself is examined.
    if (RVWPColumn* column = RVWPColumn::columnForCharIndex_eol_withColumns(middle, true, columns))
        line = column->rangeOfLineFragmentAtIndex(column->lineIndexForCharIndex_eol(middle, true));
    return p_repRectForHighlight_lineHasAttachment(range, rep->storage()->rangeContainsAttachment(line));
}

bool HXWPHighlightController::p_setLineProperties_fromRange_isUnderline(HXHighlightLine* line, OBRange range, bool isUnderline) {
    return obSend<bool>(this, OB_SEL("p_setLineProperties:fromRange:isUnderline:"), line, range, isUnderline);
}
// Lays a line object over the given range: its rects, baseline, underline offset and a new content
// layer. Returns whether the highlighted rect moved by more than the tolerance; a false result can
// also mean that no line was found and nothing was set.
bool HXWPHighlightController::impl_setLineProperties(HXHighlightLine* line, OBRange range, bool) {
    HXWPRep* rep = parentRep();
    if (range.length == 0) {
        RVU_ASSERT_FAILURE("-[HXWPHighlightController p_setLineProperties:fromRange:isUnderline:]",
                  "Invalid parameter not satisfying: %s", "range.length > 0");
        return false;
    }
    if (!line || !rep || !rep->storage()) return false;
    const uint64_t middle = range.location + range.length / 2;
    // Kept in a local because column is a bare pointer into this list and is used down to the
    // fragment look-up.
    const std::vector<Ref<RVWPColumn>> columns = rep->columns();
    RVWPColumn* column = RVWPColumn::columnForCharIndex_eol_withColumns(middle, true, columns);
    const uint64_t index = column ? column->lineIndexForCharIndex_eol(middle, true) : OBNotFound;
    if (index == OBNotFound) return false;
    const OBRange fragmentRange = column->rangeOfLineFragmentAtIndex(index);
    // The full rect covers the whole line fragment, the current rect only the highlighted part. If
    // the fragment found doesn't touch the range, the range stands in for both.
    const OBRange full = rangesMeet(fragmentRange, range) ? fragmentRange : range;
    const bool attachment = rep->storage()->rangeContainsAttachment(full);
    // Read before the setters below overwrite it, as the comparison needs the earlier rect.
    const GFRect before = line->currentLineRect();
    line->setFullLineRect(p_repRectForHighlight_lineHasAttachment(full, attachment));
    line->setCurrentLineRect(p_repRectForHighlight_lineHasAttachment(range, attachment));
    const bool changed = !nearlyEqual(before, line->currentLineRect());
    const RVWPLineFragment* fragment = column->lineFragmentAtIndex(index);
    if (!fragment)
        RVU_ASSERT_FAILURE("-[HXWPHighlightController p_setLineProperties:fromRange:isUnderline:]", "invalid nil value for '%s'", "fragment");
    // A missing fragment has just been reported; the work goes on with a baseline of 0.
    const double baseline = fragment ? fragment->origin.y : 0;  // a line keeps its baseline in its origin
    line->setBaseline(baseline);
    const GFRect current = line->currentLineRect();
    // An inline picture can push the baseline outside the text's box: the underline then hugs the box's bottom.
    const bool outside = baseline < GFRectGetMinY(current) || baseline > GFRectGetMaxY(current);
    // The offset is counted from the baseline, which the drawing adds back. With the box's bottom
    // at 50 and the baseline at 60 it is 50 - 4 - 60 + 1 = -13, so at scale 1 the underline starts
    // at 47, just above the bottom. In all other cases it starts one unit below the baseline.
    line->setUnderlineOffset(attachment && outside ? GFRectGetMaxY(current) - 4 - baseline + 1 : 1);
    Ref<HXHighlightContentLayer> layer = HXHighlightContentLayer::layer();
    // Keeps the layer's contents at its bottom edge when their size and the layer's differ.
    layer->setContentsGravity(std::string(UXGravityBottom));
    line->setContentLayer(layer);
    return changed;
}

// Returns null for a line that holds nothing but white space, so blank lines within a highlight
// aren't painted. Callers have to check for it.
Ref<HXHighlightLine> HXWPHighlightController::p_highlightLineFromLineSelection(OBRange range, bool isUnderline) {
    HXWPRep* rep = parentRep();
    const OBRange trimmed = rep && rep->storage() ? HXRangeByTrimmingWhitespace(rep->storage(), range) : range;
    if (trimmed.length == 0) return nullptr;
    Ref<HXHighlightLine> line = HXHighlightLine::make();
    p_setLineProperties_fromRange_isUnderline(line.get(), trimmed, isUnderline);
    return line;
}

// Builds one highlight line per laid-out line of the range, but keeps only those that meet the
// area. A long annotation thus starts with the lines near the screen, and
// p_updateHighlight_toRange_rect adds others as the area moves.
Ref<HXHighlight> HXWPHighlightController::p_highlightFromAnnotation_range_rect(OBObject* annotation, OBRange range, GFRect area) {
    Ref<HXHighlight> highlight = HXHighlight::make();
    HXWPRep* rep = parentRep();
    std::vector<Ref<HXHighlightLine>> lines;
    const bool underline = hxAnnotationIsUnderline(annotation);
    for (const Ref<RVWPSelection>& selection : rep ? rep->lineSelectionsForSelection(RVWPSelection::makeWithRange(range).get())
                                                   : std::vector<Ref<RVWPSelection>>())
        if (Ref<HXHighlightLine> line = p_highlightLineFromLineSelection(selection->range(), underline);
            line && meets(line->fullLineRect(), area))
            lines.push_back(line);
    highlight->setLines(std::move(lines));
    highlight->setAnnotation(annotation);
    return highlight;
}

bool HXWPHighlightController::p_updateHighlight_toRange_rect(HXHighlight* highlight, OBRange range, GFRect area) {
    return obSend<bool>(this, OB_SEL("p_updateHighlight:toRange:rect:"), highlight, range, area);
}
// Fits an existing highlight to a new range or area while reusing its line objects where it can.
// Returns true if a line moved, was added or was dropped; only then are the layout invalidated and
// the marker remade.
bool HXWPHighlightController::impl_updateHighlight(HXHighlight* highlight, OBRange range, GFRect area) {
    HXWPRep* rep = parentRep();
    if (!highlight || !rep || !rep->storage()) return false;
    const bool underline = hxAnnotationIsUnderline(highlight->annotation());
    const OBRange trimmed = HXRangeByTrimmingWhitespace(rep->storage(), range);
    std::vector<Ref<HXHighlightLine>> kept;
    bool changed = false;
    for (const Ref<RVWPSelection>& selection : rep->lineSelectionsForSelection(RVWPSelection::makeWithRange(trimmed).get())) {
        const OBRange lineRange = HXRangeByTrimmingWhitespace(rep->storage(), selection->range());
        if (lineRange.length == 0) continue;
        const GFRect rect = p_repRectForHighlight(lineRange);
        // A line outside the area isn't put into kept, so it leaves the highlight when the list is
        // replaced below.
        if (!meets(rect, area)) continue;
        Ref<HXHighlightLine> same;
        // An old line is taken to be the same one if its top lies within 0.5 and the rects
        // overlap. Tops at 100 and 100.4 match, 100 and 101 don't. A highlight that grows sideways
        // therefore keeps its line object.
        for (const Ref<HXHighlightLine>& line : highlight->lines())
            if (std::fabs(line->fullLineRect().origin.y - rect.origin.y) <= 0.5 && meets(line->fullLineRect(), rect)) same = line;
        if (same) {
            if (p_setLineProperties_fromRange_isUnderline(same.get(), selection->range(), underline)) changed = true;
            kept.push_back(same);
        } else if (Ref<HXHighlightLine> made = p_highlightLineFromLineSelection(selection->range(), underline)) {
            kept.push_back(made);
            changed = true;
        }
    }
    // The old count has to be read before setLines replaces the list. It reveals dropped lines,
    // which don't set changed.
    const size_t before = highlight->lines().size();
    const bool sameCount = kept.size() == before;
    highlight->setLines(std::move(kept));
    if (!changed && sameCount) return false;
    // Not every canvas controller has this method, so it is asked for before it is sent.
    if (OBObject* controller = rep->canvas() ? rep->canvas()->canvasController() : nullptr;
        controller && obRespondsToSelector(controller, obSel("layoutInvalidated")))
        obSend<void>(controller, obSel("layoutInvalidated"));
    // The marker takes its place from the first line, which may have moved.
    p_updateMarginNoteForHighlight(highlight);
    return true;
}

// Tests the rect of each annotation's laid-out text, so annotations without a highlight are found
// as well. The result comes in the cache's uuid order; a caller that draws has to sort it for
// stacking.
std::vector<Ref<OBObject>> HXWPHighlightController::annotationsMeeting(GFRect natural, bool onlyWithoutHighlight) const {
    std::vector<Ref<OBObject>> found;
    HXWPRep* rep = parentRep();
    if (!rep) return found;
    for (const auto& [uuid, record] : _cache) {
        if (onlyWithoutHighlight && record->highlight()) continue;
        const OBRange range = hxAnnotationStorageRange(record->annotation());
        if (meets(rep->rectForSelection(RVWPSelection::makeWithRange(range).get()), natural))
            found.emplace_back(record->annotation());
    }
    return found;
}

// The canvas's layer pass: makes or updates the highlights near the visible rect and returns their
// layers from bottom to top. It also makes the margin notes, so markers depend on this call having
// run for their annotation.
std::vector<Ref<UXLayer>> HXWPHighlightController::highlightLayersInCanvasUnscaledRect_scale(GFRect rect, GFFloat scale) {
    std::vector<Ref<UXLayer>> layers;
    HXWPRep* rep = parentRep();
    if (!rep || GFRectIsNull(rect)) return layers;
    // Three times the visible size each way, so a short scroll finds its highlights made.
    const GFRect natural = rep->convertNaturalRectFromUnscaledCanvas(rect);
    if (GFRectIsNull(natural)) return layers;
    // Negative insets grow the rect by one full width and height on each side: a visible area 300
    // wide from x 1000 becomes 700 to 1600.
    const GFRect area = GFRectInset(natural, -rect.size.width, -rect.size.height);
    // The order of this list becomes the order of the layers, so underlines and newer highlights
    // end up on top.
    for (const Ref<OBObject>& annotation : hxAnnotationsOrderedForVisualStacking(annotationsMeeting(area, false))) {
        auto found = _cache.find(hxAnnotationUuid(annotation.get()));
        if (found == _cache.end()) continue;
        // Held by a Ref, because the calls below go out through the runtime and could take the
        // record out of the cache.
        Ref<HXHighlightControllerCachedAnnotation> record = found->second;
        const OBRange range = hxAnnotationStorageRange(annotation.get());
        if (Ref<HXHighlight> highlight = record->highlight()) {
            p_updateHighlight_toRange_rect(highlight.get(), range, area);
            // Done even if the highlight itself didn't change, so that the marker follows the
            // annotation's current note and place.
            p_updateMarginNoteForCachedAnnotation(record.get());
        } else {
            Ref<HXHighlight> made = p_highlightFromAnnotation_range_rect(annotation.get(), range, area);
            p_addHighlight_forCachedAnnotation(made.get(), record.get());
        }
        // Read again from the record, so that a highlight made just now and one that was updated
        // are drawn the same way.
        if (Ref<HXHighlight> highlight = record->highlight())
            for (const Ref<HXHighlightLine>& line : highlight->lines())
                if (line->contentLayer()) layers.emplace_back(p_drawHighlightLine(line.get(), annotation.get(), scale));
        record->setLastRenderedStyle(hxAnnotationStyle(annotation.get()));
    }
    return layers;
}

// Zero, meaning no special blending, for underlines and when there is no theme provider.
int32_t HXWPHighlightController::p_blendModeForCachedAnnotation(OBObject* annotation) const {
    Ref<HXThemeProvider> provider = themeProviderOf(parentRep());
    if (!provider || hxAnnotationStyle(annotation) == kUnderlineStyle) return 0;
    return int32_t(provider->annotationBlendMode());
}

// Positions and colours the line's content layer and returns it; the line goes on owning it. The
// steps map the line from the text's natural coordinates to the layer's and snap the edges to
// device pixels, so that they come out sharp.
UXLayer* HXWPHighlightController::p_drawHighlightLine(HXHighlightLine* line, OBObject* annotation, GFFloat scale) {
    HXWPRep* rep = parentRep();
    // The cast relies on impl_setLineProperties, which puts an HXHighlightContentLayer on the
    // line. The caller has already left out lines without a layer.
    auto* layer = static_cast<HXHighlightContentLayer*>(line->contentLayer());
    Ref<HXThemeProvider> provider = themeProviderOf(rep);
    Ref<RVUColor> page = provider ? provider->backgroundColor() : nullptr;
    const int32_t style = hxAnnotationStyle(annotation);
    Ref<DXAnnotationTheme> theme =
        DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(style, pageTheme(), style == kUnderlineStyle);
    Ref<UXColor> color = theme ? theme->highlightColor() : nullptr;

    const GFFloat s = rep && rep->canvas() ? rep->canvas()->contentsScale() : 1;
    // Guards the divisions below against a contents scale of 0.
    const GFFloat sp = s == 0 ? 1 : s;
    const GFAffineTransform toLayer = rep ? rep->transformToConvertNaturalToLayerRelative() : GFAffineTransformIdentity;
    const GFRect mapped = GFRectApplyAffineTransform(line->currentLineRect(), toLayer);
    // The baseline goes through the same transform as the rect, so the two stay in step.
    const GFFloat b = GFPointApplyAffineTransform({GFRectGetMinX(line->currentLineRect()), line->baseline()}, toLayer).y;
    const GFRect rounded = RVDRoundedRectForScale(mapped, s);
    // Rounded up to the next device pixel: at a contents scale of 2, a baseline of 10.3 becomes
    // ceil(20.6) / 2 = 10.5.
    const GFFloat snappedBaseline = std::ceil(sp * b) / sp;
    GFFloat y, height;
    if (style == kUnderlineStyle) {
        // At canvas scale 1 the bar is 1.5 units thick on a screen of scale 2, which is 3 device
        // pixels, and 2 units thick on a screen of scale 1. It grows with the canvas scale and is
        // rounded up to whole pixels.
        const GFFloat k = s > 1 ? 1.5 : 2;
        y = RVDRoundForScale(snappedBaseline + line->underlineOffset() * scale, s);
        height = std::ceil(sp * (k * scale)) / sp;
    } else {
        // Both edges snap to device pixels away from the baseline, so the box covers the whole line.
        const GFFloat up = std::ceil(sp * (b - GFRectGetMinY(mapped))) / sp;
        const GFFloat down = std::ceil(sp * (GFRectGetMaxY(mapped) - b)) / sp;
        y = snappedBaseline - up;
        height = up + down;
    }
    layer->setHidden(false);
    layer->setFrame({{rounded.origin.x, y}, {rounded.size.width, height}});
    layer->setOpacity(1);
    // The page's own colour lies beneath the highlight colour; white stands in when the theme
    // gives none.
    layer->setBackgroundColor(page ? page->gfColor() : GFColor::makeGray(1));
    layer->setHighlightColor(color ? color->gfColor() : nullptr);
    layer->setBlendMode(p_blendModeForCachedAnnotation(annotation));
    layer->setNeedsDisplay();
    return layer;
}

// Asks for a new layer pass only if an annotation near the visible area has no highlight yet. It
// looks half the visible size beyond each edge, less than the full size the layer pass covers, so
// a pass for the same bounds supplies what was found here and the question doesn't keep coming
// back.
bool HXWPHighlightController::needsToRedrawForVisibleBounds(GFRect visible) {
    HXWPRep* rep = parentRep();
    if (!rep || GFRectIsNull(visible)) return false;
    const GFRect grown = GFRectInset(visible, -visible.size.width / 2, -visible.size.height / 2);
    if (!meets(rep->frameInUnscaledCanvas(), grown)) return false;
    return !annotationsMeeting(rep->convertNaturalRectFromUnscaledCanvas(grown), true).empty();
}

// The zero rect is returned for an annotation that isn't cached, has no highlight yet or has no
// lines. The union covers the lines the highlight holds at present, which are those near the area
// last drawn.
GFRect HXWPHighlightController::highlightRectForAnnotation(OBObject* annotation) {
    auto found = _cache.find(hxAnnotationUuid(annotation));
    Ref<HXHighlight> highlight = found != _cache.end() ? found->second->highlight() : nullptr;
    if (!highlight) return GFRectZero;
    GFRect out = GFRectNull;
    for (const Ref<HXHighlightLine>& line : highlight->lines()) out = unionOf(out, line->fullLineRect());
    return GFRectIsNull(out) ? GFRectZero : out;
}

// --- Hit tests --------------------------------------------------------------------------------------------

Ref<HXHighlight> HXWPHighlightController::highlightAtCanvasPoint(GFPoint point) {
    return obSend<Ref<HXHighlight>>(this, OB_SEL("highlightAtCanvasPoint:"), point);
}
// Tests the point against the laid-out text, not against the drawn layers. The result can still be
// null after a hit, if the annotation on top has had no highlight built yet.
Ref<HXHighlight> HXWPHighlightController::impl_highlightAtCanvasPoint(GFPoint point) {
    HXWPRep* rep = parentRep();
    if (!rep) return nullptr;
    const GFPoint natural = rep->convertNaturalPointFromUnscaledCanvas(point);
    const std::vector<Ref<RVWPColumn>> columns = rep->columns();
    std::vector<Ref<OBObject>> hit;
    for (const auto& [uuid, record] : _cache) {
        const OBRange range = hxAnnotationStorageRange(record->annotation());
        // The rects are united per column, so an annotation running over two columns doesn't catch
        // points in the gap between them. The break keeps an annotation from being listed twice.
        for (const Ref<RVWPColumn>& column : columns) {
            GFRect united = GFRectNull;
            for (const GFRect& r : column->rectsForSelectionRange_selectionType_forParagraphMode_includeRuby(range, 0, false, false))
                united = unionOf(united, r);
            if (!GFRectIsNull(united) && GFRectContainsPoint(united, natural)) {
                hit.emplace_back(record->annotation());
                break;
            }
        }
    }
    if (hit.empty()) return nullptr;
    const std::vector<Ref<OBObject>> stacked = hxAnnotationsOrderedForVisualStacking(std::move(hit));
    // The last in stacking order is the one the reader sees on top: an underline before a fill,
    // otherwise the newest.
    auto found = _cache.find(hxAnnotationUuid(stacked.back().get()));
    return found != _cache.end() ? found->second->highlight() : nullptr;
}

Ref<OBObject> HXWPHighlightController::annotationAtUnscaledPoint(GFPoint point) {
    Ref<HXHighlight> highlight = highlightAtCanvasPoint(point);
    return highlight ? Ref<OBObject>(highlight->annotation()) : nullptr;
}

// Asks the source instead of the cache, so the result doesn't depend on which records were drawn
// or on the rep's own range.
std::vector<Ref<OBObject>> HXWPHighlightController::annotationsForRange(OBRange range) {
    HXWPAnnotationSource* source = annotationSource();
    return hxAnnotationsOrderedForVisualStacking(source ? source->annotationsForRange(range) : std::vector<Ref<OBObject>>());
}

Ref<OBObject> HXWPHighlightController::annotationForRange(OBRange range) {
    std::vector<Ref<OBObject>> all = annotationsForRange(range);
    return all.empty() ? nullptr : all.back();
}

// --- Margin notes -----------------------------------------------------------------------------------------

bool HXWPHighlightController::ownsMarginNote(DXMarginNote* note) const {
    // A null note has to be turned away first, since records without a marker hold null and would
    // match it.
    if (!note) return false;
    for (const auto& [uuid, record] : _cache)
        if (record->marginNote().get() == note) return true;
    return false;
}

bool HXWPHighlightController::showsMarginNote(HXHighlightControllerCachedAnnotation* record) {
    // An annotation over several reps gets its one marker in the rep where it starts.
    HXWPRep* rep = parentRep();
    // With a rep that starts at character 100, an annotation starting at 80 gets no marker here
    // even though it runs on into this rep; one starting at 120 does.
    return rep && hxAnnotationHasNote(record->annotation()) &&
           hxAnnotationStorageRange(record->annotation()).location >= rep->range().location;
}

// The rect a marker points at. The caller has to have checked that there is a rep, as
// showsMarginNote does.
GFRect HXWPHighlightController::marginNotePresentationRect(HXHighlightControllerCachedAnnotation* record) {
    HXWPRep* rep = parentRep();
    Ref<HXHighlight> highlight = record->highlight();
    if (highlight && !highlight->lines().empty()) {
        const HXHighlightLine& first = *highlight->lines().front();
        // With a single column the marker gets a rect one unit wide at the start of the
        // highlighted text. With several it gets the first line's whole rect.
        if (rep->columns().size() != 1) return first.fullLineRect();
        GFRect narrow = first.currentLineRect();
        narrow.size.width = 1;
        return narrow;
    }
    // Without a built line, the place is worked out from the text range instead.
    return rep->popoverPresentationRectForRange(hxAnnotationStorageRange(record->annotation()));
}

// Has the rep's notes owner make the marker, keeps it on the record and hands it to the notes
// controller. Nothing happens if the annotation has no note, starts in an earlier rep, or the
// owner doesn't know the selector.
void HXWPHighlightController::p_drawMarginNoteIfNeeded(HXHighlightControllerCachedAnnotation* record) {
    if (!record || !showsMarginNote(record)) return;
    HXWPRep* rep = parentRep();
    OBObject* owner = rep->marginNotesOwner();
    static const OBSel make = obSel("marginNoteForAnnotation:inRep:highlightBounds:");
    if (!owner || !obRespondsToSelector(owner, make)) return;
    auto note = obCast<DXMarginNote>(obSendBoxed(owner, make, {OBValue(Ref<OBObject>(record->annotation())),
                                                               OBValue(Ref<OBObject>(rep)),
                                                               obBox(marginNotePresentationRect(record))})
                                         .object());
    record->setMarginNote(note);
    if (note && _marginNotes) _marginNotes->addMarginNote(note.get());
}

void HXWPHighlightController::p_updateMarginNoteForCachedAnnotation(HXHighlightControllerCachedAnnotation* record) {
    obSend<void>(this, OB_SEL("p_updateMarginNoteForCachedAnnotation:"), record);
}
// The marker is taken away and made again instead of being moved. If the note's text has been
// removed, the second step draws nothing and the marker is simply gone.
void HXWPHighlightController::impl_updateMarginNoteForCachedAnnotation(HXHighlightControllerCachedAnnotation* record) {
    if (!record) return;
    p_removeNoteForCachedAnnotation(record);
    p_drawMarginNoteIfNeeded(record);
}

void HXWPHighlightController::p_updateMarginNoteForHighlight(HXHighlight* highlight) {
    obSend<void>(this, OB_SEL("p_updateMarginNoteForHighlight:"), highlight);
}
void HXWPHighlightController::impl_updateMarginNoteForHighlight(HXHighlight* highlight) {
    if (HXHighlightControllerCachedAnnotation* record = recordOfHighlight(highlight)) p_updateMarginNoteForCachedAnnotation(record);
}

void HXWPHighlightController::impl_updateFromLayout() {
    // The theme is set before the markers are remade, so that they come up under the current one.
    if (_marginNotes) _marginNotes->setPageTheme(int32_t(pageTheme()));
    // The records are copied out first because the updates go through the runtime; a change to the
    // cache during them would otherwise upset the loop over the map.
    std::vector<Ref<HXHighlightControllerCachedAnnotation>> records;
    for (const auto& [uuid, record] : _cache) records.push_back(record);
    for (const auto& record : records) p_updateMarginNoteForCachedAnnotation(record.get());
}

void HXWPHighlightController::p_showEditorForHighlight(HXHighlight* highlight) {
    obSend<void>(this, OB_SEL("p_showEditorForHighlight:"), highlight);
}
void HXWPHighlightController::impl_showEditorForHighlight(HXHighlight* highlight) {
    // Goes by the annotation's record in the cache, not by the highlight passed in.
    if (highlight) p_showHighlightEditorForCachedAnnotation(recordForAnnotation(highlight->annotation()));
}

// --- Drag highlight ---------------------------------------------------------------------------------------

bool HXWPHighlightController::shouldAllowHighlights() {
    HXWPRep* rep = parentRep();
    RVDLayout* layout = rep ? rep->layout() : nullptr;
    Ref<RVDLayoutGeometry> geometry = layout ? layout->geometryInRoot() : nullptr;
    if (!geometry) return false;
    const GFAffineTransform t = geometry->transform();
    constexpr GFFloat e = 1e-11;
    // Allows upright text that is neither turned nor mirrored. A scale of 2 gives a = d = 2 and b
    // = c = 0 and passes; a quarter turn leaves a and d at about 0 and fails, as does a mirrored a
    // of -1.
    return t.a >= e && t.d >= e && std::fabs(t.b) + std::fabs(t.c) <= e;
}

OBRange HXWPHighlightController::p_trimHighlightRange(OBRange range) {
    HXWPRep* rep = parentRep();
    return HXRangeByTrimmingWhitespace(rep ? rep->storage() : nullptr, range);
}

// Turns two canvas points into a range of whole words, attachments or white space, trimmed at its
// ends. The order of the points doesn't matter, and the same point twice gives the word there. An
// empty range means that there is no text or no character was found.
OBRange HXWPHighlightController::selectionRangeForStartPoint_currentPoint(GFPoint start, GFPoint current) {
    HXWPRep* rep = parentRep();
    RVWPStorage* storage = rep ? rep->storage() : nullptr;
    const uint64_t length = storage ? storage->length() : 0;
    // Also keeps length - 1 below from wrapping around.
    if (length == 0) return {0, 0};
    // Both points are first pulled into the text's bounds, so a drag that runs outside still ends
    // at a character.
    const GFPoint s = rep->pinToNaturalBounds_andLastLineFragment(rep->convertNaturalPointFromUnscaledCanvas(start), true);
    const GFPoint c = rep->pinToNaturalBounds_andLastLineFragment(rep->convertNaturalPointFromUnscaledCanvas(current), true);
    const uint64_t i0 = rep->charIndexFromPoint_allowPastBreak_isAtEndOfLine(s, true, nullptr);
    const uint64_t i1 = rep->charIndexFromPoint_allowPastBreak_isAtEndOfLine(c, true, nullptr);
    if (i0 == OBNotFound || i1 == OBNotFound) return {0, 0};
    auto precise = [&](GFPoint p) {
        return std::min(length, rep->charIndexFromPoint_allowPastBreak_allowNotFound_pastCenterGoesToNextChar_isAtEndOfLine_leadingEdge(
                                    p, true, false, false, nullptr, nullptr));
    };
    // Backwards gives the same kind of range as forwards: from the earlier point's character to the later's.
    const uint64_t e = i0 < i1 ? precise(s) : precise(c);
    // The range ends on the character before the later index. From 11 to 16, f is 15. An index of
    // 0 stays 0 instead of wrapping, and the result is kept within the text.
    const uint64_t f = std::min(length - 1, i0 < i1 ? (i1 ? i1 - 1 : 0) : (i0 ? i0 - 1 : 0));
    // The bounds test comes first, as e may equal the length and there is no character to read
    // there.
    auto isAttachment = [&](uint64_t i) { return i < length && storage->characterAtIndex(i) == kAttachmentCharacter; };
    // A point between words takes the run of white space there. That may not be found either, so
    // the callers check.
    auto wordOrSpaceAt = [&](uint64_t i) {
        const OBRange word = storage->wordAtCharIndex_includePreviousWord(i, false);
        return found(word) ? word : storage->whiteSpaceRangeAtCharIndex_includingBreaks(i, false);
    };

    OBRange startRange{OBNotFound, 0};
    // An attachment is a unit of its own and isn't widened to a word. The character just before e
    // is tried first, then the one at e.
    if (e > 0 && isAttachment(e - 1)) startRange = {e - 1, 1};
    else if (isAttachment(e)) startRange = {e, 1};
    if (found(startRange)) {
        // The drag hasn't gone past the attachment, so the attachment alone is the range.
        if (f <= startRange.location) return p_trimHighlightRange(startRange);
    } else {
        startRange = wordOrSpaceAt(e);
    }
    // Traced in "Page 1 of the lesson.": with e = 11 the start falls in "the", {10, 3}, so from is
    // 10. With f = 15 the end falls in "lesson", {14, 6}, so to is 20. The result is {10, 10},
    // "the lesson".
    uint64_t from = found(startRange) ? startRange.location : e;
    const OBRange endRange = isAttachment(f) ? OBRange{f, 1} : wordOrSpaceAt(f);
    // A point past a line's last character has no word of its own: it takes the word before it.
    if (!found(startRange) && found(endRange)) from = std::min(from, endRange.location);
    uint64_t to = found(endRange) ? endRange.end() : f;
    // The start's word is taken in full even if the end point lies before that word's end.
    if (found(startRange) && startRange.end() > to) to = startRange.end();
    // Keeps to between from and the text's length, so that the subtraction below can't wrap.
    to = std::min(std::max(to, from), length);
    return p_trimHighlightRange({from, to - from});
}

// The box around the word at a point, or the zero rect if there is none. A word broken over two
// lines gives the union of both parts.
GFRect HXWPHighlightController::p_repRectForPoint(GFPoint point) {
    HXWPRep* rep = parentRep();
    const OBRange range = selectionRangeForStartPoint_currentPoint(point, point);
    if (!rep || range.length == 0) return GFRectZero;
    const std::vector<Ref<RVWPSelection>> lines = rep->lineSelectionsForSelection(RVWPSelection::makeWithRange(range).get());
    if (lines.empty() || lines.front()->range().length == 0) return GFRectZero;
    GFRect out = GFRectNull;
    for (const Ref<RVWPSelection>& line : lines)
        if (line->range().length) out = unionOf(out, p_repRectForHighlight(line->range()));
    return GFRectIsNull(out) ? GFRectZero : out;
}

bool HXWPHighlightController::shouldBeginDragHighlightAtPoint(GFPoint point) {
    HXWPRep* rep = parentRep();
    if (!rep || !shouldAllowHighlights()) return false;
    const GFRect rect = p_repRectForPoint(point);
    // The zero rect is where no word is: a press there would start a drag over nothing.
    if (GFRectIsNull(rect) || GFRectIsEmpty(rect)) return false;
    // A near miss still counts: a word that runs from x 100 to 140 takes presses from 80 up to
    // 160, and likewise above and below.
    return GFRectContainsPoint(GFRectInset(rect, -kDragStartSlop, -kDragStartSlop), rep->convertNaturalPointFromUnscaledCanvas(point));
}

// Drag points are turned into characters through the laid-out lines, so a pending layout has to be
// done first or the points would be matched against old positions.
void HXWPHighlightController::layoutCanvasIfNeeded() {
    HXWPRep* rep = parentRep();
    OBObject* canvasController = rep && rep->canvas() ? rep->canvas()->canvasController() : nullptr;
    if (auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(canvasController)) icc->layoutIfNeeded();
    else askByName(canvasController, "layoutIfNeeded");
}

// Makes an annotation to be shown during a drag. Null without a rep or an annotation controller.
Ref<OBObject> HXWPHighlightController::temporaryAnnotationForRange(OBRange range, int32_t style) {
    HXWPRep* rep = parentRep();
    HXAnnotationController* annotations = bookAnnotationController();
    if (!rep || !annotations) return nullptr;
    return annotations->temporaryAnnotationForStorage_contentNode_withRange_style(
        dynamic_cast<HXWPStorage*>(rep->storage()), dynamic_cast<HXModelContentNode*>(rep->storageContentNode().get()), range, style);
}

void HXWPHighlightController::setSourceTemporaryAnnotation(OBObject* annotation) {
    // The call is needed for its effect as well: it finds the source and fills mAnnotationSource,
    // which the next line uses. A null annotation takes the temporary one away again.
    HXWPAnnotationSource* source = annotationSource();
    askByName(source ? mAnnotationSource.get() : nullptr, "setTemporaryAnnotation:", {OBValue(Ref<OBObject>(annotation))});
}

void HXWPHighlightController::beginDragHighlightAtPoint(GFPoint point) {
    layoutCanvasIfNeeded();
    const OBRange range = selectionRangeForStartPoint_currentPoint(point, point);
    HXAnnotationController* annotations = bookAnnotationController();
    // The style is read once, when the drag begins; each later move carries it over from the
    // temporary annotation.
    const int32_t style = annotations ? annotations->currentAnnotationStyle() : 0;
    _currentDragAnnotation = temporaryAnnotationForRange(range, style);
    setSourceTemporaryAnnotation(_currentDragAnnotation.get());
    mTrackingDrag = true;
    // Kept for the whole drag, as each move measures its range from here.
    mDragStartPoint = point;
}

void HXWPHighlightController::moveDragHighlightToPoint(GFPoint point) {
    layoutCanvasIfNeeded();
    if (!_currentDragAnnotation) RVU_ASSERT_FAILURE("-[HXWPHighlightController moveDragHighlightToPoint:]", "moving drag, but have no highlight");
    // Worked out from the start point each time and not from the last range, so the highlight
    // shrinks again when the finger moves back.
    const OBRange range = p_trimHighlightRange(selectionRangeForStartPoint_currentPoint(mDragStartPoint, point));
    const OBRange current = _currentDragAnnotation ? hxAnnotationStorageRange(_currentDragAnnotation.get()) : OBRange{0, 0};
    // Within the same words nothing changes, so the source and the layers are left alone.
    if (range == current) return;
    const int32_t style = _currentDragAnnotation ? hxAnnotationStyle(_currentDragAnnotation.get()) : 0;
    // A temporary annotation isn't altered in place: another one with the new range takes over,
    // and the source is told.
    _currentDragAnnotation = temporaryAnnotationForRange(range, style);
    setSourceTemporaryAnnotation(_currentDragAnnotation.get());
}

// The range that gets stored is the one last shown during the drag; the end point doesn't change
// it.
void HXWPHighlightController::endDragHighlightAtPoint_accept(GFPoint, bool accept) {
    HXWPRep* rep = parentRep();
    Ref<OBObject> drag = std::move(_currentDragAnnotation);
    _currentDragAnnotation = nullptr;
    mTrackingDrag = false;
    // The temporary annotation is withdrawn before the real one is added, so the two are never
    // shown on top of each other. This happens for a cancelled drag as well.
    setSourceTemporaryAnnotation(nullptr);
    if (!accept || !drag || !rep) return;
    const OBRange range = hxAnnotationStorageRange(drag.get());
    if (range.length == 0) return;  // a drag over nothing stores nothing
    if (HXAnnotationController* annotations = bookAnnotationController())
        annotations->addAnnotationForStorage_range_contentNode_style_undoContext(
            dynamic_cast<HXWPStorage*>(rep->storage()), range, dynamic_cast<HXModelContentNode*>(rep->storageContentNode().get()),
            annotations->currentAnnotationStyle(), {});
}

// --- Registration -----------------------------------------------------------------------------------------

void HXWPHighlightController::obRegister(OBRegistry& r) {
    using C = HXWPHighlightController;
    // What an annotation source tells its clients.
    r.protocol("HXWPAnnotationClient")
        .required<OBRange()>("rangeOfInterest")
        .required<void(OBRange)>("annotationsChangedInRange:");
    // Entries made with dispatched lead to the impl_ methods that the wrappers above reach through
    // obSend, so each selector here has to match the string used there. Entries made with exposed
    // offer the C++ method itself to callers that know only its name.
    r.def<C, RVKHighlightController>("HXWPHighlightController")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXWPAnnotationClient")
        .function("initWithParentRep:", +[](OBObject* self, OBSel, OBObject* rep) -> Ref<OBObject> {
            // Does the same two steps in the same order as makeWithParentRep, for an object that
            // was made by class name.
            auto* c = static_cast<C*>(self);
            c->setUp(dynamic_cast<HXWPRep*>(rep));
            c->updateCachedAnnotations();
            return Ref<OBObject>(self);
        })
        .ivar("mMarginNotesController", &C::_marginNotes)
        .ivar("mAnnotationSource", &C::mAnnotationSource)
        .ivar("mTrackingDrag", &C::mTrackingDrag)
        .ivar("mDragStartPoint", &C::mDragStartPoint)
        .function("annotationCache", +[](OBObject* self, OBSel) {
            // Hands out a new dictionary, so changing it doesn't alter the controller's map. The
            // records in it are the controller's own objects.
            OBDictionary cache;
            for (const auto& [uuid, record] : static_cast<C*>(self)->annotationCache()) cache.set(uuid, OBValue(Ref<OBObject>(record)));
            return cache;
        })
        .exposed("parentRep", &C::parentRep)
        .exposed("marginNotesController", &C::marginNotesController)
        .exposed("setMarginNotesController:", &C::setMarginNotesController)
        .exposed("highlightColorEditorController", &C::highlightColorEditorController)
        .exposed("noteEditorController", &C::noteEditorController)
        .dispatched("parentWillBeRemovedFromCanvas:", &C::impl_parentWillBeRemoved)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("teardown", &C::impl_teardown)
        .dispatched("updateCachedAnnotations", &C::impl_updateCachedAnnotations)
        .exposed("annotationsChangedInRange:", &C::annotationsChangedInRange)
        .exposed("rangeOfInterest", &C::rangeOfInterest)
        .exposed("highlightLayersInCanvasUnscaledRect:scale:", &C::highlightLayersInCanvasUnscaledRect_scale)
        .exposed("needsToRedrawForVisibleBounds:", &C::needsToRedrawForVisibleBounds)
        .exposed("pageTheme", &C::pageTheme)
        .exposed("annotationController", &C::annotationController)
        .exposed("isCanvasPointOnHighlight:", &C::isCanvasPointOnHighlight)
        .dispatched("highlightAtCanvasPoint:", &C::impl_highlightAtCanvasPoint)
        .exposed("annotationAtUnscaledPoint:", &C::annotationAtUnscaledPoint)
        .exposed("annotationsForRange:", &C::annotationsForRange)
        .exposed("annotationForRange:", &C::annotationForRange)
        .exposed("highlightRectForAnnotation:", &C::highlightRectForAnnotation)
        .exposed("ownsMarginNote:", &C::ownsMarginNote)
        .exposed("p_rangeOfHighlight:", &C::p_rangeOfHighlight)
        .exposed("currentDragAnnotation", &C::currentDragAnnotation)
        .exposed("trackingDrag", &C::trackingDrag)
        .exposed("dragStartPoint", &C::dragStartPoint)
        .exposed("shouldAllowHighlights", &C::shouldAllowHighlights)
        .exposed("selectionRangeForStartPoint:currentPoint:", &C::selectionRangeForStartPoint_currentPoint)
        .exposed("p_repRectForPoint:", &C::p_repRectForPoint)
        .exposed("p_trimHighlightRange:", &C::p_trimHighlightRange)
        .exposed("shouldBeginDragHighlightAtPoint:", &C::shouldBeginDragHighlightAtPoint)
        .exposed("beginDragHighlightAtPoint:", &C::beginDragHighlightAtPoint)
        .exposed("moveDragHighlightToPoint:", &C::moveDragHighlightToPoint)
        .exposed("endDragHighlightAtPoint:accept:", &C::endDragHighlightAtPoint_accept)
        .dispatched("p_addHighlight:forCachedAnnotation:", &C::impl_addHighlight)
        .dispatched("p_removeHighlightForCachedAnnotation:", &C::impl_removeHighlight)
        .dispatched("p_removeNoteForCachedAnnotation:", &C::impl_removeNote)
        .dispatched("p_removeCachedAnnotation:", &C::impl_removeCachedAnnotation)
        .dispatched("p_clearAnnotationCache", &C::impl_clearAnnotationCache)
        .dispatched("p_setLineProperties:fromRange:isUnderline:", &C::impl_setLineProperties)
        .dispatched("p_updateHighlight:toRange:rect:", &C::impl_updateHighlight)
        .dispatched("p_updateMarginNoteForCachedAnnotation:", &C::impl_updateMarginNoteForCachedAnnotation)
        .dispatched("p_updateMarginNoteForHighlight:", &C::impl_updateMarginNoteForHighlight)
        .dispatched("p_repRectForHighlight:", &C::impl_repRectForHighlight)
        .dispatched("p_showEditorForHighlight:", &C::impl_showEditorForHighlight);
    // Comes last, when the class is already defined in the registry.
    obRegisterEditors(r);
}
