#pragma once
// A row of a table: a content view with a text label, a detail label (in the
// value and subtitle styles) and an image view, an accessory at the right,
// backgrounds for the plain, selected and multi-select looks, a separator
// line at the bottom, and the editing controls (the delete or insert control
// at the left, the reorder control at the right, the delete confirmation
// button). Its reuse identifier groups it for the table's reuse queue.
//
// Layout: 15 points of margin at both sides; the image, then 15 points, then
// the text. Value1 puts the detail right-aligned at the right; Value2 puts
// the text right-aligned in 91 points and the detail after it; Subtitle
// stacks the detail (12 points) under the text. While editing, the content
// moves right by 38 points for the edit control (when it indents), and the
// reorder control takes 40 points at the right. The confirmation button is
// 82 points wide at the right.

#include "platform/ui/UXButton.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableViewCellLayoutManager.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXView.h"

#include <string>

class UXTableView;

enum UXTableViewCellStyle : int64_t {
    UXTableViewCellStyleDefault = 0,
    UXTableViewCellStyleValue1 = 1,
    UXTableViewCellStyleValue2 = 2,
    UXTableViewCellStyleSubtitle = 3,
};

enum UXTableViewCellAccessoryType : int64_t {
    UXTableViewCellAccessoryNone = 0,
    UXTableViewCellAccessoryDisclosureIndicator = 1,
    UXTableViewCellAccessoryDetailDisclosureButton = 2,
    UXTableViewCellAccessoryCheckmark = 3,
    UXTableViewCellAccessoryDetailButton = 4,
};

enum UXTableViewCellSelectionStyle : int64_t {
    UXTableViewCellSelectionStyleNone = 0,
    UXTableViewCellSelectionStyleBlue = 1,
    UXTableViewCellSelectionStyleGray = 2,
    UXTableViewCellSelectionStyleDefault = 3,
};

enum UXTableViewCellStateMask : uint64_t {
    UXTableViewCellStateDefaultMask = 0,
    UXTableViewCellStateShowingEditControlMask = 1 << 0,
    UXTableViewCellStateShowingDeleteConfirmationMask = 1 << 1,
};

class UXTableViewCell : public UXView {
public:
    static constexpr GFFloat margin = 15;
    static constexpr GFFloat editControlWidth = 38;
    static constexpr GFFloat reorderControlWidth = 40;
    static constexpr GFFloat confirmationWidth = 82;

    static Ref<UXTableViewCell> makeWithStyle_reuseIdentifier(UXTableViewCellStyle style, std::string reuseIdentifier);
    UXTableViewCell() = default;

    // Dispatched designated initializer; classes registered with a table are made by name and
    // then sent this.
    void initWithStyle_reuseIdentifier(UXTableViewCellStyle style, std::string reuseIdentifier);

    UXTableViewCellStyle style() const noexcept { return _style; }
    const std::string& reuseIdentifier() const noexcept { return _reuseIdentifier; }
    UXView* contentView() const noexcept { return _contentView.get(); }
    UXLabel* textLabel() const noexcept { return _textLabel.get(); }
    // Null in the default style.
    UXLabel* detailTextLabel() const noexcept { return _detailTextLabel.get(); }
    UXImageView* imageView() const noexcept { return _imageView.get(); }

    UXTableViewCellAccessoryType accessoryType() const noexcept { return _accessoryType; }
    void setAccessoryType(UXTableViewCellAccessoryType type);
    UXView* accessoryView() const noexcept { return _accessoryView.get(); }
    void setAccessoryView(Ref<UXView> view);
    UXTableViewCellAccessoryType editingAccessoryType() const noexcept { return _editingAccessoryType; }
    void setEditingAccessoryType(UXTableViewCellAccessoryType type);
    UXTableViewCellSelectionStyle selectionStyle() const noexcept { return _selectionStyle; }
    void setSelectionStyle(UXTableViewCellSelectionStyle style) { _selectionStyle = style; }
    UXView* backgroundView() const noexcept { return _backgroundView.get(); }
    void setBackgroundView(Ref<UXView> view);
    UXView* selectedBackgroundView() const noexcept { return _selectedBackgroundView.get(); }
    void setSelectedBackgroundView(Ref<UXView> view);
    UXView* multipleSelectionBackgroundView() const noexcept { return _multipleSelectionBackgroundView.get(); }
    void setMultipleSelectionBackgroundView(Ref<UXView> view) { _multipleSelectionBackgroundView = std::move(view); }
    GFEdgeInsets separatorInset() const noexcept { return _separatorInset; }
    void setSeparatorInset(GFEdgeInsets inset);
    int64_t indentationLevel() const noexcept { return _indentationLevel; }
    void setIndentationLevel(int64_t level);
    GFFloat indentationWidth() const noexcept { return _indentationWidth; }
    void setIndentationWidth(GFFloat width);
    bool showsReorderControl() const noexcept { return _showsReorderControl; }
    void setShowsReorderControl(bool on);
    // The grabber the reorder control shows; none: the toolkit's own.
    const Ref<UXImage>& reorderControlImage() const noexcept { return _reorderControlImage; }
    void setReorderControlImage(Ref<UXImage> image);

    bool isSelected() const noexcept { return _selected; }
    void setSelected(bool on) { setSelected_animated(on, false); }
    // Dispatched.
    void setSelected_animated(bool on, bool animated);
    bool isHighlighted() const noexcept { return _highlighted; }
    void setHighlighted(bool on) { setHighlighted_animated(on, false); }
    // Dispatched.
    void setHighlighted_animated(bool on, bool animated);
    bool isEditing() const noexcept { return _editing; }
    void setEditing(bool on) { setEditing_animated(on, false); }
    // Dispatched.
    void setEditing_animated(bool on, bool animated);
    bool showingDeleteConfirmation() const noexcept { return _stateMask & UXTableViewCellStateShowingDeleteConfirmationMask; }
    uint64_t stateMask() const noexcept { return _stateMask; }

    // Dispatched: around each change of the editing state mask.
    void willTransitionToState(uint64_t state);
    void didTransitionToState(uint64_t state);
    // Dispatched: the table hands the cell out again.
    void prepareForReuse();

    // --- The table's settings -------------------------------------------------------------------
    void setTableView(UXTableView* table) { _table = Weak<UXTableView>(table); }
    UXTableView* tableView() const;
    void setEditingStyle(UXTableViewCellEditingStyle style);
    UXTableViewCellEditingStyle editingStyle() const noexcept { return _editingStyle; }
    void setShouldIndentWhileEditing(bool on);
    void setSeparatorColor(Ref<UXColor> color);
    void setSeparatorHidden(bool hidden);
    bool isSeparatorHidden() const;
    // The multi-select circle of a table that selects several rows while editing.
    void setShowsMultiselectCircle(bool on);
    // Shows or hides the delete confirmation button with its title.
    void showDeleteConfirmation(const std::string& title);
    void hideDeleteConfirmation();
    // The parts the table's touches look at, in the cell.
    GFRect editControlRect() const;
    // Where the edit control (or the multi-select circle) rests unless the layout manager moves it: centred
    // in the edit control's column. Null without one.
    GFRect standardEditControlFrame() const;
    // Places the edit control; none: the standard place.
    UXTableViewCellLayoutManager* layoutManager() const noexcept { return _layoutManager.get(); }
    void setLayoutManager(Ref<UXTableViewCellLayoutManager> manager);
    GFRect reorderControlRect() const;
    UXButton* deleteConfirmationButton() const noexcept { return _confirmation.get(); }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_layoutSubviews();
    void impl_setSelected(bool on, bool animated);
    void impl_setHighlighted(bool on, bool animated);
    void impl_setEditing(bool on, bool animated);
    void impl_willTransition(uint64_t) {}
    void impl_didTransition(uint64_t) {}
    void impl_prepareForReuse();
    void impl_setAccessoryView(Ref<UXView> view);
    void changeState(uint64_t mask);
    void refreshLook();
    Ref<UXView> standardAccessory(UXTableViewCellAccessoryType type);
    void accessoryButtonTapped(OBObject* sender);
    void layoutLabels(GFRect content);

    UXTableViewCellStyle _style = UXTableViewCellStyleDefault;
    std::string _reuseIdentifier;
    Weak<UXTableView> _table;
    Ref<UXView> _contentView;
    Ref<UXLabel> _textLabel;
    Ref<UXLabel> _detailTextLabel;
    Ref<UXImageView> _imageView;
    UXTableViewCellAccessoryType _accessoryType = UXTableViewCellAccessoryNone;
    UXTableViewCellAccessoryType _editingAccessoryType = UXTableViewCellAccessoryNone;
    Ref<UXView> _accessoryView;       // given by the app
    Ref<UXView> _standardAccessory;   // made for the accessory type
    UXTableViewCellSelectionStyle _selectionStyle = UXTableViewCellSelectionStyleDefault;
    Ref<UXView> _backgroundView;
    Ref<UXView> _selectedBackgroundView;
    Ref<UXView> _multipleSelectionBackgroundView;
    Ref<UXView> _separatorView;
    GFEdgeInsets _separatorInset{0, margin, 0, 0};
    int64_t _indentationLevel = 0;
    GFFloat _indentationWidth = 10;
    bool _showsReorderControl = false;
    bool _selected = false;
    bool _highlighted = false;
    bool _editing = false;
    bool _indents = true;
    bool _multiselect = false;
    UXTableViewCellEditingStyle _editingStyle = UXTableViewCellEditingStyleDelete;
    uint64_t _stateMask = UXTableViewCellStateDefaultMask;
    Ref<UXImageView> _editControl;
    Ref<UXImageView> _reorderControl;
    Ref<UXImage> _reorderControlImage;
    Ref<UXImageView> _multiselectCircle;
    Ref<UXButton> _confirmation;
    Ref<UXTableViewCellLayoutManager> _layoutManager;
};
