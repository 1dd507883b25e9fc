/*
 * Stacks a cell's optional backgrounds behind its content view and decides when the selected one
 * is visible. Both background setters go through replaceBackground, and changes of selection,
 * highlight or background end in updateBackgrounds, which derives visibility from the two flags.
 * The content view made during initialization is the anchor the backgrounds are inserted below, so
 * initialization must come before a background is set.
 */
#include "platform/ui/UXCollectionViewCell.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXCollectionViewCell);

void UXCollectionViewCell::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _contentView = UXView::make(bounds());
    addSubview(_contentView.get());
}

// The slot is passed by reference to one of the two background members, so the code below already
// sees the new view through that member.
void UXCollectionViewCell::replaceBackground(Ref<UXView>& slot, Ref<UXView> view) {
    if (slot == view) return;
    // The old view leaves the hierarchy before the slot is overwritten, since the slot is what
    // names it here.
    if (slot) slot->removeFromSuperview();
    slot = std::move(view);
    // Backgrounds sit behind the content: the selected one over the plain one.
    if (_selectedBackgroundView) insertSubview_belowSubview(_selectedBackgroundView.get(), _contentView.get());
    // Runs after the selected background is placed, so it can serve as the anchor. With both set
    // the order from the back is plain, selected, content, whichever was set first.
    if (_backgroundView)
        _selectedBackgroundView ? insertSubview_belowSubview(_backgroundView.get(), _selectedBackgroundView.get())
                                : insertSubview_belowSubview(_backgroundView.get(), _contentView.get());
    // A newly set selected background must be hidden at once if the cell is neither selected nor
    // highlighted.
    updateBackgrounds();
    setNeedsLayout();
}

void UXCollectionViewCell::setBackgroundView(Ref<UXView> view) { replaceBackground(_backgroundView, std::move(view)); }

void UXCollectionViewCell::setSelectedBackgroundView(Ref<UXView> view) {
    replaceBackground(_selectedBackgroundView, std::move(view));
}

void UXCollectionViewCell::setSelected(bool selected) {
    _selected = selected;
    updateBackgrounds();
}

void UXCollectionViewCell::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
    updateBackgrounds();
}

void UXCollectionViewCell::updateBackgrounds() {
    if (_selectedBackgroundView) _selectedBackgroundView->setHidden(!(_selected || _highlighted));
}

void UXCollectionViewCell::prepareForReuse() {
    static const OBSel sel = obSel("prepareForReuse");
    obSend<void>(this, sel);
}

void UXCollectionViewCell::impl_prepareForReuse() {
    // Writes both flags directly, so visibility is worked out once and the setters are not
    // involved.
    _selected = _highlighted = false;
    updateBackgrounds();
}

void UXCollectionViewCell::impl_layoutSubviews() {
    // Either background may be null.
    for (UXView* v : {_backgroundView.get(), _selectedBackgroundView.get(), _contentView.get()})
        if (v) v->setFrame(bounds());
}

void UXCollectionViewCell::obRegister(OBRegistry& r) {
    using C = UXCollectionViewCell;
    r.def<C, UXView>("UXCollectionViewCell")
        .exposed("contentView", &C::contentView)
        .property("backgroundView", &C::backgroundView, &C::setBackgroundView)
        .property("selectedBackgroundView", &C::selectedBackgroundView, &C::setSelectedBackgroundView)
        .property("selected", &C::isSelected, &C::setSelected)
        .exposed("isSelected", &C::isSelected)
        .property("highlighted", &C::isHighlighted, &C::setHighlighted)
        .exposed("isHighlighted", &C::isHighlighted)
        .exposed("reuseIdentifier", &C::reuseIdentifier)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse);
}
