/*
 * Turns a target's layout hint into a dictionary of plain numbers and back, and judges whether a
 * hint fits a text. Reading does not reject anything: entries of the wrong shape become zeros or
 * OBNotFound, so a hint read back means something only after isValidForStorageLength has accepted
 * it for the length of the current text.
 */
#include "RVWPTargetHint.h"

#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(RVWPTargetHint);

namespace {

// Numbers in files: rectangles and ranges as arrays, so the hint reads back from any property list or JSON.
OBValue numbers(std::initializer_list<double> values) {
    OBArray out;
    for (double v : values) out.push_back(OBValue(v));
    return OBValue(out);
}

// Returns exactly `count` numbers, so callers can index the result without checks. An array of
// another length is dropped whole and gives zeros, while a non-number in an array of the right
// length zeroes just its own slot.
std::vector<double> numbersOf(const OBValue& value, size_t count) {
    std::vector<double> out(count, 0);
    if (!value.isArray() || value.array().size() != count) return out;
    for (size_t i = 0; i < count; ++i)
        if (value.array()[i].isNumber()) out[i] = value.array()[i].doubleValue();
    return out;
}

// Converting a double that does not fit uint64_t is undefined behaviour, so NaN, infinities,
// negatives and huge values become OBNotFound first. 12.7 gives 12, and -1 gives OBNotFound.
uint64_t index(double v) { return std::isfinite(v) && v >= 0 && v < 9.0e18 ? uint64_t(v) : OBNotFound; }

OBRange rangeOf(const OBValue& value) {
    const auto v = numbersOf(value, 2);
    return {index(v[0]), index(v[1])};
}

}  // namespace

Ref<RVWPTargetHint> RVWPTargetHint::makeWithDictionary(const OBDictionary& d) {
    Ref<RVWPTargetHint> hint = make();
    const auto f = numbersOf(d["frameBounds"], 4);
    hint->_frameBounds = GFRectMake(f[0], f[1], f[2], f[3]);
    hint->_range = rangeOf(d["range"]);
    hint->_anchoredRange = rangeOf(d["anchoredRange"]);
    if (d["nextWidowPullsDownFromCharIndex"].isNumber()) hint->_nextWidow = index(d["nextWidowPullsDownFromCharIndex"].doubleValue());
    // An absent entry keeps the 0 from make(), and a column count of 0 does not pass validation.
    if (d["columnCount"].isNumber()) hint->_columnCount = index(d["columnCount"].doubleValue());
    return hint;
}

OBDictionary RVWPTargetHint::dictionaryRepresentation() const {
    OBDictionary d;
    const GFRect f = _frameBounds;
    d.set("frameBounds", numbers({f.origin.x, f.origin.y, f.size.width, f.size.height}));
    // A double holds whole numbers exactly up to 2^53, so indices below that survive the round
    // trip unchanged.
    d.set("range", numbers({double(_range.location), double(_range.length)}));
    d.set("nextWidowPullsDownFromCharIndex", OBValue(_nextWidow));
    d.set("anchoredRange", numbers({double(_anchoredRange.location), double(_anchoredRange.length)}));
    d.set("columnCount", OBValue(_columnCount));
    return d;
}

Ref<RVWPTargetHint> RVWPTargetHint::copy() const {
    Ref<RVWPTargetHint> hint = make();
    hint->_frameBounds = _frameBounds;
    hint->_range = _range;
    hint->_nextWidow = _nextWidow;
    hint->_anchoredRange = _anchoredRange;
    hint->_columnCount = _columnCount;
    return hint;
}

bool RVWPTargetHint::isValidForStorageLength(uint64_t length) const {
    const GFRect f = _frameBounds;
    const bool frameOK = std::isfinite(f.origin.x) && std::isfinite(f.origin.y) && std::isfinite(f.size.width) &&
                         std::isfinite(f.size.height) && f.size.width > 0 && f.size.height > 0;
    // Subtracts instead of adding, so a huge length cannot wrap round: with 100 characters,
    // location 90 allows a length of 10 at most. The location test has to come first, or the
    // subtraction itself could wrap.
    const bool rangeOK = _range.location < length && _range.length > 0 && _range.length <= length - _range.location;
    // The range's end is allowed too, since that is the value meaning no line may be pulled down.
    const bool widowOK = _nextWidow >= _range.location && _nextWidow <= _range.end();
    return frameOK && rangeOK && widowOK && _columnCount >= 1 && _columnCount <= kMaxColumns;
}

bool RVWPTargetHint::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const RVWPTargetHint*>(other);
    return o && o->_range == _range && o->_nextWidow == _nextWidow && o->_anchoredRange == _anchoredRange &&
           o->_columnCount == _columnCount && GFRectEqualToRect(o->_frameBounds, _frameBounds);
}

void RVWPTargetHint::obRegister(OBRegistry& r) {
    r.def<RVWPTargetHint, OBObject>("RVWPTargetHint")
        .exposed("frameBounds", &RVWPTargetHint::frameBounds)
        .exposed("range", &RVWPTargetHint::range)
        .exposed("nextWidowPullsDownFromCharIndex", &RVWPTargetHint::nextWidowPullsDownFromCharIndex)
        .exposed("anchoredRange", &RVWPTargetHint::anchoredRange)
        .exposed("columnCount", &RVWPTargetHint::columnCount);
}
