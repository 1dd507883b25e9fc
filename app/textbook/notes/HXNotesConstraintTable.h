#pragma once
// The named layout constants of the notes panels. The toolkit has no layout constraints, so each "constraint"
// is a constant kept under its identifier on the view that holds it; a lookup starts at a view and goes up
// through its ancestors, as the panels' code expects of constraints made with their views. Main thread.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>
#include <vector>

class UXView;

class HXNotesConstraintTable {
public:
    void add(UXView* owner, std::string identifier, GFFloat constant);
    // The constant of the first constraint with the identifier on the view or an ancestor; null when none.
    GFFloat* find(const UXView* from, std::string_view identifier);
    // Both report "Constraint not found: %@" for the method when there is none; a missing constant is 0.
    void setConstant(const UXView* from, std::string_view identifier, GFFloat constant, const char* method);
    GFFloat constant(const UXView* from, std::string_view identifier, const char* method);
    void clear() { _entries.clear(); }

private:
    struct Entry {
        Weak<UXView> owner;
        std::string identifier;
        GFFloat constant = 0;
    };
    GFFloat* reported(const UXView* from, std::string_view identifier, const char* method);

    std::vector<Entry> _entries;
};
