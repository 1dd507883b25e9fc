#include "RVTTableModel.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"

#include <algorithm>

OB_REGISTERS(RVTTableModel);

Ref<RVTTableModel> RVTTableModel::makeWithTableInfo(RVTWPTableInfo* info) {
    Ref<RVTTableModel> model = adopt(new RVTTableModel());
    model->_info = Weak<OBObject>(info);
    return model;
}

RVTWPTableInfo* RVTTableModel::tableInfo() const { return dynamic_cast<RVTWPTableInfo*>(_info.lock().get()); }
uint16_t RVTTableModel::numberOfRows() const { return tableInfo() ? tableInfo()->numberOfRows() : 0; }
uint16_t RVTTableModel::numberOfColumns() const { return tableInfo() ? tableInfo()->numberOfColumns() : 0; }
RVTCellRange RVTTableModel::range() const { return {{0, 0, 0}, {numberOfColumns(), numberOfRows()}}; }
std::string RVTTableModel::tableName() const { return tableInfo() ? tableInfo()->tableName() : std::string(); }

RVTCellRange RVTTableModel::rangeIntersectingTable(RVTCellRange r) const {
    const uint32_t rows = numberOfRows(), columns = numberOfColumns();
    const uint32_t top = r.origin.row, left = r.origin.column;
    const uint32_t bottom = std::min<uint32_t>(rows, top + r.size.numberOfRows);
    const uint32_t right = std::min<uint32_t>(columns, left + r.size.numberOfColumns);
    if (top >= bottom || left >= right) return {};
    return {{uint16_t(top), uint8_t(left), 0}, {uint16_t(right - left), uint16_t(bottom - top)}};
}

void RVTTableModel::obRegister(OBRegistry& r) {
    r.def<RVTTableModel, OBObject>("RVTTableModel")
        .exposed("tableInfo", &RVTTableModel::tableInfo)
        .exposed("numberOfRows", &RVTTableModel::numberOfRows)
        .exposed("numberOfColumns", &RVTTableModel::numberOfColumns)
        .exposed("range", &RVTTableModel::range)
        .exposed("tableName", &RVTTableModel::tableName);
}
