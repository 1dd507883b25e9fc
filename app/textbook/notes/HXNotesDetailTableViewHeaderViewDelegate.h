#pragma once
// "HXNotesDetailTableViewHeaderViewDelegate": told when a notes section's header is tapped, with the header's
// selected state at that moment; the delegate decides the new state.

class HXNotesDetailTableViewHeaderView;

class HXNotesDetailTableViewHeaderViewDelegate {
public:
    virtual ~HXNotesDetailTableViewHeaderViewDelegate() = default;
    virtual void notesDetailTableViewHeaderView_selected(HXNotesDetailTableViewHeaderView* header, bool selected) = 0;
};
