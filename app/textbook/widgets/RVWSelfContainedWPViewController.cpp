/*
 * Builds a text canvas around a restyled copy of a storage and keeps its view as tall as the
 * laid-out text. A layout request gives the view, the canvas and the text box the requested frame
 * and marks the text for measuring. When the engine has laid out, its callback reads the content
 * height, resizes canvas, box and view, and reports the size to the delegate. The last measured
 * width and height are shared between these callbacks and stop them from going round for ever.
 * Loading the view creates the two engine controllers, so it comes before the first layout; after
 * teardown both halves return at once.
 */
#include "app/textbook/widgets/RVWSelfContainedWPViewController.h"

#include "app/textbook/widgets/RVWSelfContainedWPViewControllerDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDMutableInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVWPShapeLayout.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGestureRecognizer.h"

#include <algorithm>

OB_REGISTERS(RVWSelfContainedWPViewController);
OB_REGISTERS_FN(rvwRegisterSelfContainedWPProtocols);

// Its delegate's protocol, and the engine's questions it answers for its canvas and editor.
void rvwRegisterSelfContainedWPProtocols(OBRegistry& r) {
    // The size report is the one required method here; the engine's questions below are optional
    // ones.
    r.protocol(RVWSelfContainedWPViewControllerDelegateProtocol)
        .required<void(OBObject*, GFSize)>("selfContainedWPViewController:didChangeSize:");
    r.protocol("RVWPInteractiveCanvasControllerDelegate")
        .optional<bool()>("isCanvasInteractive")
        .optional<bool()>("spellCheckingSuppressed")
        .optional<bool()>("editorAllowsMagnifier")
        .optional<bool()>("editorAllowsCaret")
        .optional<std::string()>("wpEditorClassOverride");
    r.protocol("RVWPEditingControllerDelegate").optional<void(OBObject*, OBRange)>("editingController:willDeleteCharactersInRange:");
}

namespace {
// Keys into the engine's style property maps; a value stored under another number would not reach
// the property meant here.
constexpr int32_t kFontSize = 17, kFontColor = 18, kLineSpacing = 85, kAlignment = 86, kStroke = 517;
// Paragraph properties reset so the text sits flush in its own box: no border, no space around paragraphs.
constexpr int32_t kBorderType = 98;
// These take a double 0.0, while the border type takes an integer 0.
constexpr int32_t kZeroedParagraphProperties[] = {87, 88, 100};
constexpr int32_t kParagraphFill = 94;
// A floor for the text box, not for the view: a single line of 10-point text still reports its own
// smaller height.
constexpr double kMinimumEditorHeight = 20;
// The canvas is this much narrower than the view, so the last glyph of a line is never cut at the edge.
constexpr double kCanvasWidthInset = 2;

// A null colour is left out of the map, so a variation made from it keeps the colour of the style
// it varies.
Ref<RVSPropertyMap> characterMap(float fontSize, RVUColor* color) {
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(double(fontSize)), kFontSize);
    if (color) map->setObject_forProperty(OBValue(Ref<OBObject>(color)), kFontColor);
    return map;
}
}  // namespace

// A null storage gives a controller without text, on which layout, alignment and colour calls
// return without effect.
Ref<RVWSelfContainedWPViewController> RVWSelfContainedWPViewController::makeWithStorage_fontSize_textColor(RVWPStorage* storage,
                                                                                                           float fontSize,
                                                                                                           UXColor* textColor) {
    Ref<RVWSelfContainedWPViewController> c = makeController<RVWSelfContainedWPViewController>();
    if (!storage) return c;
    // Copied before anything is styled, because restyle() and the later alignment and colour calls
    // all write to _storage.
    c->_storage = storage->copyWithContext(storage->context());
    c->restyle(fontSize, textColor);
    return c;
}

// The owner may have torn the controller down already; a second teardown does nothing.
RVWSelfContainedWPViewController::~RVWSelfContainedWPViewController() { teardown(); }

// Every paragraph and character style of the copy becomes a variation in the one size and colour.
void RVWSelfContainedWPViewController::restyle(float fontSize, UXColor* textColor) {
    RVWPStorage* s = _storage.get();
    RVSStylesheet* sheet = s->stylesheet().get();
    // The stylesheet makes the variations; without one the copy keeps the styles it came with.
    if (!sheet) return;
    Ref<RVUColor> color = RVUColor::colorWithUXColor(textColor);
    // The paragraph map carries size and colour as well, so text with no character style of its
    // own gets them from its paragraph.
    Ref<RVSPropertyMap> paragraph = characterMap(fontSize, color.get());
    paragraph->setObject_forProperty(OBValue(int64_t(0)), kBorderType);
    for (int32_t property : kZeroedParagraphProperties) paragraph->setObject_forProperty(OBValue(0.0), property);
    paragraph->setObject_forProperty(OBValue(Ref<OBObject>(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeRelative, 1))),
                                     kLineSpacing);
    paragraph->setObject_forProperty(OBValue(Ref<OBObject>(RVUColor::clearColor())), kParagraphFill);
    // Counting an empty text as length 1 runs the loop once, so a style found at index 0 is
    // replaced even when there are no characters.
    for (uint64_t at = 0; at < std::max<uint64_t>(s->length(), 1);) {
        OBRange effective{at, 0};
        Ref<RVSStyle> style = s->paragraphStyleAtCharIndex_effectiveRange(at, &effective);
        if (style)
            s->applyObject_toParagraphIndexRange_forKind(sheet->variationOfStyle_propertyMap(style.get(), paragraph.get()).get(),
                                                         s->paragraphIndexRangeForCharRange(effective),
                                                         RVWPAttributeKindParagraphStyle);
        // Goes on behind the run this style covers, by at least one character. If effective is
        // still {at, 0}, its end is at itself, and without the + 1 the loop would not finish.
        at = std::max(effective.end(), at + 1);
    }
    // Character variations change size and colour alone, so whatever else a run's style sets, such
    // as a bold face, stays.
    Ref<RVSPropertyMap> character = characterMap(fontSize, color.get());
    // The new styles are collected first and set afterwards, since setting them inside the
    // enumeration would change the runs being walked.
    std::vector<std::pair<Ref<RVSStyle>, OBRange>> runs;
    s->enumerateAttributeRunsOfKind_inRange_usingBlock(RVWPAttributeKindCharacterStyle, s->range(), [&](OBObject* value, OBRange run) {
        if (auto* style = dynamic_cast<RVSStyle*>(value)) runs.emplace_back(sheet->variationOfStyle_propertyMap(style, character.get()), run);
    });
    for (const auto& [style, run] : runs) s->setCharacterStyle_range(style.get(), run);
}

// A canvas of its own in a scroll view that takes no touches: the text is shown, never edited.
void RVWSelfContainedWPViewController::impl_loadView() {
    _icc = RVWPInteractiveCanvasController::make();
    _icc->setDelegate(this);
    _cvc = RVWPVynCanvasViewController::make();
    // The two controllers are linked in both directions, and teardown() later takes down both.
    _icc->setLayerHost(_cvc.get());
    _cvc->setInteractiveCanvasController(_icc.get());
    // The engine is still told that the canvas is interactive, so the recognizers have to be
    // switched off themselves.
    for (UXGestureRecognizer* r : _icc->gestureDispatcher()->gestureRecognizers()) r->setEnabled(false);
    RVDCanvasView* canvasView = _cvc->canvasView();
    canvasView->setBackgroundColor(UXColor::clearColor());
    // Neither the canvas view nor the scroll view clips, so ink that reaches past the canvas edge
    // can still be drawn.
    canvasView->setClipsToBounds(false);
    Ref<RVKScrollView> scroll = UXView::makeWithFrame<RVKScrollView>(canvasView->bounds());
    scroll->setUserInteractionEnabled(false);
    scroll->setClipsToBounds(false);
    scroll->addSubview(canvasView);
    setView(scroll.get());
}

// Runs once, at the first layout. The truncation flag goes into the geometry and the shape info
// here and nowhere else, so it has to be set before that layout.
void RVWSelfContainedWPViewController::buildInfo(GFSize size) {
    // The width is valid, so lines wrap at it. The height is valid only when truncating; otherwise
    // the text may run past the height given here.
    _editorGeometry = RVDMutableInfoGeometry::makeWithPosition_size_widthValid_heightValid_horizontalFlip_verticalFlip_angle(
        {0, 0}, size, true, _shouldTruncateText, false, false, 0);
    RVPObjectContext* context = _storage->context();
    Ref<RVWPShapeStyle> style = RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "selfContainedText",
                                                                                                     nullptr, false);
    style->setValue_forProperty(OBValue(Ref<OBObject>(RVDStroke::emptyStroke())), kStroke);
    _shapeInfo = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(context, _editorGeometry, style, _storage);
    _shapeInfo->setAllowsLastLineTruncation(_shouldTruncateText);
    // The text box is the one info on the canvas, so the canvas's content bounds measure this text
    // and nothing else.
    _icc->setInfosToDisplay({Ref<RVDInfo>(_shapeInfo.get())});
}

// Keeps the canvas view's frame and the canvas's unscaled size equal; the surrounding scroll view
// is sized separately.
void RVWSelfContainedWPViewController::setCanvasSize(GFSize size) {
    RVDCanvasView* canvasView = _cvc->canvasView();
    canvasView->setFrame({{0, 0}, size});
    _icc->canvas()->setUnscaledSize(size);
}

// The text box measures its text again at its next layout.
void RVWSelfContainedWPViewController::invalidateTextSize() {
    // An info that has not been laid out yet has no layout to mark; then the canvas alone is
    // invalidated.
    if (auto* layout = dynamic_cast<RVWPShapeLayout*>(_icc->layoutForInfo(_shapeInfo.get()))) {
        if (RVWPLayout* text = layout->containedLayout()) text->setNeedsTextLayout();
        layout->invalidateSize();
    }
    // Comes after the marks, so the layout pass it asks for finds them.
    _icc->layoutInvalidated();
}

// Dispatched, so the screen reader's category hears every layout.
void RVWSelfContainedWPViewController::layoutWithFrame(GFRect frame) {
    static const OBSel sel = obSel("layoutWithFrame:");
    obSend<void>(this, sel, frame);
}

void RVWSelfContainedWPViewController::impl_layoutWithFrame(GFRect frame) {
    if (!_storage || _tornDown) return;
    // loadView creates _icc and _cvc, which the steps below use, so the view has to exist from
    // here on.
    view()->setFrame(frame);
    if (!_shapeInfo) buildInfo(frame.size);
    setCanvasSize(frame.size);
    // On the first call the geometry already has this size; on later calls this line brings the
    // new one in. The height is provisional until the layout callback has measured the text.
    _editorGeometry->setSize(frame.size);
    invalidateTextSize();
}

// Passes the interactive controller on, so both notifications take one path. If both arrive for
// the same layout, the second finds the size unchanged and returns.
void RVWSelfContainedWPViewController::canvasDidLayout(RVDCanvas*) { interactiveCanvasControllerDidLayout(_icc.get()); }

void RVWSelfContainedWPViewController::interactiveCanvasControllerDidLayout(OBObject* icc) {
    static const OBSel sel = obSel("interactiveCanvasControllerDidLayout:");
    obSend<void>(this, sel, icc);
}

// For example, a view 300 wide whose text measures 72, with no limits and no truncation, gets a
// canvas of 298 by 72 and a text box of 298 by 20, and reports 300 by 72.
void RVWSelfContainedWPViewController::impl_interactiveCanvasControllerDidLayout(OBObject*) {
    if (!_shapeInfo || _tornDown) return;
    const double w = view()->frame().size.width;
    const GFRect content = _icc->canvas()->unscaledContentBounds();
    // A canvas without content has null bounds, which count as height 0.
    double h = GFRectIsNull(content) ? 0 : content.size.height;
    // The resizing below leads to further layouts that call back here; equal numbers end that
    // chain. Both stored values start at 0, so a first layout measuring 0 by 0 reports nothing.
    if (h == _mLastLayoutHeight && w == _mLastLayoutWidth) return;
    // Compared before the stored width is overwritten two lines down.
    const bool widthChanged = w != _mLastLayoutWidth;
    _mLastLayoutHeight = h;
    _mLastLayoutWidth = w;
    // The canvas gets the full text height even beyond the maximum, which is applied further down.
    setCanvasSize({w - kCanvasWidthInset, h});
    // A truncating box keeps the room it was given, up to the maximum height; a growing one only needs its floor.
    double editorHeight = std::max(_minimumHeight, kMinimumEditorHeight);
    // With a minimum of 50 and a maximum of 100 a truncating box is 100 tall; with no maximum it
    // keeps its present height. A minimum of 120 wins over a maximum of 100.
    if (_shouldTruncateText) editorHeight = std::max(editorHeight, _maximumHeight > 0 ? _maximumHeight : _editorGeometry->size().height);
    _editorGeometry->setSize({w - kCanvasWidthInset, editorHeight});
    // A new width can move line breaks, so the text is measured again; a new height cannot. The
    // first callback counts as a change from 0, which remeasures text laid out at 300 for its box
    // of 298.
    if (widthChanged) invalidateTextSize();
    // Capped after the full height was stored: text of 240 with a maximum of 100 reports 100, and
    // if it grows to 260 it reports 100 once more.
    if (_maximumHeight > 0) h = std::min(_maximumHeight, h);
    if (auto* d = dynamic_cast<RVWSelfContainedWPViewControllerDelegate*>(_delegate.lock().get()))
        d->selfContainedWPViewController_didChangeSize(this, {w, h});
    // The delegate has been told already, so during its callback the view still has its old
    // height. Reading the frame here keeps an origin or width the delegate has set.
    GFRect frame = view()->frame();
    frame.size.height = h;
    view()->setFrame(frame);
}

void RVWSelfContainedWPViewController::setParagraphAlignment(int64_t alignment) {
    if (!_storage || !_storage->stylesheet()) return;
    // The first paragraph's style is the base for all of them, so afterwards the paragraphs share
    // one style.
    Ref<RVSStyle> style = _storage->paragraphStyleAtCharIndex_effectiveRange(0, nullptr);
    if (!style) return;
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(alignment), kAlignment);
    _storage->applyObject_toParagraphIndexRange_forKind(_storage->stylesheet()->variationOfStyle_propertyMap(style.get(), map.get()).get(),
                                                        {0, _storage->paragraphCount()}, RVWPAttributeKindParagraphStyle);
}

// The copy's own character styles take the colour, so links and other fields read in it too.
void RVWSelfContainedWPViewController::overrideFontColorOfSmartFields(UXColor* color) {
    if (!_storage) return;
    Ref<RVUColor> engineColor = RVUColor::colorWithUXColor(color);
    _storage->enumerateAttributeRunsOfKind_inRange_usingBlock(RVWPAttributeKindCharacterStyle, _storage->range(),
                                                              [&](OBObject* value, OBRange) {
                                                                  // Written into the style object itself. With a
                                                                  // stylesheet, restyle() has put variations in place
                                                                  // of the source's character styles, so those are not
                                                                  // the objects changed here.
                                                                  if (auto* style = dynamic_cast<RVSStyle*>(value))
                                                                      style->setValue_forProperty(OBValue(Ref<OBObject>(engineColor)), kFontColor);
                                                              });
    // Editing a style object bypasses the storage, so it is told that its whole range looks
    // different.
    _storage->styleDidChangeInRange(_storage->range());
}

// The copy lives in the source's context, so this is the source's document root; null without a
// storage or a context.
OBObject* RVWSelfContainedWPViewController::documentRoot() const {
    RVPObjectContext* context = _storage ? _storage->context() : nullptr;
    return context ? context->documentRoot().get() : nullptr;
}

// The textbook's editor by name once it is there; until then the engine's.
std::string RVWSelfContainedWPViewController::wpEditorClassOverride() const {
    // Looked up at each call, so a class registered later is found by the next question.
    return OBRegistry::shared().classNamed("HXWPEditingController") ? "HXWPEditingController" : "";
}

void RVWSelfContainedWPViewController::teardown() {
    if (_tornDown) return;
    // Set first, so a layout callback that arrives while the controllers go down returns early.
    _tornDown = true;
    // Both controllers are null if the view was not loaded.
    if (_icc) {
        // Cleared before its teardown, so the controller has no delegate left to call while it
        // shuts down.
        _icc->setDelegate(nullptr);
        _icc->teardown();
    }
    if (_cvc) _cvc->teardown();
    // The storage and the shape info stay, so storage() and documentRoot() still answer after
    // teardown, while icc(), cvc() and editorGeometry() return null.
    _icc = nullptr;
    _cvc = nullptr;
    _editorGeometry = nullptr;
}

// The dispatched entries name the impl_ methods. Naming the public layoutWithFrame there would
// make it send its own selector to itself without end.
void RVWSelfContainedWPViewController::obRegister(OBRegistry& r) {
    using C = RVWSelfContainedWPViewController;
    r.def<C, UXViewController>("RVWSelfContainedWPViewController")
        .adopts("RVWPInteractiveCanvasControllerDelegate")
        .adopts("RVWPEditingControllerDelegate")
        .ivar("mLastLayoutHeight", &C::_mLastLayoutHeight)
        .ivar("mLastLayoutWidth", &C::_mLastLayoutWidth)
        .exposed("icc", &C::icc)
        .exposed("cvc", &C::cvc)
        .exposed("editorGeometry", &C::editorGeometry)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("storage", &C::storage)
        .exposed("minimumHeight", &C::minimumHeight)
        .exposed("setMinimumHeight:", &C::setMinimumHeight)
        .exposed("maximumHeight", &C::maximumHeight)
        .exposed("setMaximumHeight:", &C::setMaximumHeight)
        .exposed("shouldTruncateText", &C::shouldTruncateText)
        .exposed("setShouldTruncateText:", &C::setShouldTruncateText)
        .dispatched("layoutWithFrame:", &C::impl_layoutWithFrame)
        .exposed("setParagraphAlignment:", &C::setParagraphAlignment)
        .exposed("overrideFontColorOfSmartFields:", &C::overrideFontColorOfSmartFields)
        .exposed("teardown", &C::teardown)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("interactiveCanvasControllerDidLayout:", &C::impl_interactiveCanvasControllerDidLayout)
        .exposed("canvasDidLayout:", &C::canvasDidLayout)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("isCanvasInteractive", &C::yes)
        .exposed("spellCheckingSuppressed", &C::yes)
        .exposed("editorAllowsMagnifier", &C::no)
        .exposed("editorAllowsCaret", &C::no)
        .exposed("wpEditorClassOverride", &C::wpEditorClassOverride)
        .exposed("editingController:willDeleteCharactersInRange:", &C::editingController_willDeleteCharactersInRange);
}
