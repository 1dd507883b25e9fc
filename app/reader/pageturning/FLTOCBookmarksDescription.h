#pragma once
// What an empty bookmark or note list shows in place of its rows: a title and
// a description, centred together in the view.

#include "platform/ui/UXLabel.h"
#include "platform/ui/UXView.h"

class FLTOCBookmarksDescription : public UXView {
public:
    FLTOCBookmarksDescription() = default;
    static Ref<FLTOCBookmarksDescription> make(GFRect frame) { return makeWithFrame<FLTOCBookmarksDescription>(frame); }

    UXLabel* titleLabel();
    UXLabel* descriptionLabel();

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    static Ref<UXLabel> makeLabel();

    Ref<UXLabel> _titleLabel, _descriptionLabel;
};
