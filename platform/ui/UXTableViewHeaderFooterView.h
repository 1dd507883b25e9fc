#pragma once
// The view of a section's header or footer: a text label over a background,
// reused by identifier like cells. Titles the data source gives get one of
// these: 13 points, upper case in a grouped table.

#include "platform/ui/UXLabel.h"
#include "platform/ui/UXView.h"

#include <string>

class UXTableViewHeaderFooterView : public UXView {
public:
    static Ref<UXTableViewHeaderFooterView> makeWithReuseIdentifier(std::string reuseIdentifier);
    UXTableViewHeaderFooterView() = default;

    // Dispatched designated initializer.
    void initWithReuseIdentifier(std::string reuseIdentifier);
    const std::string& reuseIdentifier() const noexcept { return _reuseIdentifier; }
    UXView* contentView() const noexcept { return _contentView.get(); }
    UXLabel* textLabel() const noexcept { return _textLabel.get(); }
    UXView* backgroundView() const noexcept { return _backgroundView.get(); }
    void setBackgroundView(Ref<UXView> view);
    // Dispatched.
    void prepareForReuse();

    static void obRegister(OBRegistry&);

private:
    void impl_init(const std::string& reuseIdentifier);
    void impl_layoutSubviews();
    void impl_prepareForReuse() { _textLabel->setText({}); }

    std::string _reuseIdentifier;
    Ref<UXView> _contentView;
    Ref<UXLabel> _textLabel;
    Ref<UXView> _backgroundView;
};
