#include "HXNotesViewAnnotationRenderer.h"

#include "HXNotesViewRenderedAnnotation.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

OB_REGISTERS(HXNotesViewAnnotationRenderer);

namespace {

constexpr GFFloat kFontSize = 17;
constexpr int64_t kPageTheme = 4;
// Past this a drawing's height is not worth its memory: the passage is cut there.
constexpr GFFloat kMaxDrawingHeight = 4096;
// Passages come from sync: no more text is laid out than the tallest drawing could show.
constexpr size_t kMaxPassageBytes = 16384;

std::string_view boundedPassage(const std::string& text) {
    if (text.size() <= kMaxPassageBytes) return text;
    size_t end = kMaxPassageBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // not inside a character
    return std::string_view(text).substr(0, end);
}

OBDictionary passageAttributes() {
    return {{std::string(GFFontAttributeName), OBValue(GFFont::systemFont(kFontSize))},
            {std::string(GFForegroundColorAttributeName), OBValue(GFColor::makeRGB(0, 0, 0))}};
}

}  // namespace

Ref<HXNotesViewAnnotationRenderer> HXNotesViewAnnotationRenderer::makeWithDelegate(OBObject* delegate) {
    Ref<HXNotesViewAnnotationRenderer> r = adopt(new HXNotesViewAnnotationRenderer());
    r->setDelegate(delegate);
    return r;
}

void HXNotesViewAnnotationRenderer::setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }

HXNotesViewAnnotationRendererDelegate* HXNotesViewAnnotationRenderer::delegate() const {
    Ref<OBObject> d = _delegate.lock();
    return dynamic_cast<HXNotesViewAnnotationRendererDelegate*>(d.get());
}

void HXNotesViewAnnotationRenderer::renderAnnotations(const std::vector<Ref<HXCachedAnnotation>>& annotations) {
    ++_generation;
    _current = nullptr;
    _currentNode = nullptr;
    _queue.assign(annotations.begin(), annotations.end());
    scheduleNext();
}

void HXNotesViewAnnotationRenderer::scheduleNext() {
    if (_scheduled || _current || _queue.empty()) return;
    _scheduled = true;
    Weak<HXNotesViewAnnotationRenderer> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<HXNotesViewAnnotationRenderer> self = weak.lock()) {
            self->_scheduled = false;
            self->startNext();
        }
    });
}

void HXNotesViewAnnotationRenderer::startNext() {
    if (_current || _queue.empty()) return;
    _current = _queue.front();
    _queue.pop_front();
    // Each drawing its own mark: a late answer of a node must not finish the drawing after it.
    ++_generation;
    HXNotesViewAnnotationRendererDelegate* d = delegate();
    HXModelContentNode* node = d ? d->annotationRenderer_contentNodeForAnnotation(this, _current.get()) : nullptr;
    const uint64_t generation = _generation;
    if (!node) {
        finishCurrent(generation, false);
        return;
    }
    _currentNode = Ref<HXModelContentNode>(node);
    if (node->loadState() == HXContentNodeLoadStateNotLoaded) node->startLoading();
    if (node->loadState() == HXContentNodeLoadStateNotLoaded) {
        // The load could not start (no package, no entry): nothing will come back for it.
        finishCurrent(generation, false);
        return;
    }
    Weak<HXNotesViewAnnotationRenderer> weak(this);
    node->performWhenFinishedLoading_onError(
        [weak, generation] {
            if (Ref<HXNotesViewAnnotationRenderer> self = weak.lock()) self->finishCurrent(generation, true);
        },
        [weak, generation] {
            if (Ref<HXNotesViewAnnotationRenderer> self = weak.lock()) self->finishCurrent(generation, false);
        });
}

void HXNotesViewAnnotationRenderer::finishCurrent(uint64_t generation, bool loaded) {
    if (generation != _generation || !_current) return;  // cancelled by a newer queue
    Ref<HXCachedAnnotation> annotation = std::exchange(_current, nullptr);
    Ref<HXModelContentNode> node = std::exchange(_currentNode, nullptr);
    Ref<HXNotesViewRenderedAnnotation> result = renderedAnnotationFor(annotation.get(), loaded);
    if (HXNotesViewAnnotationRendererDelegate* d = delegate()) {
        if (loaded && node) d->annotationRenderer_didLoadContentNode(this, node.get());
        d->annotationRenderer_didRenderAnnotation_withResult(this, annotation.get(), result.get());
    }
    scheduleNext();
}

Ref<HXNotesViewRenderedAnnotation> HXNotesViewAnnotationRenderer::renderedAnnotationFor(HXCachedAnnotation* annotation,
                                                                                       bool loaded) {
    HXNotesViewAnnotationRendererDelegate* d = delegate();
    if (!loaded || !d || !annotation) return HXNotesViewRenderedAnnotation::makeWithoutPassage();
    const GFFloat width = d->highlightWidthForAnnotationRenderer(this);
    const GFFloat editingWidth = d->editingHighlightWidthForAnnotationRenderer(this);
    const int64_t lines = d->maxLinesForAnnotationRenderer(this);
    Drawing normal = drawPassage(*annotation, width, lines);
    if (!normal.layer) return HXNotesViewRenderedAnnotation::makeWithoutPassage();
    Drawing editing = drawPassage(*annotation, editingWidth, lines);
    return HXNotesViewRenderedAnnotation::makeWithHighlightLayer_editingHighlightLayer_highlightTextFrame(
        normal.layer, editing.layer ? editing.layer : normal.layer, normal.textFrame);
}

HXNotesViewAnnotationRenderer::Drawing HXNotesViewAnnotationRenderer::drawPassage(const HXCachedAnnotation& annotation,
                                                                                 GFFloat width, int64_t maxLines) {
    const std::string_view text = boundedPassage(annotation.annotationRepresentativeText());
    if (!(width > 0) || !std::isfinite(width) || text.empty()) return {};
    const OBDictionary attributes = passageAttributes();
    const GFFloat lineHeight = UXBoundingRectWithSize("X", {0, 0}, UXStringDrawingUsesFontLeading, attributes).size.height;
    GFFloat limit = kMaxDrawingHeight;
    if (maxLines > 0) limit = std::min(limit, lineHeight * GFFloat(maxLines));
    const int64_t options = UXStringDrawingUsesLineFragmentOrigin | UXStringDrawingUsesFontLeading;
    GFRect bounds = UXBoundingRectWithSize(text, {width, 0}, options, attributes);
    const GFSize size{width, std::ceil(std::min(bounds.size.height, limit))};
    const GFRect textFrame{{0, 0}, {std::min(width, std::ceil(bounds.size.width)), size.height}};

    UXGraphicsBeginImageContextWithOptions(size, false, 0);
    if (GFContext* c = UXGraphicsGetCurrentContext()) {
        Ref<DXAnnotationTheme> theme = DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(
            annotation.annotationStyle(), kPageTheme, annotation.annotationIsUnderline());
        Ref<UXColor> colour = theme ? theme->highlightColor() : nullptr;
        if (annotation.annotationIsUnderline()) {
            c->setFillColor((colour ? colour : UXColor::blackColor())->gfColor());
            for (GFFloat y = lineHeight; y <= size.height + 0.5; y += lineHeight) c->fillRect({{0, y - 2}, {textFrame.size.width, 1.5}});
        } else if (colour) {
            c->setFillColor(colour->gfColor());
            c->fillRect(textFrame);
        }
        UXDrawWithRect(text, {{0, 0}, size}, options | UXStringDrawingTruncatesLastVisibleLine, attributes);
    }
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    if (!image) return {};
    Ref<UXLayer> layer = UXLayer::make();
    layer->setBounds({{0, 0}, size});
    layer->setContents(image->gfImage());
    return {layer, textFrame};
}

void HXNotesViewAnnotationRenderer::waitWithTimeout_forCondition(double seconds, const std::function<bool()>& condition) {
    const double end = OBClock::shared().now() + seconds;
    while (!(condition && condition())) {
        if (OBClock::shared().now() >= end) return;
        if (!_current) {
            if (_queue.empty()) return;
            startNext();
            continue;
        }
        // The drawing under way waits for its node here instead of on the main loop.
        if (Ref<HXModelContentNode> node = _currentNode) {
            node->waitUntilFinishedLoading();
            finishCurrent(_generation, node->loadState() != HXContentNodeLoadStateFailed);
        } else {
            finishCurrent(_generation, false);
        }
    }
}

void HXNotesViewAnnotationRenderer::obRegister(OBRegistry& r) {
    using C = HXNotesViewAnnotationRenderer;
    r.protocol("HXNotesViewAnnotationRendererDelegate")
        .required<void(OBObject*, OBObject*, OBObject*)>("annotationRenderer:didRenderAnnotation:withResult:")
        .required<void(OBObject*, OBObject*)>("annotationRenderer:didLoadContentNode:")
        .required<GFFloat(OBObject*)>("highlightWidthForAnnotationRenderer:")
        .required<GFFloat(OBObject*)>("editingHighlightWidthForAnnotationRenderer:")
        .required<int64_t(OBObject*)>("maxLinesForAnnotationRenderer:")
        .required<OBObject*(OBObject*, OBObject*)>("annotationRenderer:contentNodeForAnnotation:");
    r.def<C, OBObject>("HXNotesViewAnnotationRenderer")
        .factory({})
        .ivar("_current", &C::_current)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("doneRendering", &C::doneRendering);
}
