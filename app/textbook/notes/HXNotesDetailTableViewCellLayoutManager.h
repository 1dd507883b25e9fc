#pragma once
// Places a notes row's edit control centred on the row's colour bar (its delegate's centring rectangle)
// instead of on the whole row, which a long note makes tall.

#include "HXNotesDetailTableViewCellLayoutManagerDelegate.h"

#include "platform/ui/UXTableViewCellLayoutManager.h"

class OBRegistry;

class HXNotesDetailTableViewCellLayoutManager : public UXTableViewCellLayoutManager {
public:
    // The resting control's shift right while editing.
    static constexpr GFFloat kEditingShift = 29;

    static Ref<HXNotesDetailTableViewCellLayoutManager> make() { return adopt(new HXNotesDetailTableViewCellLayoutManager()); }

    HXNotesDetailTableViewCellLayoutManagerDelegate* delegate() const noexcept { return _delegate; }
    // Not owned: the cell that owns the manager.
    void setDelegate(HXNotesDetailTableViewCellLayoutManagerDelegate* delegate) noexcept { _delegate = delegate; }

    static void obRegister(OBRegistry&);

protected:
    HXNotesDetailTableViewCellLayoutManager() = default;
    GFRect impl_editControlStartingRect(UXTableViewCell* cell, bool editing);
    GFRect impl_editControlEndingRect(UXTableViewCell* cell, bool editing);

private:
    GFRect centred(GFRect platformRect) const;

    HXNotesDetailTableViewCellLayoutManagerDelegate* _delegate = nullptr;
};
