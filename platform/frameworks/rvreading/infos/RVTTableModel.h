#pragma once
// What a table is, apart from its cells' text: its size in rows and columns, the
// range of all its cells and its name. Made by its table info, which it does not hold.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVTCellRange.h"

#include <string>

class OBRegistry;
class RVTWPTableInfo;

class RVTTableModel : public OBObject {
public:
    static Ref<RVTTableModel> makeWithTableInfo(RVTWPTableInfo* info);

    RVTWPTableInfo* tableInfo() const;              // "tableInfo"
    uint16_t numberOfRows() const;                  // "numberOfRows"
    uint16_t numberOfColumns() const;               // "numberOfColumns"
    RVTCellRange range() const;                     // "range": every cell
    std::string tableName() const;                  // "tableName"
    // The range cut to the table; empty when nothing of it is inside.
    RVTCellRange rangeIntersectingTable(RVTCellRange range) const;

    static void obRegister(OBRegistry&);

private:
    RVTTableModel() = default;
    Weak<OBObject> _info;
};
