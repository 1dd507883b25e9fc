#pragma once
// One item of a collection: a content view that fills the cell and holds what
// it shows, an optional background behind it and a selected background shown
// in its place while the cell is selected or highlighted. Its reuse
// identifier groups it for reuse; preparing it for reuse clears its selection.

#include "platform/ui/UXView.h"

#include <string>

class UXCollectionViewCell : public UXView {
public:
    static Ref<UXCollectionViewCell> make(GFRect frame = GFRectZero) { return makeWithFrame<UXCollectionViewCell>(frame); }
    UXCollectionViewCell() = default;

    UXView* contentView() const noexcept { return _contentView.get(); }
    UXView* backgroundView() const noexcept { return _backgroundView.get(); }
    void setBackgroundView(Ref<UXView> view);
    UXView* selectedBackgroundView() const noexcept { return _selectedBackgroundView.get(); }
    void setSelectedBackgroundView(Ref<UXView> view);

    bool isSelected() const noexcept { return _selected; }
    void setSelected(bool selected);
    bool isHighlighted() const noexcept { return _highlighted; }
    void setHighlighted(bool highlighted);

    const std::string& reuseIdentifier() const noexcept { return _reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { _reuseIdentifier = std::move(identifier); }
    // Dispatched: a subclass clears what it showed; the base clears the selection and the highlight.
    void prepareForReuse();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_prepareForReuse();
    // The selected background shows while selected or highlighted.
    void updateBackgrounds();
    void replaceBackground(Ref<UXView>& slot, Ref<UXView> view);

    Ref<UXView> _contentView;
    Ref<UXView> _backgroundView;
    Ref<UXView> _selectedBackgroundView;
    bool _selected = false;
    bool _highlighted = false;
    std::string _reuseIdentifier;
};
