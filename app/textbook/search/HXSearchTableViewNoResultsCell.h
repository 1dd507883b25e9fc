#pragma once
// The row that says a kind of search result found nothing: "Search Completed" over the kind's "No matches in …
// found.", both centred on the row's middle.

#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"

class OBRegistry;

class HXSearchTableViewNoResultsCell : public UXTableViewCell {
public:
    static Ref<HXSearchTableViewNoResultsCell> makeWithStyle_reuseIdentifier(UXTableViewCellStyle style, std::string reuseIdentifier);

    // "setSearchKind:": 0 text, anything else media.
    void setSearchKind(int64_t kind);

    static void obRegister(OBRegistry&);

private:
    HXSearchTableViewNoResultsCell() = default;
    void impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier);
    void impl_layoutSubviews();
};
