#include "HXNotesSidebarTableCell.h"

#include "HXNotesViewSectionProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"

#include <algorithm>

OB_REGISTERS(HXNotesSidebarTableCell);

namespace {

constexpr GFFloat kThumbSide = 40, kMargin = 10, kCountWidth = 44;

Ref<UXColor> labelGrey() { return UXColor::colorWithRed_green_blue_alpha(142.0 / 255, 142.0 / 255, 147.0 / 255, 1); }

}  // namespace

Ref<HXNotesSidebarTableCell> HXNotesSidebarTableCell::makeWithReuseIdentifier(std::string reuseIdentifier) {
    Ref<HXNotesSidebarTableCell> c = adopt(new HXNotesSidebarTableCell());
    c->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, std::move(reuseIdentifier));
    c->mChapterThumb = UXImageView::make();
    c->mChapterLabel = UXLabel::make();
    c->mChapterLabel->setFont(UXFont::systemFontOfSize(12));
    c->mChapterLabel->setTextColor(labelGrey());
    c->mChapterName = UXLabel::make();
    c->mChapterName->setFont(UXFont::systemFontOfSize(16));
    c->mCountLabel = UXLabel::make();
    c->mCountLabel->setFont(UXFont::systemFontOfSize(15));
    c->mCountLabel->setTextColor(labelGrey());
    c->mCountLabel->setTextAlignment(UXTextAlignmentRight);
    for (UXView* v : std::initializer_list<UXView*>{c->mChapterThumb.get(), c->mChapterLabel.get(), c->mChapterName.get(), c->mCountLabel.get()})
        c->contentView()->addSubview(v);
    return c;
}

void HXNotesSidebarTableCell::setSectionProvider(HXNotesViewSectionProvider* provider) {
    _annotationCount = provider ? provider->annotationCount() : 0;
    _needsMigration = provider && provider->needsMigration();
    mChapterName->setText(provider ? provider->title() : std::string());
    const std::optional<std::string> subtitle = provider ? provider->subtitle() : std::nullopt;
    mChapterLabel->setText(subtitle.value_or(std::string()));
    mChapterLabel->setHidden(!subtitle);
    mCountLabel->setText(_needsMigration ? std::string("…") : std::to_string(_annotationCount));
    mChapterThumb->setImage(provider ? provider->image() : nullptr);
    setNeedsLayout();
}

void HXNotesSidebarTableCell::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    const GFRect b = contentView()->bounds();
    mChapterThumb->setFrame({{kMargin, (b.size.height - kThumbSide) / 2}, {kThumbSide, kThumbSide}});
    const GFFloat x = kMargin * 2 + kThumbSide;
    const GFFloat w = std::max<GFFloat>(0, b.size.width - x - kCountWidth - kMargin);
    mCountLabel->setFrame({{b.size.width - kCountWidth - kMargin, 0}, {kCountWidth, b.size.height}});
    if (mChapterLabel->isHidden()) {
        mChapterName->setFrame({{x, 0}, {w, b.size.height}});
    } else {
        mChapterLabel->setFrame({{x, b.size.height / 2 - 18}, {w, 16}});
        mChapterName->setFrame({{x, b.size.height / 2}, {w, 20}});
    }
}

void HXNotesSidebarTableCell::obRegister(OBRegistry& r) {
    using C = HXNotesSidebarTableCell;
    r.def<C, UXTableViewCell>("HXNotesSidebarTableCell")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .ivar("mCountLabel", &C::mCountLabel)
        .ivar("mChapterThumb", &C::mChapterThumb)
        .ivar("mChapterLabel", &C::mChapterLabel)
        .ivar("mChapterName", &C::mChapterName)
        .ivar("annotationCount", &C::_annotationCount)
        .ivar("needsMigration", &C::_needsMigration)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
