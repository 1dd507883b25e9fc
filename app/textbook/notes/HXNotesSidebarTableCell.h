#pragma once
// One row of the notes sidebar: the provider's thumbnail, its subtitle over its title, and its note count (an
// ellipsis while some of its notes still wait to be carried over from an earlier version).

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class HXNotesViewSectionProvider;
class OBRegistry;
class UXImageView;
class UXLabel;

class HXNotesSidebarTableCell : public UXTableViewCell {
public:
    static Ref<HXNotesSidebarTableCell> makeWithReuseIdentifier(std::string reuseIdentifier);

    void setSectionProvider(HXNotesViewSectionProvider* provider);
    UXLabel* countLabel() const noexcept { return mCountLabel.get(); }
    UXLabel* chapterLabel() const noexcept { return mChapterLabel.get(); }
    UXLabel* chapterName() const noexcept { return mChapterName.get(); }
    uint64_t annotationCount() const noexcept { return _annotationCount; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXNotesSidebarTableCell() = default;
    void impl_layoutSubviews();

private:
    Ref<UXLabel> mCountLabel;
    Ref<UXImageView> mChapterThumb;
    Ref<UXLabel> mChapterLabel;
    Ref<UXLabel> mChapterName;
    uint64_t _annotationCount = 0;
    bool _needsMigration = false;
};
