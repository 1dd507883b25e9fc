#pragma once
// A row of the collections list: the label, an optional plus picture before it (the add row) and,
// while a name is typed in the row, the name field (tag 4444) over the content in place of the label.

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class UXImageView;
class UXTextField;

inline constexpr int64_t FLCollectionsListTextFieldTag = 4444;

class FLCollectionsListCell : public UXTableViewCell {
public:
    static Ref<FLCollectionsListCell> makeWithReuseIdentifier(std::string reuseIdentifier);
    FLCollectionsListCell() = default;
    ~FLCollectionsListCell() override;

    UXImageView* plusView() const noexcept { return _plusView.get(); }
    void setHasPlusView(bool on);
    // Gives the field the content's bounds less 15 points at each side and hides the label; none shows the label again.
    void positionTextField(UXTextField* field);

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    void impl_prepareForReuse();
    UXTextField* textField() const;

    Ref<UXImageView> _plusView;
};
