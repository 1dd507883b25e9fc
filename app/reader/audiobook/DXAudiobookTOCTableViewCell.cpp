/*
 * Builds and places the three views of a chapter row. The initializer makes them and hands them to
 * the content view, which owns them, while the cell keeps weak references that layout locks again
 * on each pass.
 */
#include "DXAudiobookTOCTableViewCell.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXTableView.h"

#include <algorithm>

OB_REGISTERS(DXAudiobookTOCTableViewCell);

void DXAudiobookTOCTableViewCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    // Labels that are already connected are kept; making a second set would put two titles in the
    // row.
    if (chapterTitleLabel()) return;
    Ref<UXLabel> title = UXLabel::make();
    title->setFont(UXFont::systemFontOfSize(17));
    Ref<UXLabel> time = UXLabel::make();
    time->setFont(UXFont::systemFontOfSize(15));
    time->setTextAlignment(UXTextAlignmentRight);
    Ref<UXImageView> icon = UXImageView::make();
    icon->setContentMode(UXViewContentModeCenter);
    // The content view takes ownership here. The setters below store weak references only, so
    // without this step the views would go when the function returns.
    for (UXView* v : {static_cast<UXView*>(icon.get()), static_cast<UXView*>(title.get()), static_cast<UXView*>(time.get())})
        contentView()->addSubview(v);
    setChapterTitleLabel(title.get());
    setChapterTimeLabel(time.get());
    setBookmarkIcon(icon.get());
}

// Marker at the leading margin, title, then the length at the trailing side.
void DXAudiobookTOCTableViewCell::impl_layoutSubviews() {
    // Goes first, because the superclass sizes the content view whose bounds are read next.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    const GFRect b = contentView()->bounds();
    const GFFloat h = b.size.height;
    if (UXImageView* icon = bookmarkIcon()) icon->setFrame({{2, 0}, {markerWidth, h}});
    // With a width of 375 and a margin of, say, 16, the time starts at 375 - 16 - 80 = 279 and the
    // title gets 279 - 16 - 8 = 255. In a very narrow row the time stops at the margin and the
    // title's width at 0.
    const GFFloat timeX = std::max<GFFloat>(margin, b.size.width - margin - timeWidth);
    if (UXLabel* time = chapterTimeLabel()) time->setFrame({{timeX, 0}, {timeWidth, h}});
    if (UXLabel* title = chapterTitleLabel())
        title->setFrame({{margin, 0}, {std::max<GFFloat>(0, timeX - margin - 8), h}});
}

void DXAudiobookTOCTableViewCell::obRegister(OBRegistry& r) {
    using C = DXAudiobookTOCTableViewCell;
    r.def<C, UXTableViewCell>("DXAudiobookTOCTableViewCell")
        .property("chapterTitleLabel", &C::chapterTitleLabel, &C::setChapterTitleLabel)
        .property("chapterTimeLabel", &C::chapterTimeLabel, &C::setChapterTimeLabel)
        .property("bookmarkIcon", &C::bookmarkIcon, &C::setBookmarkIcon)
        .dispatched("initWithStyle:reuseIdentifier:", &C::impl_initWithStyle)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
