/*
 * Draws and lays out a section header of the notes table: chapter and section labels in one
 * container, and a selection mark that slides in from the left while editing. Frame changes,
 * editing changes and reuse all pass through one layout method, which also fits the labels to the
 * container. A press does not change the header; it tells the delegate the current mark, and the
 * mark changes when setSelected is called. The registration at the end binds selector names to
 * these methods.
 */
#include "HXNotesDetailTableViewHeaderView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>

OB_REGISTERS(HXNotesDetailTableViewHeaderView);

namespace {

// The ring is inset by 1 on each side, so it is 20 across in a 22 square.
constexpr GFFloat kMarkSide = 22;

// The selection mark when the app has no picture of it: a ring, filled when selected.
Ref<UXImage> drawnMark(bool filled) {
    // Not opaque, so the area around the ring stays clear; a scale of 0 means the main screen's
    // scale.
    UXGraphicsBeginImageContextWithOptions({kMarkSide, kMarkSide}, false, 0);
    if (GFContext* c = UXGraphicsGetCurrentContext()) {
        c->setStrokeColor(UXColor::colorWithWhite_alpha(0.6, 1)->gfColor());
        c->strokeEllipseInRect({{1, 1}, {kMarkSide - 2, kMarkSide - 2}});
        if (filled) {
            c->setFillColor(UXColor::blackColor()->gfColor());
            c->fillEllipseInRect({{1, 1}, {kMarkSide - 2, kMarkSide - 2}});
        }
    }
    // The image has to be taken before the context ends, as ending it removes the current context.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

// The app's named picture wins; the drawn ring stands in when there is none.
Ref<UXImage> markImage(std::string_view name, bool filled) {
    Ref<UXImage> image = UXImage::imageNamed(name);
    return image ? image : drawnMark(filled);
}

// The thickness of one device pixel in points: 0.5 at scale 2. The lower bound of 1 keeps a scale
// of 0 from dividing by zero.
GFFloat pixel() { return 1 / std::max<GFFloat>(1, UXScreen::mainScreen()->scale()); }

}  // namespace

Ref<HXNotesDetailTableViewHeaderView> HXNotesDetailTableViewHeaderView::makeWithReuseIdentifier(std::string reuseIdentifier) {
    Ref<HXNotesDetailTableViewHeaderView> v = adopt(new HXNotesDetailTableViewHeaderView());
    v->initWithReuseIdentifier(std::move(reuseIdentifier));
    return v;
}

// The superclass is initialised first, since the subviews go into its content view. The selection
// button is added last and so lies above the labels, the mark and the separator, taking touches
// over the whole header.
void HXNotesDetailTableViewHeaderView::impl_initWithReuseIdentifier(const std::string& reuseIdentifier) {
    obSendSuper<void>(this, obClassOf<UXTableViewHeaderFooterView>(), OB_SEL("initWithReuseIdentifier:"), reuseIdentifier);
    UXView* content = contentView();
    _cellView = UXView::make();
    _editControlView = UXView::make();
    content->addSubview(_cellView.get());
    content->addSubview(_editControlView.get());

    _editControlImage = UXImageView::makeWithImage(markImage("notes-detail-header-edit-N", false));
    Ref<UXImage> selectedMark = markImage("notes-detail-header-edit-A", true);
    // Template mode makes the selected mark take the blue tint; the unselected mark is used as it
    // is.
    _editControlImage->setHighlightedImage(selectedMark ? selectedMark->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate) : nullptr);
    _editControlImage->setTintColor(UXColor::colorWithRed_green_blue_alpha(0, 0.478431, 1, 1));
    _editControlImage->setContentMode(UXViewContentModeCenter);
    _editControlView->addSubview(_editControlImage.get());
    // Kept for layout, which needs the mark's width; the size stays at its initial value when
    // there is no image.
    if (const Ref<UXImage>& image = _editControlImage->image()) _editControlImageSize = image->size();

    _separator = UXView::make();
    _separator->setBackgroundColor(UXColor::colorWithWhite_alpha(201.0 / 255.0, 1));
    content->addSubview(_separator.get());

    _selectionButton = UXButton::buttonWithType(UXButtonTypeCustom);
    _selectionButton->addTarget_action_forControlEvents(this, OB_SEL("headerCellPressed:"), UXControlEventTouchUpInside);
    content->addSubview(_selectionButton.get());
    content->setBackgroundColor(UXColor::whiteColor());
    p_positionViewsForEditing(false);
}

// Null when the delegate has gone or does not implement the interface. The pointer does not keep
// the delegate alive, because the locked reference ends with this call, so use it at once and do
// not store it.
HXNotesDetailTableViewHeaderViewDelegate* HXNotesDetailTableViewHeaderView::delegate() const {
    Ref<OBObject> d = _delegate.lock();
    return dynamic_cast<HXNotesDetailTableViewHeaderViewDelegate*>(d.get());
}

// The container's right edge stays put while its left edge moves. For a width of 768 it spans 0 to
// 753 normally and 35 to 753 while editing. The mark's view is 35 wide and rests at -55, wholly
// outside the left edge, until editing brings it to 0.
void HXNotesDetailTableViewHeaderView::p_positionViewsForEditing(bool editing) {
    const GFRect b = bounds();
    const GFFloat x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    if (_cellView) _cellView->setFrame(editing ? GFRect{{35, y}, {std::max<GFFloat>(0, w - 50), h}} : GFRect{{x, y}, {std::max<GFFloat>(0, w - 15), h}});
    if (_editControlView) _editControlView->setFrame({{editing ? 0.0 : -55.0, 0}, {35, h}});
    if (_editControlImage) {
        _editControlImage->setAlpha(editing ? 1 : 0);
        _editControlImage->setFrame({{15, 0}, {_editControlImageSize.width, h}});
    }
    const GFFloat cellWidth = _cellView ? _cellView->frame().size.width : 0;
    // Labels keep their origin and height and are stretched to the container's right edge: one at
    // x 10 in a container 718 wide becomes 708 wide.
    for (UXLabel* label : {_chapterLabel.get(), _sectionLabel.get()}) {
        if (!label) continue;
        GFRect f = label->frame();
        f.size.width = std::max<GFFloat>(0, cellWidth - f.origin.x);
        label->setFrame(f);
    }
}

// The superclass goes first because the layout reads the new bounds. The null checks let this run
// before the subviews exist.
void HXNotesDetailTableViewHeaderView::impl_setFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXTableViewHeaderFooterView>(), OB_SEL("setFrame:"), frame);
    p_positionViewsForEditing(_editing);
    const GFRect b = bounds();
    if (_separator) _separator->setFrame({{0, b.size.height - pixel()}, {b.size.width, pixel()}});
    if (_selectionButton) _selectionButton->setFrame(b);
}

// An unchanged value returns early, so the mark is kept. A real change clears the mark both on
// entering and on leaving editing. The layout closure holds the view weakly and so does not
// prolong its life.
void HXNotesDetailTableViewHeaderView::setEditing_animated(bool on, bool animated) {
    if (_editing == on) return;
    _editing = on;
    Weak<HXNotesDetailTableViewHeaderView> weak(this);
    auto layout = [weak, on] {
        if (Ref<HXNotesDetailTableViewHeaderView> self = weak.lock()) self->p_positionViewsForEditing(on);
    };
    if (animated) UXView::animateWithDuration_animations(kEditingAnimationDuration, layout);
    else layout();
    setSelected(false);
    setNeedsLayout();
}

// Does not tell the delegate, so the delegate can call it in answer to a press without setting off
// another report.
void HXNotesDetailTableViewHeaderView::setSelected(bool on) {
    if (_selected == on) return;
    _selected = on;
    if (_editControlImage) _editControlImage->setHighlighted(on);
}

// Sends the mark as it was before the press: false from an unmarked header asks for its rows to be
// selected.
void HXNotesDetailTableViewHeaderView::headerCellPressed(OBObject*) {
    if (HXNotesDetailTableViewHeaderViewDelegate* d = delegate()) d->notesDetailTableViewHeaderView_selected(this, _selected);
}

// A null label just removes the old one. The new label's width is not set here; it is fitted the
// next time the views are positioned.
void HXNotesDetailTableViewHeaderView::replaceLabel(Ref<UXLabel>& held, UXLabel* label) {
    if (held) held->removeFromSuperview();
    held = Ref<UXLabel>(label);
    if (held && _cellView) _cellView->addSubview(held.get());
}

void HXNotesDetailTableViewHeaderView::addChapterLabel(UXLabel* label) { replaceLabel(_chapterLabel, label); }
void HXNotesDetailTableViewHeaderView::addSectionLabel(UXLabel* label) { replaceLabel(_sectionLabel, label); }

// Resets the fields directly, without the animation path, so the next section starts unmarked, out
// of editing and without a section number.
void HXNotesDetailTableViewHeaderView::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<UXTableViewHeaderFooterView>(), OB_SEL("prepareForReuse"));
    _editing = false;
    _selected = false;
    _section = kNoSection;
    if (_editControlImage) _editControlImage->setHighlighted(false);
    if (_cellView) {
        // A copy of the list is walked, because removing a view changes the container's own list.
        const std::vector<Ref<UXView>> subviews = _cellView->subviews();
        for (const Ref<UXView>& v : subviews) v->removeFromSuperview();
    }
    _chapterLabel = nullptr;
    _sectionLabel = nullptr;
    p_positionViewsForEditing(false);
}

void HXNotesDetailTableViewHeaderView::obRegister(OBRegistry& r) {
    using C = HXNotesDetailTableViewHeaderView;
    // These strings must match the selectors used elsewhere: the button's action is sent by the
    // name "headerCellPressed:", and the superclass calls above use the names of the dispatched
    // entries.
    r.protocol("HXNotesDetailTableViewHeaderViewDelegate").required<void(OBObject*, bool)>("notesDetailTableViewHeaderView:selected:");
    r.def<C, UXTableViewHeaderFooterView>("HXNotesDetailTableViewHeaderView")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .ivar("_editing", &C::_editing)
        .ivar("_selected", &C::_selected)
        .ivar("_section", &C::_section)
        .ivar("_cellView", &C::_cellView)
        .ivar("_editControlView", &C::_editControlView)
        .ivar("_editControlImage", &C::_editControlImage)
        .ivar("_separator", &C::_separator)
        .ivar("_selectionButton", &C::_selectionButton)
        .ivar("_chapterLabel", &C::_chapterLabel)
        .ivar("_sectionLabel", &C::_sectionLabel)
        .ivar("_editControlImageSize", &C::_editControlImageSize)
        .dispatched("initWithReuseIdentifier:", &C::impl_initWithReuseIdentifier)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("setFrame:", &C::impl_setFrame)
        .exposed("editing", &C::editing)
        .exposed("selected", &C::selected)
        .exposed("cellContentView", &C::cellContentView)
        .exposed("setEditing:", &C::setEditing)
        .exposed("setEditing:animated:", &C::setEditing_animated)
        .exposed("setSelected:", &C::setSelected)
        .exposed("addChapterLabel:", &C::addChapterLabel)
        .exposed("addSectionLabel:", &C::addSectionLabel)
        .exposed("headerCellPressed:", &C::headerCellPressed);
}
