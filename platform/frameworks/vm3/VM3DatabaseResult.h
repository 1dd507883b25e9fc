#pragma once
// The rows a query answered, read whole when it ran so no statement outlives its connection's lock.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VM3DatabaseResult : public OBObject {
public:
    using Row = std::vector<OBValue>;
    static Ref<VM3DatabaseResult> make(std::vector<Row> rows) { return adopt(new VM3DatabaseResult(std::move(rows))); }

    size_t rowCount() const { return _rows.size(); }
    // Calls the block with the result at each row in turn, until it sets *stop.
    void enumerateRowsWithBlock(const std::function<void(VM3DatabaseResult* row, bool* stop)>& block);
    // The current row's column; 0 or "" when it is null or of another type.
    int64_t int64ForColumnIndex(size_t index) const;
    std::string stringForColumnIndex(size_t index) const;
    const std::vector<Row>& rows() const { return _rows; }

    static void obRegister(OBRegistry&);

private:
    explicit VM3DatabaseResult(std::vector<Row> rows) : _rows(std::move(rows)) {}
    const OBValue& column(size_t index) const;

    std::vector<Row> _rows;
    size_t _current = 0;
};
