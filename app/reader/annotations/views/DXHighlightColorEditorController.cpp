/*
 * Runs the small bar that recolours, deletes, annotates or shares a highlight. Colours and images
 * come from process-wide tables indexed by page theme and by a tag from 1 to 6, the same tag that
 * each swatch carries. viewDidLoad asks the delegate which buttons to offer, chooses the compact
 * or wide form and builds the bar; p_updateAppearance then matches it to the current tag and
 * position. Button taps arrive by selector name and are passed to the delegate, and releaseOutlets
 * drops the controls again.
 */
#include "app/reader/annotations/views/DXHighlightColorEditorController.h"

#include "app/mediacore/views/VXCalloutBar.h"
#include "app/mediacore/views/VXCalloutButton.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXImageView.h"
#include "app/reader/annotations/views/DXFingerPotView.h"
#include "app/reader/annotations/views/DXHighlightColorEditorControllerDelegate.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeBlue.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeGreen.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemePink.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemePurple.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeUnderline.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeYellow.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"

#include <array>
#include <cmath>
#include <mutex>

OB_REGISTERS(DXHighlightColorEditorController);

namespace {
constexpr int kTags = 6;
constexpr int kPageThemes = 5;  // 0 to 4
constexpr GFSize kButtonSize{40, 38};
constexpr GFFloat kSwatchSide = 38;
// Swatches are 38 wide, so a pitch of 42 leaves a gap of 4 between neighbours.
constexpr GFFloat kSwatchPitch = 42;

// One row per tag, found at index tag - 1. The middle and back fields are tags themselves, not
// indexes: for Yellow, 2 and 3 put Green and Blue behind it in the palette picture.
struct TagInfo {
    const char* name;
    Ref<DXAnnotationTheme> (*make)(int64_t);
    int64_t middle, back;  // the palette's other two colours
};
const TagInfo kTagInfo[kTags] = {
    {"Yellow", &DXAnnotationTheme::yellowTheme, 2, 3}, {"Green", &DXAnnotationTheme::greenTheme, 3, 5},
    {"Blue", &DXAnnotationTheme::blueTheme, 4, 5},     {"Pink", &DXAnnotationTheme::pinkTheme, 5, 2},
    {"Purple", &DXAnnotationTheme::purpleTheme, 1, 2}, {"Underline", &DXAnnotationTheme::underlineTheme, 2, 3},
};

// Tag 0 is rejected, since it stands for "no known theme" in p_buttonTagForTheme.
bool validTag(int64_t tag) { return tag >= 1 && tag <= kTags; }
bool validPage(int64_t page) { return page >= 0 && page < kPageThemes; }

// Draws into a transparent bitmap at the main screen's scale. The begin and end calls must stay
// paired around the drawing, and the image has to be taken before the context ends.
Ref<UXImage> drawImage(GFSize size, const std::function<void(GFContext*)>& draw) {
    UXGraphicsBeginImageContextWithOptions(size, false, UXScreen::mainScreen()->scale());
    if (GFContext* c = UXGraphicsGetCurrentContext()) draw(c);
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

void drawCircle(GFContext* c, GFRect frame, const UXColor* color) {
    // Uses the shorter side, so the result is a circle even in an oblong frame, placed at the
    // frame's origin and not centred in it.
    const GFFloat side = std::min(frame.size.width, frame.size.height);
    const GFRect oval{frame.origin, {side, side}};
    c->saveGState();
    c->setFillColor(color->gfColor());
    c->setStrokeColor(color->gfColor());
    c->fillEllipseInRect(oval);
    c->strokeEllipseInRect(oval);
    c->restoreGState();
}

// The right-hand crescent of the oval, a gap of `margin` away from a circle `shift` to its left.
void drawCrescent(GFContext* c, GFRect oval, const UXColor* color, GFFloat shift, GFFloat margin) {
    c->saveGState();
    // For an oval at x 11.5, y 5, 27 wide and high, with shift 5 and margin 1.5, this covers x 5
    // to 35 and y 3.5 to 33.5. The right limit is then max(35, 38.5) = 38.5.
    const GFRect moved = GFRectInset(GFRectOffset(oval, -shift, 0), -margin, -margin);
    const GFFloat right = std::max(GFRectGetMaxX(moved), GFRectGetMaxX(oval));
    const GFPoint centre{GFRectGetMidX(oval) - shift, GFRectGetMidY(oval)};
    const GFFloat radius = oval.size.height / 2 + margin;
    Ref<GFPath> region = GFPath::make();
    // The region lies between an arc bulging to the right and the straight right limit. With the
    // numbers above the arc has centre (20, 18.5) and radius 15, so it reaches x = 35 and leaves a
    // crescent 3.5 wide at its middle.
    region->moveToPoint({centre.x, GFRectGetMinY(moved)});
    region->addArc(centre, radius, -M_PI / 2, M_PI / 2, false);
    region->addLineToPoint({centre.x, GFRectGetMaxY(moved)});
    region->addLineToPoint({right, GFRectGetMaxY(moved)});
    region->addLineToPoint({right, GFRectGetMinY(moved)});
    region->closeSubpath();
    c->addPath(*region);
    // The clip must be set before the circle is drawn; the restore below lifts it again, so the
    // next shape is not cut by it.
    c->clip();
    drawCircle(c, oval, color);
    c->restoreGState();
}

Ref<UXImage> underlineGlyph(int64_t page) {
    return UXImage::imageNamed(page == 3 ? "fl_text_pop_icon_highlight_underline_night" : "fl_text_pop_icon_highlight_underline");
}

Ref<UXImage> monochromatic(const UXImage* source, const UXColor* color) {
    if (!source || !source->gfImage() || !color) return nullptr;
    const GFSize size = source->size();
    return drawImage(size, [&](GFContext* c) {
        // Turns the y axis over before the mask is applied: 0 lands on the bottom edge and
        // size.height on the top. The fill then colours only what the mask lets through, so the
        // source gives the shape and its own colours are lost.
        c->translateCTM(0, size.height);
        c->scaleCTM(1, -1);
        c->clipToMask({{0, 0}, size}, *source->gfImage());
        c->setFillColor(color->gfColor());
        c->fillRect({{0, 0}, size});
    });
}

// One process-wide table per kind, filled for every page theme and tag on first use.
template <class T>
using Table = std::array<std::array<Ref<T>, kTags + 1>, kPageThemes>;

const Table<UXColor>& colorTable() {
    static Table<UXColor> table;
    static std::once_flag once;
    // Threads that arrive during the first fill wait for it, and later calls just read the table.
    std::call_once(once, [] {
        for (int page = 0; page < kPageThemes; ++page)
            for (int tag = 1; tag <= kTags; ++tag)
                table[page][tag] = tag == 6 ? DXAnnotationTheme::underlineTheme(page)->noteFillColor()
                                            : kTagInfo[tag - 1].make(page)->highlightColor();
    });
    return table;
}

Ref<UXImage> swatchImage(const UXColor* color, const UXImage* foreground) {
    return drawImage({kSwatchSide, kSwatchSide}, [&](GFContext* c) {
        // A circle of 26 at offset 6 leaves 6 on every side of the 38 point square (6 + 26 + 6).
        drawCircle(c, {{6, 6}, {26, 26}}, color);
        if (foreground) foreground->drawAtPoint({6, 6});
    });
}

Ref<UXImage> paletteImage(const UXColor* front, const UXColor* middle, const UXColor* back, const UXImage* foreground) {
    return drawImage(kButtonSize, [&](GFContext* c) {
        const GFFloat margin = UXScreen::mainScreen()->scale() > 1 ? 1.5 : 2;
        // Drawn from back to front, each circle 5 further left than the last: 11.5, 6.5, 1.5. The
        // shift passed to drawCrescent has to equal that step, or the gap would no longer follow
        // the edge of the circle in front. The row spans 1.5 to 38.5 in a 40 wide picture.
        drawCrescent(c, {{11.5, 5}, {27, 27}}, back, 5, margin);
        drawCrescent(c, {{6.5, 5}, {27, 27}}, middle, 5, margin);
        drawCircle(c, {{1.5, 5}, {27, 27}}, front);
        if (foreground) foreground->drawInRect({{1.5, 5}, {27, 27}});
    });
}

// Which: 0 swatches, 1 palettes, 2 note glyphs.
const Table<UXImage>& imageTable(int which) {
    static std::array<Table<UXImage>, 3> tables;
    static std::array<std::once_flag, 3> once;
    // Each kind has its own flag, so asking for swatches does not draw the palettes or notes.
    // colorTable() uses yet another flag, which is why it can be called from inside this fill.
    std::call_once(once[size_t(which)], [which] {
        const Table<UXColor>& colors = colorTable();
        for (int page = 0; page < kPageThemes; ++page) {
            Ref<UXImage> glyph = underlineGlyph(page);
            Ref<UXImage> note = UXImage::imageNamed("fl_text_pop_icon_note");
            for (int tag = 1; tag <= kTags; ++tag) {
                const UXColor* color = colors[page][tag].get();
                // A reference into the table, so the assignments below store the finished picture.
                // The table keeps it for the life of the process, drawn at the screen scale of
                // that first use.
                Ref<UXImage>& slot = tables[size_t(which)][page][tag];
                if (which == 0) slot = swatchImage(color, tag == 6 ? glyph.get() : nullptr);
                else if (which == 1)
                    slot = paletteImage(color, colors[page][kTagInfo[tag - 1].middle].get(),
                                        colors[page][kTagInfo[tag - 1].back].get(), tag == 6 ? glyph.get() : nullptr);
                else slot = monochromatic(note.get(), color);
            }
        }
    });
    return tables[size_t(which)];
}

Ref<UXImage> lookUp(int which, int64_t tag, int64_t page) {
    // The range check has to come before the indexing, because the casts to size_t would turn a
    // negative value into a huge index. Bad input quietly gives null here, without an assertion.
    if (!validTag(tag) || !validPage(page)) return nullptr;
    return imageTable(which)[size_t(page)][size_t(tag)];
}

Ref<VXCalloutButton> calloutButton(std::string_view image) {
    Ref<VXCalloutButton> b = VXCalloutButton::make({{0, 0}, kButtonSize});
    // An empty name leaves the button without a picture, for a caller that sets one itself.
    if (Ref<UXImage> i = image.empty() ? nullptr : UXImage::imageNamed(image)) b->setImage_forState(i, UXControlStateNormal);
    return b;
}

DXHighlightColorEditorControllerDelegate* colorDelegate(const OBWeakDelegate<DXAnnotationEditorDelegate>::Held& held) {
    // Casts from the held object across to the colour delegate interface. The result is null when
    // there is no delegate or when it implements only the base editor interface, so callers test
    // it before use.
    return held ? dynamic_cast<DXHighlightColorEditorControllerDelegate*>(held.object.get()) : nullptr;
}
}  // namespace

DXHighlightColorEditorController::DXHighlightColorEditorController() = default;
DXHighlightColorEditorController::~DXHighlightColorEditorController() = default;

// --- Tags, themes and images -------------------------------------------------------------------------------

std::string DXHighlightColorEditorController::stringForStyle(int64_t tag) {
    // An unknown tag is reported and answered with an empty string. The names double as keys for
    // the localized swatch labels, so changing one also changes which label is looked up.
    if (!validTag(tag)) {
        VX_ASSERT_FAILURE("+[DXHighlightColorEditorController stringForStyle:]", "Unexpected tag style");
        return {};
    }
    return kTagInfo[tag - 1].name;
}

// The inverse of p_themeForStyle_pageTheme, going by the theme's class. A null theme or one of
// another class falls through each cast and gives 0, which p_updateAppearance treats as "keep the
// present glyph".
int64_t DXHighlightColorEditorController::p_buttonTagForTheme(const DXAnnotationTheme* t) {
    if (dynamic_cast<const DXAnnotationThemeBlue*>(t)) return 3;
    if (dynamic_cast<const DXAnnotationThemeGreen*>(t)) return 2;
    if (dynamic_cast<const DXAnnotationThemeYellow*>(t)) return 1;
    if (dynamic_cast<const DXAnnotationThemePink*>(t)) return 4;
    if (dynamic_cast<const DXAnnotationThemePurple*>(t)) return 5;
    if (dynamic_cast<const DXAnnotationThemeUnderline*>(t)) return 6;
    return 0;
}

Ref<DXAnnotationTheme> DXHighlightColorEditorController::p_themeForStyle_pageTheme(int64_t tag, int64_t pageTheme) {
    if (!validTag(tag)) {
        VX_ASSERT_FAILURE("+[DXHighlightColorEditorController p_themeForStyle:pageTheme:]", "Unexpected tag style");
        return nullptr;
    }
    // Only the tag is checked; the page theme goes to the factory as it is. Tag 4 with page 2, for
    // instance, calls pinkTheme(2).
    return kTagInfo[tag - 1].make(pageTheme);
}

Ref<UXColor> DXHighlightColorEditorController::p_colorForTag_pageTheme(int64_t tag, int64_t page) {
    return validTag(tag) && validPage(page) ? colorTable()[size_t(page)][size_t(tag)] : nullptr;
}
Ref<UXImage> DXHighlightColorEditorController::p_colorControlImageForTag_pageTheme(int64_t tag, int64_t page) {
    return lookUp(0, tag, page);
}
Ref<UXImage> DXHighlightColorEditorController::p_paletteImageForTag_pageTheme(int64_t tag, int64_t page) {
    return lookUp(1, tag, page);
}
Ref<UXImage> DXHighlightColorEditorController::p_noteGlyphForTag_pageTheme(int64_t tag, int64_t page) {
    return lookUp(2, tag, page);
}

// --- Building the bar --------------------------------------------------------------------------------------

void DXHighlightColorEditorController::impl_loadView() { setView(UXView::make({{0, 0}, {435, 55}}).get()); }

bool DXHighlightColorEditorController::p_shouldShowShareButton() {
    static const OBSel share = obSel("editorController:shareAnnotation:");
    static const OBSel enabled = obSel("editorController:isSharingEnabledForAnnotation:");
    // Both methods are optional in the protocol, so both must be present before the delegate is
    // asked. Without the share method the button would have nothing to call.
    if (!weakDelegate().respondsToSelector(share) || !weakDelegate().respondsToSelector(enabled)) return false;
    DXHighlightColorEditorControllerDelegate* d = colorDelegate(weakDelegate().lock());
    return d && d->editorController_isSharingEnabledForAnnotation(this, annotation());
}

bool DXHighlightColorEditorController::p_shouldShowCompactMenu() {
    // A delegate that allows sharing gets the compact form even at regular width. viewDidLoad asks
    // about sharing again when it adds the button, so the delegate's answer should not change
    // between the two calls.
    return traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact || p_shouldShowShareButton();
}

UXControl* DXHighlightColorEditorController::colorControls() {
    // Built once and then reused, which keeps _swatches free of duplicates. _compact must be
    // settled before the first call, because it fixes the starting offset for good.
    if (_colorControls) return _colorControls.get();
    const GFFloat start = _compact ? 0 : 2;
    // A control only so that the bar can hold it among its controls; the swatches take the touches.
    _colorControls = UXControl::make({{0, 0}, {start + kTags * kSwatchPitch - 5, kSwatchSide}});
    for (int tag = 1; tag <= kTags; ++tag) {
        // Tag 3 sits at 2 × 42 = 84 in the compact form and at 86 in the wide one.
        Ref<DXFingerPotView> swatch = DXFingerPotView::make({{start + kSwatchPitch * (tag - 1), 0}, {kSwatchSide, kSwatchSide}});
        swatch->setMenuImage(p_colorControlImageForTag_pageTheme(tag, _pageTheme));
        // useColorOf reads this tag back from the sender to find the theme, and p_updateAppearance
        // compares it with the current tag.
        swatch->setTag(tag);
        // The screen reader speaks each swatch by its colour's name (its runtime answers the setter where linked).
        static const OBSel setLabel = OB_SEL("setAccessibilityLabel:");
        if (obRespondsToSelector(swatch.get(), setLabel))
            obSend<void>(swatch.get(), setLabel,
                         OBBundle::localizedStringForClass(obClassOf<DXHighlightColorEditorController>(), stringForStyle(tag)));
        swatch->addTarget_action_forControlEvents(this, OB_SEL("useColorOf:"), UXControlEventTouchUpInside);
        _colorControls->addSubview(swatch.get());
        _swatches.push_back(swatch);
    }
    return _colorControls.get();
}

void DXHighlightColorEditorController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<DXAnnotationPopoverViewController>(), OB_SEL("viewDidLoad"));
    _calloutBar = UXView::makeWithFrame<VXCalloutBar>(view()->bounds());
    _calloutBar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    static const OBSel arrowAsk = obSel("editorController:isRightArrowEnabledForAnnotation:");
    // The arrow is shown unless a delegate that answers the optional question says no.
    bool arrow = true;
    if (weakDelegate().respondsToSelector(arrowAsk))
        if (auto* d = colorDelegate(weakDelegate().lock())) arrow = d->editorController_isRightArrowEnabledForAnnotation(this, annotation());
    // Must come before colorControls() and the choice below, as both depend on it.
    _compact = p_shouldShowCompactMenu();
    std::vector<Ref<UXControl>> controls;
    if (_compact) {
        _paletteButton = DXFingerPotView::make({{0, 0}, kButtonSize});
        // The palette shows the current tag's colour in front; a tag outside 1 to 6 gives no
        // picture.
        _paletteButton->setMenuImage(p_paletteImageForTag_pageTheme(currentTag(), _pageTheme));
        _paletteButton->addTarget_action_forControlEvents(this, OB_SEL("showColorControlsMenu:"), UXControlEventTouchUpInside);
        controls.emplace_back(_paletteButton);
    } else {
        controls.emplace_back(colorControls());
    }
    _deleteButton = DXFingerPotView::make({{0, 0}, kButtonSize});
    _deleteButton->setMenuImage(UXImage::imageNamed("fl_text_pop_icon_trash"));
    _deleteButton->addTarget_action_forControlEvents(this, OB_SEL("handleDeleteButtonTap:"), UXControlEventTouchUpInside);
    controls.emplace_back(_deleteButton);
    _addNoteButton = calloutButton({});
    // Tag 1 is a starting glyph. The p_updateAppearance call at the end replaces it when the
    // current tag is not 0.
    _addNoteButton->setImage_forState(p_noteGlyphForTag_pageTheme(1, _pageTheme), UXControlStateNormal);
    _addNoteButton->addTarget_action_forControlEvents(this, OB_SEL("handleAddNoteButton:"), UXControlEventTouchUpInside);
    controls.emplace_back(_addNoteButton);
    if (p_shouldShowShareButton()) {
        _shareButton = calloutButton("fl_text_pop_icon_actions");
        _shareButton->addTarget_action_forControlEvents(this, OB_SEL("handleShareButton:"), UXControlEventTouchUpInside);
        controls.emplace_back(_shareButton);
    }
    if (arrow) {
        _rightArrowButton = calloutButton("fl_text_pop_icon_more");
        _rightArrowButton->addTarget_action_forControlEvents(this, OB_SEL("handleRightArrowButton:"), UXControlEventTouchUpInside);
        controls.emplace_back(_rightArrowButton);
    }
    GFSize size = VXCalloutBar::sizeThatFitsControls(controls);
    // The bar need not grow when the colour row takes the place of the compact menu.
    if (_compact) size.width = std::max(size.width, VXCalloutBar::sizeThatFitsControls({Ref<UXControl>(colorControls())}).width);
    _calloutBar->setControls(controls);
    _calloutBar->setFrame({{0, 0}, size});
    // The view takes the bar's size but keeps its own origin; the bar itself sits at the view's
    // zero point.
    view()->setFrame({view()->frame().origin, size});
    view()->addSubview(_calloutBar.get());
    // Comes last, when the swatches and note button exist to be updated.
    p_updateAppearance();
}

// Sends by selector name, so the call goes through the runtime's dispatch to the registered
// implementation instead of straight to it.
void DXHighlightColorEditorController::p_updateAppearance() { obSend<void>(this, OB_SEL("p_updateAppearance")); }

void DXHighlightColorEditorController::impl_p_updateAppearance() {
    // A position can be set before the view exists. Returning here loses nothing, because
    // viewDidLoad calls this again once the controls are built.
    if (!isViewLoaded()) return;
    const int64_t tag = currentTag();
    // With tag 0 no swatch matches, so all are deselected. In the compact form the list already
    // holds the hidden row's swatches.
    for (const Ref<DXFingerPotView>& s : _swatches) s->setSelected(s->tag() == tag);
    if (_addNoteButton && tag != 0) _addNoteButton->setImage_forState(p_noteGlyphForTag_pageTheme(tag, _pageTheme), UXControlStateNormal);
    if (_calloutBar) _calloutBar->setUp(position() == 1);
}

// --- Showing -----------------------------------------------------------------------------------------------

void DXHighlightColorEditorController::impl_setPosition(int32_t position) {
    // The base class stores the position first, since the update below reads it back through
    // position().
    obSendSuper<void>(this, obClassOf<DXAnnotationPopoverViewController>(), OB_SEL("setPosition:"), position);
    p_updateAppearance();
}

void DXHighlightColorEditorController::impl_presentFromRect(GFRect rect, UXView* view) {
    obSendSuper<void>(this, obClassOf<DXAnnotationPopoverViewController>(), OB_SEL("presentFromRect:view:"), rect, view);
    // Done after the base class has presented, so the conversion uses the bar's place at that
    // point. The arrow then points at the middle of the rectangle, measured in the bar's own
    // coordinates.
    if (_calloutBar && view) _calloutBar->setArrowX(GFRectGetMidX(_calloutBar->convertRect_fromView(rect, view)));
}

void DXHighlightColorEditorController::impl_willShow() {
    obSendSuper<void>(this, obClassOf<DXAnnotationPopoverViewController>(), OB_SEL("willShow"));
    // Blur is off from here until didShow turns it on again, so the two overrides have to stay a
    // pair.
    if (_calloutBar) _calloutBar->setBlurDisabled(true);
}

void DXHighlightColorEditorController::impl_didShow() {
    obSendSuper<void>(this, obClassOf<DXAnnotationPopoverViewController>(), OB_SEL("didShow"));
    if (_calloutBar) _calloutBar->setBlurDisabled(false);
}

void DXHighlightColorEditorController::impl_setDelegate(OBObject* delegate) {
    // An open delete confirmation is closed before the delegate changes. Its Delete handler asks
    // whichever delegate is set when it runs, so a leftover alert could send the deletion to the
    // new one.
    if (_alertController) {
        _alertController->dismissViewControllerAnimated_completion(true);
        _alertController = nullptr;
    }
    obSendSuper<void>(this, obClassOf<DXAnnotationPopoverViewController>(), OB_SEL("setDelegate:"), delegate);
}

void DXHighlightColorEditorController::impl_releaseOutlets() {
    obSendSuper<void>(this, obClassOf<DXAnnotationPopoverViewController>(), OB_SEL("releaseOutlets"));
    _calloutBar = nullptr;
    _colorControls = nullptr;
    // Cleared together with the row, so that the next colorControls() call starts a fresh list.
    _swatches.clear();
    // The targets are removed while the pointers are still set, so a button held elsewhere no
    // longer calls this controller. Buttons that were never built are null and skipped.
    for (UXControl* c : {static_cast<UXControl*>(_addNoteButton.get()), static_cast<UXControl*>(_deleteButton.get()),
                         static_cast<UXControl*>(_rightArrowButton.get()), static_cast<UXControl*>(_shareButton.get())})
        if (c) c->removeTarget_action_forControlEvents(this, {}, UXControlEventAllEvents);
    _addNoteButton = nullptr;
    _deleteButton = nullptr;
    _rightArrowButton = nullptr;
    _shareButton = nullptr;
    _paletteButton = nullptr;
    _alertController = nullptr;
}

// --- Actions -----------------------------------------------------------------------------------------------

void DXHighlightColorEditorController::useColorOf(UXControl* sender) {
    if (!sender) return;
    // The delegate may drop its last reference to this controller during the call; this one keeps
    // it alive to the end of the method. The other tap handlers do the same.
    Ref<DXHighlightColorEditorController> keep(this);
    // Keeps the page theme of the present annotation theme, so only the colour changes; _pageTheme
    // serves when there is no theme yet.
    const int64_t page = annotationTheme() ? annotationTheme()->pageTheme() : _pageTheme;
    Ref<DXAnnotationTheme> theme = p_themeForStyle_pageTheme(sender->tag(), page);
    if (!theme) return;
    // Set before the delegate is told, so a delegate that reads the theme back from the controller
    // sees the new one.
    setAnnotationTheme(theme.get());
    if (auto* d = colorDelegate(weakDelegate().lock())) d->editorController_setTheme_forAnnotation(this, theme.get(), annotation());
    p_updateAppearance();
}

void DXHighlightColorEditorController::showColorControlsMenu(UXControl* sender) {
    obSend<void>(this, OB_SEL("showColorControlsMenu:"), sender);
}

void DXHighlightColorEditorController::impl_showColorControlsMenu(UXControl*) {
    if (!_calloutBar) return;
    // The frame is put back after the controls are swapped, so the bar keeps the width that
    // viewDidLoad made large enough for this row.
    const GFRect frame = _calloutBar->frame();
    _calloutBar->setControls({Ref<UXControl>(colorControls())});
    _calloutBar->setFrame(frame);
    // Marks the current colour, as the row may not have been visible before.
    p_updateAppearance();
}

void DXHighlightColorEditorController::p_removeAnnotation(DXAnnotation* annotation) {
    static const OBSel sel = obSel("p_removeAnnotation:");
    obSend<void>(this, sel, annotation);
}

// The shared end of both deletion paths, direct or confirmed. Without a colour delegate nothing is
// removed.
void DXHighlightColorEditorController::impl_p_removeAnnotation(DXAnnotation* a) {
    if (auto* d = colorDelegate(weakDelegate().lock())) d->editorController_deleteAnnotation(this, a);
}

void DXHighlightColorEditorController::p_postDeleteConfirmation() {
    auto localized = [](std::string_view key) {
        return OBBundle::localizedStringForClass(obClassOf<DXHighlightColorEditorController>(), key);
    };
    _alertController = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("Delete_Highlight_Title"), localized("Delete_Highlight_Message"),
        UXAlertControllerStyleAlert);
    // The controller holds the alert and the alert holds the handler, so a strong reference in the
    // handler would close a cycle and keep all three alive.
    Weak<DXHighlightColorEditorController> weak(this);
    _alertController->addAction(UXAlertAction::actionWithTitle_style_handler(localized("Cancel"),
                                                                             UXAlertActionStyleCancel)
                                    .get());
    _alertController->addAction(UXAlertAction::actionWithTitle_style_handler(
                                    localized("Delete"), UXAlertActionStyleDestructive,
                                    [weak](UXAlertAction*) {
                                        // The annotation is read when Delete is tapped, not when
                                        // the alert was made. Cancel has no handler, so it leaves
                                        // the annotation alone.
                                        if (auto self = weak.lock()) self->p_removeAnnotation(self->annotation());
                                    })
                                    .get());
    presentViewController_animated_completion(_alertController.get(), true);
}

void DXHighlightColorEditorController::handleDeleteButtonTap(UXControl*) {
    Ref<DXHighlightColorEditorController> keep(this);
    // Only an annotation with note text asks first; a bare highlight is removed at once. The bar
    // is told to hide in either case, without waiting for the answer.
    if (annotation() && !annotation()->annotationNote().empty()) p_postDeleteConfirmation();
    else p_removeAnnotation(annotation());
    hide();
}

void DXHighlightColorEditorController::handleAddNoteButton(UXControl*) {
    Ref<DXHighlightColorEditorController> keep(this);
    // Hides the bar before the delegate is asked to start editing the note.
    hide();
    if (auto* d = colorDelegate(weakDelegate().lock())) d->editorController_editNote(this, annotation());
}

void DXHighlightColorEditorController::handleShareButton(UXControl*) {
    Ref<DXHighlightColorEditorController> keep(this);
    static const OBSel share = obSel("editorController:shareAnnotation:");
    // The share method is optional, so it is checked again at the moment of the tap; the bar hides
    // whether or not it was called.
    if (weakDelegate().respondsToSelector(share))
        if (auto* d = colorDelegate(weakDelegate().lock())) d->editorController_shareAnnotation(this, annotation());
    hide();
}

void DXHighlightColorEditorController::handleRightArrowButton(UXControl*) {
    Ref<DXHighlightColorEditorController> keep(this);
    // Taken before hide(), so the delegate found here stays alive and is the one called
    // afterwards, whatever hiding does to the stored delegate.
    auto held = weakDelegate().lock();
    hide();
    if (auto* d = colorDelegate(held)) d->editorController_showEditMenuForAnnotation(this, annotation());
}

void DXHighlightColorEditorController::obRegister(OBRegistry& r) {
    using C = DXHighlightColorEditorController;
    // The action names registered here must match the selectors given to the buttons and swatches
    // in viewDidLoad and colorControls, because taps find their methods by name.
    r.def<C, DXAnnotationPopoverViewController>("DXHighlightColorEditorController")
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("presentFromRect:view:", &C::impl_presentFromRect)
        .dispatched("willShow", &C::impl_willShow)
        .dispatched("didShow", &C::impl_didShow)
        .dispatched("setPosition:", &C::impl_setPosition)
        .dispatched("canPresentInPosition:", &C::impl_canPresentInPosition)
        .dispatched("releaseOutlets", &C::impl_releaseOutlets)
        .dispatched("setDelegate:", &C::impl_setDelegate)
        .exposed("useColorOf:", &C::useColorOf)
        .dispatched("showColorControlsMenu:", &C::impl_showColorControlsMenu)
        .exposed("handleDeleteButtonTap:", &C::handleDeleteButtonTap)
        .exposed("handleAddNoteButton:", &C::handleAddNoteButton)
        .exposed("handleShareButton:", &C::handleShareButton)
        .exposed("handleRightArrowButton:", &C::handleRightArrowButton)
        .dispatched("p_updateAppearance", &C::impl_p_updateAppearance)
        .dispatched("p_removeAnnotation:", &C::impl_p_removeAnnotation)
        .exposed("calloutBar", &C::calloutBar)
        .exposed("colorControls", &C::colorControls)
        .exposed("addNoteButton", &C::addNoteButton)
        .exposed("deleteButton", &C::deleteButton)
        .exposed("rightArrowButton", &C::rightArrowButton)
        .property("pageTheme", &C::pageTheme, &C::setPageTheme);
    // The three optional methods are the ones this controller checks with respondsToSelector
    // before calling. A method moved from required to optional needs the same check at its call.
    r.protocol("DXHighlightColorEditorControllerDelegate")
        .inherits("DXAnnotationEditorDelegate")
        .required<void(DXHighlightColorEditorController*, DXAnnotationTheme*, DXAnnotation*)>("editorController:setTheme:forAnnotation:")
        .required<void(DXHighlightColorEditorController*, DXAnnotation*)>("editorController:deleteAnnotation:")
        .required<void(DXHighlightColorEditorController*, DXAnnotation*)>("editorController:editNote:")
        .required<void(DXHighlightColorEditorController*, DXAnnotation*)>("editorController:showEditMenuForAnnotation:")
        .optional<void(DXHighlightColorEditorController*, DXAnnotation*)>("editorController:shareAnnotation:")
        .optional<bool(DXHighlightColorEditorController*, DXAnnotation*)>("editorController:isSharingEnabledForAnnotation:")
        .optional<bool(DXHighlightColorEditorController*, DXAnnotation*)>("editorController:isRightArrowEnabledForAnnotation:");
}
