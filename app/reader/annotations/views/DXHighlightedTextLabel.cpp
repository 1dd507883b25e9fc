/*
 * Draws an annotation's passage as wrapped text, cuts the last line with an ellipsis and paints
 * the highlight over the annotated parts. The label is the delegate of a text view that fills it,
 * and drawLabelInRect does the drawing in the current graphics context. Drawing and measuring
 * share passage() and layoutFrame(), so a change to font, spacing or line breaking there affects
 * both. Text is laid out with y up, while highlight rectangles are kept with y down, and flip()
 * and flipped() convert between the two. Each draw first removes the current annotation's
 * highlight and then builds it anew under the annotation's uuid.
 */
#include "app/reader/annotations/views/DXHighlightedTextLabel.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/annotations/views/DXHighlight.h"
#include "app/reader/annotations/views/DXHighlightContainerLayer.h"
#include "app/reader/annotations/views/DXHighlightLine.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "app/reader/annotations/views/DXHighlightedTextLabelTextView.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFLine.h"
#include "platform/draw/GFParagraphStyle.h"
#include "platform/draw/GFRun.h"
#include "platform/draw/GFTypesetter.h"
#include "platform/frameworks/vxcommoncore/DXAnnotation+DXAttributedText.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(DXHighlightedTextLabel);

namespace {
// Multiplied by the line count to give the length asked of the annotation: 3 lines ask for 135
// characters, and a count of 0 is treated as 1.
constexpr int64_t kCharactersPerLine = 45;
// The first share of a long passage that is typeset; it grows only while the lines reach its end.
constexpr int64_t kFirstTypesetLength = 512;

// The start is an index into Frame::typeset, not a position on the page. The label uses it to
// fetch the text from the last line onward.
struct FrameLine {
    Ref<GFLine> line;
    GFPoint origin;  // on the baseline, y up from the frame's bottom
    int64_t start = 0;
};

struct Frame {
    std::vector<FrameLine> lines;
    Ref<GFAttributedString> typeset;  // the share of the text the lines come from
};

// Lines from the top of a frame of the width and height (text space, y up), as many as fit whole. Only a
// share of the text is typeset: enough for the lines that fit, grown while the lines run to its end.
Frame layoutFrame(const Ref<GFAttributedString>& text, GFFloat width, GFFloat height, GFFloat spacing) {
    // The share grows from 512 to 2048 to 8192 characters. A text of 3000 is typeset whole on the
    // third pass at the latest. A full frame returns from inside the loop, so lines that end at an
    // artificial cut are never kept: they are laid out again with more text.
    for (int64_t budget = kFirstTypesetLength;; budget *= 4) {
        const int64_t length = std::min(text->length(), budget);
        Frame f;
        f.typeset = length == text->length() ? text : text->attributedSubstring({0, length});
        Ref<GFTypesetter> setter = GFTypesetter::makeWithAttributedString(*f.typeset);
        GFFloat baseline = height, previousDescent = 0;
        int64_t start = 0;
        while (start < length) {
            // The width is raised to at least 1, so a zero-width label still gives the typesetter
            // a positive width.
            const int64_t count = setter->suggestLineBreak(start, std::max<GFFloat>(width, 1));
            if (count <= 0) break;
            Ref<GFLine> line = setter->createLine({start, count});
            // The first baseline lies one ascent below the top; later ones also leave room for the
            // previous descent and the spacing. With height 100, ascent 10, descent 4 and spacing
            // 3 the baselines are 90, 73 and 56.
            const GFFloat next = f.lines.empty() ? height - line->ascent()
                                                 : baseline - previousDescent - spacing - line->ascent();
            // The small tolerance keeps a last line that fits exactly from being dropped through
            // floating-point rounding.
            if (next - line->descent() < -1e-6) return f;  // the frame is full
            const GFFloat x = line->isRightToLeft() ? width - line->width() : 0;
            f.lines.push_back({line, {x, next}, start});
            baseline = next;
            previousDescent = line->descent();
            start += count;
        }
        if (length == text->length()) return f;
    }
}

Ref<GFAttributedString> passage(DXAnnotation* annotation, int64_t lines, const UXFont* font, const Ref<UXColor>& color) {
    Ref<GFAttributedString> text =
        annotatedAttributedStringForAnnotation_withPossibleLength(annotation, kCharactersPerLine * std::max<int64_t>(lines, 1));
    if (!text) return nullptr;
    // The edits below must go into a copy, not into the string the annotation call returned.
    // Newlines are collapsed before the attributes are added, because the attribute range uses the
    // final length.
    text = text->copy();
    DXHighlightedTextLabel::collapseNewlinesForMutableAttributedString(text.get());
    OBDictionary attributes;
    attributes.set(std::string(GFParagraphStyleAttributeName), OBValue(DXHighlightedTextLabel::createParagraphStyleForFont(font)));
    attributes.set(std::string(GFFontAttributeName), OBValue(font->gfFont()));
    // Measuring passes no colour, since colour has no effect on size.
    if (color) attributes.set(std::string(GFForegroundColorAttributeName), OBValue(color->gfColor()));
    text->addAttributes(attributes, {0, text->length()});
    return text;
}

bool isAnnotated(const GFRun& run) { return run.attributes().contains(kDXAnnotationStyleAttributeName); }

// The ellipsis in the look of the text's first character, without the annotation's mark.
Ref<GFLine> ellipsisToken(const GFAttributedString& text) {
    OBDictionary attributes = text.length() ? text.attributesAtIndex(0) : OBDictionary();
    // Without this the ellipsis would count as annotated text and annotatedSpan would stretch the
    // highlight over it.
    attributes.erase(kDXAnnotationStyleAttributeName);
    const std::string ellipsis = OBBundle::localizedStringForClass(obClassOf<DXHighlightedTextLabel>(), "Email_Ellipsis");
    return GFLine::makeWithAttributedString(*GFAttributedString::make(ellipsis, attributes));
}

// What the annotation covers of the line, in text space; the null rectangle when nothing.
GFRect annotatedSpan(const GFLine& line, GFFloat bottom, GFFloat height, GFFloat labelWidth) {
    const std::vector<Ref<GFRun>>& runs = line.glyphRuns();
    const GFFloat width = line.width();
    // A line with a single run needs no offsets: it is covered over its whole width or not at all.
    if (runs.size() == 1) {
        if (!isAnnotated(*runs[0])) return GFRectNull;
        return {{runs[0]->isRightToLeft() ? labelWidth - width : 0, bottom}, {width, height}};
    }
    GFRect span = GFRectNull;
    for (const Ref<GFRun>& run : runs) {
        if (!isAnnotated(*run)) continue;
        // A right-to-left run starts at its right edge, so the offset marks that edge in a line
        // set against the label's right side. With label width 300, line width 200, offset 150 and
        // run width 50, x is 300 - (200 - 150 + 50) = 200.
        const GFFloat o = line.offsetForStringIndex(run->stringRange().location);
        const GFFloat x = run->isRightToLeft() ? labelWidth - (width - o + run->width()) : o;
        // Each line gets one rectangle, so annotated runs at 0 to 40 and 90 to 120 give a span
        // from 0 to 120, including what lies between.
        span = GFRectUnion(span, {{x, bottom}, {run->width(), height}});
    }
    return span;
}

// Turns a rectangle from y up to y down or back: in a height of 100, y 68 with height 15 becomes
// 100 - 68 - 15 = 17.
GFRect flipped(GFRect r, GFFloat height) { return {{r.origin.x, height - r.origin.y - r.size.height}, r.size}; }

// The translation must come before the scale, so that y maps to height - y. A second call with the
// same height undoes the first.
void flip(GFContext* c, GFFloat height) {
    c->translateCTM(0, height);
    c->scaleCTM(1, -1);
}
}  // namespace

Ref<DXHighlightedTextLabel> DXHighlightedTextLabel::initWithFrame_generateHighlight_generateHighlightAsynchronously(
    GFRect frame, bool generateHighlight, bool generateHighlightAsynchronously) {
    Ref<DXHighlightedTextLabel> label = adopt(new DXHighlightedTextLabel());
    // The flags are set before initWithFrame, so whatever it sets off already sees them.
    label->_generateHighlight = generateHighlight;
    label->_generateHighlightAsynchronously = generateHighlightAsynchronously;
    label->initWithFrame(frame);
    return label;
}

DXHighlightedTextLabel::~DXHighlightedTextLabel() = default;

void DXHighlightedTextLabel::impl_initWithFrame(GFRect frame) {
    // Goes straight to UXView's implementation; sending the selector to the label itself would
    // come back here. It runs first because the text view below takes its frame from bounds().
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _renderingController = DXHighlightRenderingController::make();
    _renderingController->setCanUseFilters(true);
    // Line breaks depend on the width, so a new size needs a new drawing and not a stretched one.
    setContentMode(UXViewContentModeRedraw);
    setUserInteractionEnabled(false);
    _textView = UXView::makeWithFrame<DXHighlightedTextLabelTextView>(bounds());
    _textView->setOpaque(false);
    _textView->setBackgroundColor(UXColor::clearColor());
    _textView->setDelegate(this);
    addSubview(_textView.get());
}

void DXHighlightedTextLabel::impl_layoutSubviews() { _textView->setFrame(bounds()); }

void DXHighlightedTextLabel::impl_setFrame(GFRect frame) {
    // The resize is not animated even when the caller is inside an animation. The earlier setting
    // is put back, not simply true, so a caller that had switched animations off keeps them off.
    const bool animations = UXView::areAnimationsEnabled();
    UXView::setAnimationsEnabled(false);
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("setFrame:"), frame);
    UXView::setAnimationsEnabled(animations);
}

GFSize DXHighlightedTextLabel::impl_sizeThatFits(GFSize size) {
    // Only the width limits the result; the height offered is ignored.
    return sizeForAnnotation_font_width_numberOfLines(_annotation.get(), font().get(), size.width, _numberOfLines);
}

Ref<UXFont> DXHighlightedTextLabel::font() const { return _font ? _font : UXFont::systemFontOfSize(14); }

void DXHighlightedTextLabel::setFont(Ref<UXFont> font) { _font = std::move(font); }

Ref<UXColor> DXHighlightedTextLabel::textColor() const {
    return _theme && _theme->contentTextColor() ? _theme->contentTextColor() : UXColor::blackColor();
}

void DXHighlightedTextLabel::setTheme(VXTheme* theme) {
    // Themes are compared by identity, so setting the same object again does nothing. A null theme
    // clears the backgrounds but leaves the controller's blend mode and page theme as last set.
    if (theme == _theme.get()) return;
    _theme = Ref<VXTheme>(theme);
    Ref<UXColor> background = theme ? theme->contentBackgroundColor() : nullptr;
    if (theme) {
        _renderingController->setAnnotationBlendMode(theme->annotationBlendMode());
        _renderingController->setPageTheme(theme->annotationPageTheme());
    }
    setBackgroundColor(background);
    // The highlight is blended with what is already in the drawing, so the text view gets a solid
    // background when highlights are generated and stays clear otherwise.
    _textView->setBackgroundColor(theme && _generateHighlight && background ? background : UXColor::clearColor());
}

void DXHighlightedTextLabel::removeCurrentHighlight() {
    if (_annotation) _renderingController->removeHighlightForData(_annotation->annotationUuid());
}

void DXHighlightedTextLabel::setAnnotation(DXAnnotation* annotation) {
    if (annotation == _annotation.get()) return;
    // This must run before the annotation is replaced, because the highlight is found by the uuid
    // of the annotation still stored.
    removeCurrentHighlight();
    _annotation = Ref<DXAnnotation>(annotation);
    _textView->setNeedsDisplay();
    setNeedsDisplay();
}

void DXHighlightedTextLabel::clearHighlights() { removeCurrentHighlight(); }

GFFloat DXHighlightedTextLabel::adjustedLeadingForFont(const UXFont* font) {
    const GFFont& f = *font->gfFont();
    // Ensures a gap of at least a fifth of the glyph height: ascent 13, descent 3 and leading 0
    // give 3.2.
    return std::max(f.leading(), 0.2 * (f.ascent() + f.descent()));
}

Ref<GFParagraphStyle> DXHighlightedTextLabel::createParagraphStyleForFont(const UXFont* font) {
    const GFFloat leading = adjustedLeadingForFont(font);
    Ref<GFParagraphStyle> style = GFParagraphStyle::make();
    // Equal minimum and maximum pin the line spacing to one value.
    style->setMinimumLineSpacing(leading);
    style->setMaximumLineSpacing(leading);
    style->setMaximumLineHeight(font->gfFont()->ascent() + font->gfFont()->descent() + leading);
    return style;
}

// Turns each run of line breaks into one "\n", in place. In "a\r\n\r\nb" the scan finds the run
// from index 1 to 4 and replaces it, giving "a\nb". A single "\n" is left untouched, while a lone
// "\r" is replaced. A null string is ignored.
void DXHighlightedTextLabel::collapseNewlinesForMutableAttributedString(GFAttributedString* string) {
    if (!string) return;
    const std::u16string& text = string->utf16();
    auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    // From the end, so the ranges still to visit keep their places.
    for (int64_t i = int64_t(text.size()); i > 0;) {
        if (!isBreak(text[size_t(i - 1)])) {
            --i;
            continue;
        }
        int64_t start = i - 1;
        while (start > 0 && isBreak(text[size_t(start - 1)])) --start;
        if (i - start > 1 || text[size_t(start)] != u'\n') string->replaceCharacters({start, i - start}, "\n");
        i = start;
    }
}

void DXHighlightedTextLabel::drawLabelInRect(GFRect rect) {
    GFContext* c = UXGraphicsGetCurrentContext();
    if (!c) return;
    // Holds a reference so that the label outlives the whole draw.
    Ref<DXHighlightedTextLabel> keep(this);
    const GFFloat height = rect.size.height;
    c->saveGState();
    c->setTextMatrix(GFAffineTransformIdentity);
    flip(c, height);
    // Comes before the text check, so a label with nothing to draw also loses its old highlight.
    // The controller also needs the key freed before the highlight is added again below.
    removeCurrentHighlight();
    Ref<UXFont> labelFont = UXFont::fontWithName_size(font()->fontName(), font()->pointSize());
    if (!labelFont) labelFont = font();
    Ref<GFAttributedString> text = _annotation ? passage(_annotation.get(), _numberOfLines, labelFont.get(), textColor()) : nullptr;
    if (!text) {
        c->restoreGState();
        return;
    }
    Frame frame = layoutFrame(text, rect.size.width, height, adjustedLeadingForFont(labelFont.get()));
    if (!frame.lines.empty()) {
        FrameLine& last = frame.lines.back();
        // The rest of the typeset text, from the last line's start, becomes one unbroken line that
        // is then cut to the width. It must come from frame.typeset, the string that the start
        // index refers to. If no cut line results, the wrapped line stays.
        Ref<GFAttributedString> rest = frame.typeset->attributedSubstring({last.start, frame.typeset->length() - last.start});
        Ref<GFLine> token = ellipsisToken(*frame.typeset);
        if (Ref<GFLine> cut = GFLine::makeWithAttributedString(*rest)->truncatedLine(rect.size.width, GFLineTruncationType::End, token.get()))
            last.line = cut;
    }
    const GFFloat labelWidth = std::ceil(bounds().size.width);
    std::vector<Ref<DXHighlightLine>> highlightLines;
    for (const FrameLine& fl : frame.lines) {
        c->setTextPosition(fl.origin.x, fl.origin.y);
        // Rounding the bottom down and the height up gives whole points: baseline 73, descent 4.2
        // and ascent 10.1 give bottom 68 and height 15.
        const GFFloat bottom = std::floor(fl.origin.y - fl.line->descent());
        const GFFloat lineHeight = std::ceil(fl.line->ascent() + fl.line->descent());
        const GFRect span = annotatedSpan(*fl.line, bottom, lineHeight, labelWidth);
        fl.line->draw(*c);
        if (!_generateHighlight || GFRectIsNull(span)) continue;
        Ref<DXHighlightLine> line = DXHighlightLine::make();
        line->setFullLineRect(GFRectIntegral(flipped({{0, bottom}, {labelWidth, lineHeight}}, height)));
        GFRect current = flipped(span, height);
        // With y down, the top rises by 3 and the bottom by 1: y 17 with height 15 becomes y 14
        // with height 17, ending at 31. The underline position is read before the rectangle is
        // rounded.
        current = {{current.origin.x, current.origin.y - 3}, {current.size.width, current.size.height + 2}};
        line->setUnderlinePosition(GFRectGetMaxY(current));
        line->setCurrentLineRect(GFRectIntegral(current));
        line->setLightenBlend(_theme && _theme->shouldInvertContent());
        highlightLines.push_back(line);
    }
    if (!highlightLines.empty()) {
        Ref<DXHighlight> highlight = DXHighlight::make(_annotation, std::move(highlightLines));
        _renderingController->addHighlight_forData(highlight.get(), _annotation->annotationUuid());
        // Runs after the text is drawn, so the highlights blend over the glyphs.
        for (const Ref<DXHighlightContainerLayer>& layer : _renderingController->highlightLayers()) {
            const GFRect at = obUnbox<GFRect>(layer->valueForUndefinedKey(std::string(kDXHighlightLayerCurrentRectKey)));
            c->saveGState();
            // Returns to y down, the space of the stored rectangle, and then moves to its origin,
            // because the layer's path is in its own space. Saving and restoring per layer keeps
            // these steps from adding up.
            flip(c, height);
            c->translateCTM(at.origin.x, at.origin.y);
            layer->renderInContext(c);
            c->restoreGState();
        }
    }
    c->restoreGState();
}

GFSize DXHighlightedTextLabel::sizeForAnnotation_font_width_numberOfLines(DXAnnotation* annotation, const UXFont* font,
                                                                         GFFloat width, int64_t numberOfLines) {
    // Holds the default font for the whole call, since the code below uses a plain pointer. It is
    // the same default as font(), so both agree when no font is set.
    Ref<UXFont> fallback = font ? nullptr : UXFont::systemFontOfSize(14);
    if (!font) font = fallback.get();
    Ref<GFAttributedString> text = annotation ? passage(annotation, numberOfLines, font, nullptr) : nullptr;
    if (!text) return {0, 0};
    const GFFont& f = *font->gfFont();
    const GFFloat leading = adjustedLeadingForFont(font);
    // The height available for the lines: ascent 13, descent 3 and leading 3.2 give 3 * (4 + 16) =
    // 60 for three lines.
    const GFFloat height = GFFloat(numberOfLines) * (std::ceil(leading) + std::ceil(f.ascent() + f.descent()));
    Frame frame = layoutFrame(text, width, height, leading);
    GFFloat widest = 0, lowest = height;
    for (size_t i = 0; i < frame.lines.size() && int64_t(i) < numberOfLines; ++i) {
        const FrameLine& fl = frame.lines[i];
        // A right-to-left line starts at width minus its own width, so it makes the result as wide
        // as the width given.
        widest = std::max(widest, fl.line->width() + fl.origin.x);
        lowest = std::min(lowest, fl.origin.y - fl.line->descent());
    }
    // Trims the room not used. If two such lines fill a height of 60, the lowest point is 24.8,
    // and 60 - floor(24.3) + 5 gives 41.
    return {std::ceil(widest), height - std::floor(lowest - 0.5) + 5};
}

void DXHighlightedTextLabel::obRegister(OBRegistry& r) {
    using C = DXHighlightedTextLabel;
    // The impl_ methods are reached through these selector strings, so a string must change
    // together with the code that sends it. The superclass named here is the one obSendSuper goes
    // to above.
    r.def<C, UXView>("DXHighlightedTextLabel")
        .adopts("DXHighlightedTextLabelTextViewDelegate")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("setFrame:", &C::impl_setFrame)
        .dispatched("sizeThatFits:", &C::impl_sizeThatFits)
        .exposed("drawLabelInRect:", &C::drawLabelInRect)
        .property("annotation", &C::annotation, &C::setAnnotation)
        .property("numberOfLines", &C::numberOfLines, &C::setNumberOfLines)
        .property("fullLineWidth", &C::fullLineWidth, &C::setFullLineWidth);
}
