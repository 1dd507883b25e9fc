#pragma once
// One row of the flow table of contents: the ordinal, the title, the page number and the round disclosure
// button, with a spinner that takes the button's place while the book moves to the chosen entry. The owner
// lays the subviews out; the row asks it for its background colour.

#include "app/textbook/navigation/HXFlowTOCTableViewCellDelegate.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class OBRegistry;
class UXActivityIndicatorView;

class HXFlowTOCTableViewCell : public UXTableViewCell {
public:
    // How long a chosen row waits before its spinner shows.
    static constexpr double kProgressIndicatorDelay = 0.25;

    static Ref<HXFlowTOCTableViewCell> makeWithStyle_reuseIdentifier(UXTableViewCellStyle style, std::string reuseIdentifier);
    HXFlowTOCTableViewCell() = default;

    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    // The table index path the row shows.
    OBIndexPath* indexPath() const noexcept { return _indexPath.get(); }
    void setIndexPath(OBIndexPath* path) { _indexPath = Ref<OBIndexPath>(path); }

    UXLabel* ordinalLabel() const noexcept { return _ordinalLabel.get(); }
    UXLabel* rowLabel() const noexcept { return _rowLabel.get(); }
    UXLabel* pageNumberLabel() const noexcept { return _pageNumberLabel.get(); }
    UXButton* openCloseButton() const noexcept { return _openCloseButton.get(); }
    UXActivityIndicatorView* activityIndicatorView() const noexcept { return _activityIndicatorView.get(); }

    void startProgressIndicator();
    void stopProgressIndicator();
    // The background view coloured as the owner says, the separators shown.
    void updateBackgroundImage();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_prepareForReuse();
    void impl_setHighlighted(bool on, bool animated);
    void p_setupContentView();

    OBWeakDelegate<HXFlowTOCTableViewCellDelegate> _delegate;
    Ref<OBIndexPath> _indexPath;
    Ref<UXLabel> _ordinalLabel;
    Ref<UXLabel> _rowLabel;
    Ref<UXLabel> _pageNumberLabel;
    Ref<UXButton> _openCloseButton;
    Ref<UXActivityIndicatorView> _activityIndicatorView;
    Ref<UXView> _backgroundPlate;
};
