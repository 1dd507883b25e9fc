#pragma once
// A row of the chapter list: the chapter's title, its length and the marker
// of where the listener last stopped. Made by the list's table for "TOCCell",
// it lays out labels of its own; an interface file may connect others.

#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableViewCell.h"

class DXAudiobookTOCTableViewCell : public UXTableViewCell {
public:
    static constexpr GFFloat markerWidth = 12, timeWidth = 80;

    DXAudiobookTOCTableViewCell() = default;

    UXLabel* chapterTitleLabel() const { return _chapterTitleLabel.lock().get(); }
    void setChapterTitleLabel(UXLabel* label) { _chapterTitleLabel = Weak<UXLabel>(label); }
    UXLabel* chapterTimeLabel() const { return _chapterTimeLabel.lock().get(); }
    void setChapterTimeLabel(UXLabel* label) { _chapterTimeLabel = Weak<UXLabel>(label); }
    UXImageView* bookmarkIcon() const { return _bookmarkIcon.lock().get(); }
    void setBookmarkIcon(UXImageView* icon) { _bookmarkIcon = Weak<UXImageView>(icon); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_layoutSubviews();

    // Outlets: the content view owns them.
    Weak<UXLabel> _chapterTitleLabel;
    Weak<UXLabel> _chapterTimeLabel;
    Weak<UXImageView> _bookmarkIcon;
};
