/*
 * Keeps a term row's background, hairline and term colour in step with its own selection and that
 * of the row below. The setters for selection, highlight, last entry and following row feed
 * p_setSelectedAppearanceLastEntry_animated, which compares the wanted look with the one last
 * applied and touches the views when they differ. Selection also goes out to the delegate, which
 * can then set the following-row flags on the cell above. Label and hairline are made lazily and
 * placed in the layout pass from _termLayout, so a change of geometry just marks the cell for
 * layout.
 */
#include "app/textbook/glossary/terms/HXGlossaryTermTableViewCell.h"

#include "app/textbook/search/HXLabelWithWordHighlights.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

#include <cmath>

OB_REGISTERS(HXGlossaryTermTableViewCell);

namespace {

// A size that is not finite or is negative takes no room.
GFFloat usableSize(GFFloat size) { return std::isfinite(size) && size > 0 ? size : 0; }

}  // namespace

// Construction has two steps: the constructor leaves the field defaults, then the init call does
// the set-up, with impl_initWithStyle registered under that selector.
Ref<HXGlossaryTermTableViewCell> HXGlossaryTermTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyle style,
                                                                                           std::string identifier) {
    Ref<HXGlossaryTermTableViewCell> cell = adopt(new HXGlossaryTermTableViewCell());
    cell->initWithStyle_reuseIdentifier(style, std::move(identifier));
    return cell;
}

void HXGlossaryTermTableViewCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& identifier) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("initWithStyle:reuseIdentifier:"), style, identifier);
    mSelectedAppearance = false;
    mLastEntryAppearance = false;
    // The selected blue is painted on backgroundView, so a cell without one would show no
    // selection; one the superclass already supplied is kept.
    if (!backgroundView()) setBackgroundView(UXView::make(frame()));
}

// The cell's frame is in its superview's coordinates, so the origin is dropped: a 320 by 44 cell
// at y 88 gives {0, 0, 320, 44}, which suits a child of the content view.
GFRect HXGlossaryTermTableViewCell::madeFrame() const {
    const GFSize size = frame().size;
    return {{0, 0}, {usableSize(size.width), usableSize(size.height)}};
}

HXLabelWithWordHighlights* HXGlossaryTermTableViewCell::labelWithHighlights() {
    if (!mLabelWithHighlights) {
        mLabelWithHighlights = HXLabelWithWordHighlights::make(madeFrame());
        mLabelWithHighlights->setContentMode(UXViewContentModeLeft);
        contentView()->addSubview(mLabelWithHighlights.get());
        // The whole-cell frame is provisional; the layout pass requested here moves the label to
        // its indent.
        setNeedsLayout();
    }
    return mLabelWithHighlights.get();
}

UXView* HXGlossaryTermTableViewCell::separatorView() {
    if (!_separatorView) {
        _separatorView = UXView::make(madeFrame());
        contentView()->addSubview(_separatorView.get());
        setNeedsLayout();
    }
    return _separatorView.get();
}

// Passing the current view again returns before it is detached. Null takes the hairline away, and
// the next call to separatorView() makes a fresh plain one.
void HXGlossaryTermTableViewCell::setSeparatorView(UXView* view) {
    if (view == _separatorView.get()) return;
    if (_separatorView) _separatorView->removeFromSuperview();
    _separatorView = Ref<UXView>(view);
    if (_separatorView) contentView()->addSubview(_separatorView.get());
    setNeedsLayout();
}

void HXGlossaryTermTableViewCell::setTermLayout(const HXGlossaryTermCellLayout& layout) {
    // Values are cleaned on the way in, so impl_layoutSubviews can rely on finite indents and
    // heights of zero or more. The braces fill the struct in its declaration order.
    _termLayout = {usableSize(layout.termIndent), usableSize(layout.separatorLeftIndent), usableSize(layout.separatorHeight)};
    setNeedsLayout();
}

// "H:|-termIndent-[label]|", "V:|[label]|"; "H:|-leftIndent-[separator]|", "V:[separator(==height)]|".
void HXGlossaryTermTableViewCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    const GFSize size = contentView()->bounds().size;
    const GFFloat width = usableSize(size.width), height = usableSize(size.height);
    if (mLabelWithHighlights) {
        // Capping the indent at the width keeps the remaining width from going negative. At width
        // 320 and indent 44 the label gets 276; at width 30 the indent becomes 30 and the label
        // gets 0.
        const GFFloat indent = std::min(_termLayout.termIndent, width);
        mLabelWithHighlights->setFrame({{indent, 0}, {width - indent, height}});
    }
    if (_separatorView) {
        const GFFloat indent = std::min(_termLayout.separatorLeftIndent, width);
        // The line is measured up from the bottom edge: height 44 with a 0.5 line puts it at y
        // 43.5. A line taller than the cell is cut to the cell's height.
        const GFFloat line = std::min(_termLayout.separatorHeight, height);
        _separatorView->setFrame({{indent, height - line}, {width - indent, line}});
    }
}

// The look is worked out from the current flags, so callers must update those first; lastEntry
// alone comes in as an argument. The animated flag is ignored and changes show at once.
void HXGlossaryTermTableViewCell::p_setSelectedAppearanceLastEntry_animated(bool lastEntry, bool) {
    const bool selectedLook = isSelected() || isHighlighted();
    const bool followingLook = mFollowingCellSelected || mFollowingCellHighlighted;
    bool changed = false;
    // The comparison is with what was last painted, not with the last flag change. Going from
    // highlighted to highlighted and selected leaves selectedLook true, so nothing is repainted.
    if (selectedLook != mSelectedAppearance || followingLook != mFollowingCellSelectedAppearance) {
        if (UXView* background = backgroundView())
            background->setBackgroundColor(selectedLook ? UXColor::colorWithRed_green_blue_alpha(225 / 255.0, 237 / 255.0, 1, 1)
                                                        : UXColor::clearColor());
        // No hairline cuts into a selected row or sits right on top of one.
        separatorView()->setHidden(selectedLook || followingLook);
        mSelectedAppearance = selectedLook;
        mFollowingCellSelectedAppearance = followingLook;
        changed = true;
    }
    // A new cell starts with mLastEntryAppearance false, so passing false leaves the text colour
    // its owner chose. The dark grey of 52/255 is applied on the way back from blue.
    if (lastEntry != mLastEntryAppearance) {
        Ref<UXColor> color = lastEntry ? UXColor::blueColor() : UXColor::colorWithWhite_alpha(52 / 255.0, 1);
        labelWithHighlights()->setTextColor(color);
        labelWithHighlights()->setHighlightedTextColor(color);
        mLastEntryAppearance = lastEntry;
        changed = true;
    }
    if (!changed) return;
    setNeedsDisplay();
    labelWithHighlights()->setNeedsDisplay();
}

// Both flags are dropped before the superclass step, so a look update triggered during that step
// no longer counts the old neighbour.
void HXGlossaryTermTableViewCell::impl_prepareForReuse() {
    mFollowingCellHighlighted = false;
    mFollowingCellSelected = false;
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("prepareForReuse"));
}

void HXGlossaryTermTableViewCell::impl_setSelected(bool on, bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setSelected:animated:"), on, animated);
    // The delegate may release the cell during its callback; this reference keeps the members used
    // afterwards alive.
    Ref<HXGlossaryTermTableViewCell> keep(this);
    if (auto d = _delegate.lock()) d->glossaryTermTableCell_selected(this, on);
    // The superclass call above has to come first, because the look is read back through
    // isSelected(). Passing the current last-entry value leaves the term colour alone.
    p_setSelectedAppearanceLastEntry_animated(mLastEntryAppearance, animated);
}

// Highlight changes are not reported through _delegate, unlike selection; the row above learns of
// them from whoever calls setFollowingCellHighlighted.
void HXGlossaryTermTableViewCell::impl_setHighlighted(bool on, bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setHighlighted:animated:"), on, animated);
    p_setSelectedAppearanceLastEntry_animated(mLastEntryAppearance, animated);
}

void HXGlossaryTermTableViewCell::setLastEntryAppearance_animated(bool on, bool) {
    p_setSelectedAppearanceLastEntry_animated(on, false);
}

// Kept apart from the highlighted flag because the two can overlap: if the next row is both and
// its highlight ends, this flag still holds the hairline hidden.
void HXGlossaryTermTableViewCell::setFollowingCellSelected(bool on) {
    if (on == mFollowingCellSelected) return;
    mFollowingCellSelected = on;
    p_setSelectedAppearanceLastEntry_animated(mLastEntryAppearance, false);
}

void HXGlossaryTermTableViewCell::setFollowingCellHighlighted(bool on) {
    if (on == mFollowingCellHighlighted) return;
    mFollowingCellHighlighted = on;
    p_setSelectedAppearanceLastEntry_animated(mLastEntryAppearance, false);
}

// The strings are the names the runtime looks methods up by, so they must match the selectors used
// elsewhere. The dispatched entries are the impl_ methods, and those pass the same selector on to
// UXTableViewCell with obSendSuper.
void HXGlossaryTermTableViewCell::obRegister(OBRegistry& r) {
    using C = HXGlossaryTermTableViewCell;
    r.protocol("HXGlossaryTermTableViewCellDelegate").required<void(HXGlossaryTermTableViewCell*, bool)>("glossaryTermTableCell:selected:");
    r.def<C, UXTableViewCell>("HXGlossaryTermTableViewCell")
        .ivar("mLabelWithHighlights", &C::mLabelWithHighlights)
        .ivar("_separatorView", &C::_separatorView)
        .exposed("labelWithHighlights", &C::labelWithHighlights)
        .property("separatorView", &C::separatorView, &C::setSeparatorView)
        .property("delegate", &C::delegate, &C::setDelegate)
        .exposed("isLastEntryAppearance", &C::isLastEntryAppearance)
        .exposed("setLastEntryAppearance:", &C::setLastEntryAppearance)
        .exposed("setLastEntryAppearance:animated:", &C::setLastEntryAppearance_animated)
        .exposed("isFollowingCellSelected", &C::isFollowingCellSelected)
        .exposed("setFollowingCellSelected:", &C::setFollowingCellSelected)
        .exposed("isFollowingCellHighlighted", &C::isFollowingCellHighlighted)
        .exposed("setFollowingCellHighlighted:", &C::setFollowingCellHighlighted)
        .exposed("p_setSelectedAppearanceLastEntry:animated:", &C::p_setSelectedAppearanceLastEntry_animated)
        .dispatched("initWithStyle:reuseIdentifier:", &C::impl_initWithStyle)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("setSelected:animated:", &C::impl_setSelected)
        .dispatched("setHighlighted:animated:", &C::impl_setHighlighted);
}
