/*
 * Places a product's artwork beside its title. make() creates both subviews and
 * configureWithLockup() fills them from the document's dictionary; each then asks for layout,
 * which works from the fixed artwork box and the current width.
 */
#include "platform/frameworks/storeui/scriptkit/VKUIProductLockupCollectionViewCell.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUIImageView.h"
#include "platform/ui/UXLabel.h"

OB_REGISTERS(VKUIProductLockupCollectionViewCell);

// Both subviews are created here, and configuring and layout use them without a null check, so a
// cell has to come from make().
Ref<VKUIProductLockupCollectionViewCell> VKUIProductLockupCollectionViewCell::make(GFRect frame) {
    Ref<VKUIProductLockupCollectionViewCell> cell = makeWithFrame<VKUIProductLockupCollectionViewCell>(frame);
    cell->_artworkView = VKUIImageView::make();
    cell->_titleLabel = UXLabel::make();
    cell->addSubview(cell->_artworkView.get());
    cell->addSubview(cell->_titleLabel.get());
    cell->setNeedsLayout();
    return cell;
}

void VKUIProductLockupCollectionViewCell::configureWithLockup(const OBDictionary& lockup) {
    _titleLabel->setText(lockup["title"].stringValue());
    _artworkView->setImageURLString(lockup["artworkURL"].stringValue());
    setNeedsLayout();
}

void VKUIProductLockupCollectionViewCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    _artworkView->setFrame({{kMargin, kMargin}, {kArtworkWidth, kArtworkHeight}});
    // Margin, artwork and margin put the title at x = 16 + 100 + 16 = 132. A cell 320 wide leaves
    // it 320 - 132 - 16 = 172; below 148 the width stays 0 instead of turning negative.
    const GFFloat textX = 2 * kMargin + kArtworkWidth;
    _titleLabel->setFrame({{textX, kMargin}, {std::max<GFFloat>(0, b.size.width - textX - kMargin), 44}});
}

void VKUIProductLockupCollectionViewCell::obRegister(OBRegistry& r) {
    using C = VKUIProductLockupCollectionViewCell;
    r.def<C, UXView>("VKUIProductLockupCollectionViewCell")
        .exposed("artworkView", &C::artworkView)
        .exposed("titleLabel", &C::titleLabel)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
