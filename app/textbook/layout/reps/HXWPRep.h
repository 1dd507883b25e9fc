#pragma once
// The textbook's rep of laid-out text: the engine's text rep, with the reader's
// highlights placed under the text in a background layer, margin-note markers
// for notes, the brief pulse that marks a followed link's target, the rects
// annotation pop-overs point at, the line list of text imaging, and when a
// gesture starts editing. The highlight controller is the annotations' class,
// found by name ("HXWPHighlightController"); without it a text has none.

#include "app/reader/annotations/views/DXMarginNote.h"
#include "app/reader/annotations/views/DXMarginNotesController.h"
#include "platform/frameworks/rvreading/app/RVKHighlightArrayController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"
#include "platform/ui/UXShapeLayer.h"

#include <mutex>
#include <vector>

class HXWPRepLine;
class OBDictionary;
class OBRegistry;
class RVDGesture;

class HXWPRep : public RVWPRep {
public:
    // The notification key that marks a link pulse for a text rep (besides the references).
    static constexpr const char* kMessageIsForHXWPRepKey = "HXMessageIsForHXWPRep";
    // A pulse controller outlives its start by this much before a plain layout update drops it.
    static constexpr double kPulseKeepTime = 0.1;

    static Ref<HXWPRep> make();
    ~HXWPRep() override;

    // Highlights.
    bool canReadHighlights();
    bool canWriteHighlights();
    OBObject* highlightController();
    void setHighlightController(OBObject* controller) { _highlightController = Ref<OBObject>(controller); }
    UXLayer* backgroundHighlightLayer();
    const std::vector<Ref<UXLayer>>& activeHighlightLayers() const noexcept { return _activeHighlightLayers; }
    // Dispatched: the content node of the info of the layout's section layout.
    Ref<OBObject> storageContentNode();

    // Margin notes.
    DXMarginNotesController* marginNotesController();  // dispatched: a body's is its page's
    OBObject* marginNotesOwner();                      // dispatched: a body answers its page rep
    void addMarginNoteLayersToArray(std::vector<Ref<UXLayer>>* layers);  // dispatched
    void setupMarginNotesControllerForHighlightController(OBObject* controller);  // dispatched
    GFPoint convertCanvasPointToOwnerPoint(GFPoint point) const { return convertNaturalPointFromUnscaledCanvas(point); }
    bool hasMarginNoteAtCanvasPoint(GFPoint point);
    Ref<DXMarginNote> marginNoteForAnnotation_inRep_highlightBounds(OBObject* annotation, RVDRep* rep, GFRect bounds);
    void showEditorForMarginNote(DXMarginNote* note);

    // Editing.
    bool shouldBeginEditingWithGesture(RVDGesture* gesture);
    bool canEditWithEditor(OBObject* editor);
    OBObject* repForDragging() { return nullptr; }

    // Geometry for annotations and imaging.
    OBRange rangeIntersectingFirstOverlappingColumnOfRange(OBRange range);
    GFRect boundsRectForSelection(OBRange range);
    GFRect rectForHighlight_lineHasAttachment(OBRange range, bool hasAttachment);
    GFRect popoverPresentationRectForRange(OBRange range);
    std::vector<Ref<HXWPRepLine>> allLines();
    double firstLineBaseline();

    // The link pulse.
    const std::vector<Ref<OBObject>>& linkPulseSearchReferences() const noexcept { return _linkPulseReferences; }
    void setLinkPulseSearchReferences(std::vector<Ref<OBObject>> references) { _linkPulseReferences = std::move(references); }
    double linkPulseActivationTime() const noexcept { return _linkPulseActivationTime; }
    void setLinkPulseActivationTime(double time) { _linkPulseActivationTime = time; }
    GFPoint lastPositionInRoot() const noexcept { return _lastPositionInRoot; }
    void setLastPositionInRoot(GFPoint point) { _lastPositionInRoot = point; }
    RVKHighlightArrayController* linkPulseController() const noexcept { return _linkPulseController.get(); }

    // A pressed link: its text shows under a grey wash until the press ends; none takes the wash away.
    OBObject* highlightedHyperlinkField() const noexcept { return _highlightedHyperlinkField.get(); }
    void setHighlightedHyperlinkField(OBObject* field);
    // Made with the first pressed link.
    UXShapeLayer* hyperlinkHighlightLayer() const noexcept { return _hyperlinkHighlightLayer.get(); }

    static void obRegister(OBRegistry&);

protected:
    HXWPRep() = default;

private:
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);
    void impl_updateFromLayout();
    GFRect impl_visibleBoundsForTilingLayer(UXLayer* tilingLayer);
    void impl_willBeRemoved();
    void impl_viewScaleDidChange();
    RVDRep* impl_hitRep(GFPoint point);
    RVDRep* impl_hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture, const std::function<bool(RVDRep*)>& test);
    void impl_processFindUIStateChanged(const OBDictionary& userInfo);
    std::vector<Ref<UXLayer>> impl_overlayLayers();
    void impl_pulseAnimationDidStop(UXAnimation* animation);
    DXMarginNotesController* impl_marginNotesController();
    OBObject* impl_marginNotesOwner() { return this; }
    Ref<OBObject> impl_storageContentNode();
    void impl_addMarginNoteLayersToArray(std::vector<Ref<UXLayer>>* layers);
    void impl_setupMarginNotesControllerForHighlightController(OBObject* controller);

    OBObject* canvasControllerObject() const;
    void setLinkPulseControllerActive(bool active, bool autohide);
    void updateHyperlinkHighlightLayer();
    void updateLinkAnimationForRange(OBRange range, bool animate);
    // One range per line of the range, over the columns in order.
    std::vector<OBRange> lineRanges(OBRange range);
    void cleanup();

    std::recursive_mutex _lock;  // the rep's own: held while the highlight controller hears of the removal
    Ref<OBObject> _highlightController;
    std::once_flag _highlightControllerOnce;
    std::vector<Ref<UXLayer>> _activeHighlightLayers;
    // The sight a layout was last asked for: the same sight asks once, so a highlight that cannot be built
    // never keeps the canvas laying out.
    GFRect _visibleBoundsAskedForLayout = GFRectNull;
    Ref<UXLayer> _backgroundHighlightLayer;
    Ref<RVKHighlightArrayController> _linkPulseController;
    std::vector<Ref<OBObject>> _linkPulseReferences;
    double _linkPulseActivationTime = 0;
    GFPoint _lastPositionInRoot{};
    bool _updatingPulse = false;
    Ref<RVWPSmartField> _highlightedHyperlinkField;
    Ref<UXShapeLayer> _hyperlinkHighlightLayer;
};
