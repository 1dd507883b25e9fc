/*
 * Answers the text engine's questions about a body box from a list of target hints, and writes
 * that list to an archive and reads it back. The hints are expected in text order: starts come
 * from the first, ends from the last, and those between are not looked at. Both ways of filling
 * the list keep null out of it, so the other methods use its entries unchecked, and an empty list
 * answers OBNotFound or OBInvalidRange. Shifting the indexes changes every hint, while trimming
 * changes only the last.
 */
#include "HXBodyHint.h"

#include "HXLayoutCoding.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <string>

OB_REGISTERS(HXBodyHint);

namespace {

// Goes through a signed type so that a negative delta works: 20 with -5 gives 15. The sum must not
// fall below 0, because the result is unsigned again.
uint64_t offset(uint64_t index, int64_t delta) { return uint64_t(int64_t(index) + delta); }

// The keys are the archive format and must stay the same as those hintOfValue reads.
OBDictionary dictionaryOfHint(const RVWPTargetHint& hint) {
    OBDictionary d;
    d.set("frameBounds", obBox(hint.frameBounds()));
    d.set("range", obBox(hint.range()));
    d.set("nextWidowPullsDownFromCharIndex", OBValue(hint.nextWidowPullsDownFromCharIndex()));
    d.set("anchoredRange", obBox(hint.anchoredRange()));
    d.set("columnCount", OBValue(hint.columnCount()));
    return d;
}

Ref<RVWPTargetHint> hintOfValue(const OBValue& value) {
    Ref<RVWPTargetHint> hint = RVWPTargetHint::make();
    // A value of the wrong type gives a fresh hint, not null, so the decoded list keeps its length
    // and has no null entries.
    if (!value.isDictionary()) return hint;
    const OBDictionary& d = value.dictionary();
    hint->setFrameBounds(hxStructOrZero<GFRect>(d["frameBounds"]));
    hint->setRange(hxStructOrZero<OBRange>(d["range"]));
    hint->setNextWidowPullsDownFromCharIndex(hxUnsignedOrZero(d["nextWidowPullsDownFromCharIndex"]));
    hint->setAnchoredRange(hxStructOrZero<OBRange>(d["anchoredRange"]));
    hint->setColumnCount(hxUnsignedOrZero(d["columnCount"]));
    return hint;
}

OBValue valueOfChildHint(const RVDHint* hint) { return hint ? OBValue(hint->dictionaryRepresentation()) : OBValue(); }

Ref<RVDHint> childHintOfValue(const OBValue& value) {
    // Takes a child hint that is already an object as well as the dictionary form that
    // valueOfChildHint writes; anything else gives null.
    if (Ref<RVDHint> hint = value.objectAs<RVDHint>()) return hint;
    return value.isDictionary() ? RVDHint::makeWithDictionary(value.dictionary()) : Ref<RVDHint>();
}

}  // namespace

void HXBodyHint::setHints(const TargetHints& hints) {
    _hints.clear();
    _hints.reserve(hints.size());
    for (const Ref<RVWPTargetHint>& hint : hints)
        if (hint) _hints.push_back(hint->copy());
}

HXBodyHint::TargetHints HXBodyHint::hints() const {
    TargetHints out;
    out.reserve(_hints.size());
    for (const Ref<RVWPTargetHint>& hint : _hints) out.push_back(hint->copy());
    return out;
}

// Moves positions only and leaves lengths alone: a range at 100 with length 50 and a delta of -10
// becomes 90 with length 50.
void HXBodyHint::offsetStartCharIndexBy(int64_t delta) {
    for (const Ref<RVWPTargetHint>& hint : _hints) {
        OBRange range = hint->range();
        range.location = offset(range.location, delta);
        hint->setRange(range);
        hint->setNextWidowPullsDownFromCharIndex(offset(hint->nextWidowPullsDownFromCharIndex(), delta));
        OBRange anchored = hint->anchoredRange();
        anchored.location = offset(anchored.location, delta);
        hint->setAnchoredRange(anchored);
    }
}

uint64_t HXBodyHint::startCharIndex() { return _hints.empty() ? OBNotFound : _hints.front()->range().location; }

OBRange HXBodyHint::range() {
    // Hints of {100, 50} and {150, 30} give {100, 80}. With a single hint, first and last are the
    // same and the union is its own range.
    return _hints.empty() ? OBInvalidRange : OBUnionRange(_hints.front()->range(), _hints.back()->range());
}

uint64_t HXBodyHint::startAnchoredCharIndex() {
    return _hints.empty() ? OBNotFound : _hints.front()->anchoredRange().location;
}

OBRange HXBodyHint::anchoredRange() {
    return _hints.empty() ? OBInvalidRange
                          : OBUnionRange(_hints.front()->anchoredRange(), _hints.back()->anchoredRange());
}

uint64_t HXBodyHint::nextWidowPullsDownFromCharIndex() {
    // Taken from the last hint, because that is where the box's text ends.
    return _hints.empty() ? OBNotFound : _hints.back()->nextWidowPullsDownFromCharIndex();
}

// Shortens the last hint so that the text ends before the index. With a last range of {150, 30},
// index 170 leaves {150, 20} and becomes the new widow index. The target and the footnote count
// are not used.
void HXBodyHint::trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t index, RVWPLayoutTarget*, uint64_t) {
    static const char* const method = "-[HXBodyHint trimToCharIndex:inTarget:removeAutoNumberFootnoteCount:]";
    if (_hints.empty()) {
        OB_REPORT(method, "trimming will remove all characters from this page hint");
        return;
    }
    if (_hints.front()->range().location >= index)
        OB_REPORT(method, "trimming will remove all characters from this page hint");
    RVWPTargetHint& last = *_hints.back();
    if (last.nextWidowPullsDownFromCharIndex() < index) OB_REPORT(method, "Bad charIndex");
    // Only the last hint is cut, so an index before its start cannot be handled here.
    if (index < last.range().location) {
        OB_REPORT(method, "Bad charIndex");
        return;  // a negative length would wrap
    }
    last.setRange({last.range().location, index - last.range().location});
    last.setNextWidowPullsDownFromCharIndex(index);
    // The anchored characters past the index went to the next page with the text.
    const OBRange anchored = last.anchoredRange();
    // Cuts only a range that reaches past the index: {160, 20} with index 170 becomes {160, 10},
    // and one that ends at or before 170 stays as it is.
    if (anchored.location <= index && anchored.end() > index) last.setAnchoredRange({anchored.location, index - anchored.location});
}

void HXBodyHint::encodeWithCoder(OBCoder* coder) {
    OBDictionary positions;
    // Dictionary keys are strings, so each character index is written in decimal, and
    // initWithCoder parses it back.
    for (const auto& [index, point] : _anchoredPositions) positions.set(std::to_string(index), obBox(point));
    coder->encodeObject_forKey(OBValue(std::move(positions)), "anchoredPositionAttachments");
    coder->encodeObject_forKey(obBox(_size), "codingSize");
    OBArray hints;
    hints.reserve(_hints.size());
    for (const Ref<RVWPTargetHint>& hint : _hints) hints.emplace_back(dictionaryOfHint(*hint));
    coder->encodeObject_forKey(OBValue(std::move(hints)), "hints");
    coder->encodeObject_forKey(valueOfChildHint(_firstChildHint.get()), "firstChildHint");
    coder->encodeObject_forKey(valueOfChildHint(_lastChildHint.get()), "lastChildHint");
}

// Missing or mistyped values become zero, empty or null, and the method returns true in each case,
// so an incomplete archive still gives a usable object.
bool HXBodyHint::initWithCoder(OBCoder* coder) {
    const OBValue positions = coder->decodeObjectForKey("anchoredPositionAttachments");
    if (positions.isDictionary()) {
        for (const auto& [key, point] : positions.dictionary()) {
            const std::string name(key);
            // Accepts only plain digits, and at most 19 of them: the largest such number still
            // fits in 64 bits, so stoull cannot throw on a damaged key.
            if (name.empty() || name.size() > 19 || name.find_first_not_of("0123456789") != std::string::npos) continue;
            _anchoredPositions[std::stoull(name)] = hxStructOrZero<GFPoint>(point);
        }
    }
    _size = hxStructOrZero<GFSize>(coder->decodeObjectForKey("codingSize"));
    const OBValue hints = coder->decodeObjectForKey("hints");
    if (hints.isArray()) {
        _hints.reserve(hints.array().size());
        for (const OBValue& hint : hints.array()) _hints.push_back(hintOfValue(hint));
    }
    _firstChildHint = childHintOfValue(coder->decodeObjectForKey("firstChildHint"));
    _lastChildHint = childHintOfValue(coder->decodeObjectForKey("lastChildHint"));
    return true;
}

// Compares the hints in order, the size and the anchored positions. The child hints take no part,
// so two objects that differ only there are equal.
bool HXBodyHint::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const HXBodyHint*>(other);
    if (!o) return false;
    if (o == this) return true;
    if (o->_hints.size() != _hints.size() || !GFSizeEqualToSize(o->_size, _size)) return false;
    for (size_t i = 0; i < _hints.size(); ++i)
        if (!_hints[i]->isEqual(o->_hints[i].get())) return false;
    // With equal counts and unique keys, finding each index of one map in the other is enough; no
    // second pass the other way is needed.
    if (o->_anchoredPositions.size() != _anchoredPositions.size()) return false;
    for (const auto& [index, point] : _anchoredPositions) {
        auto it = o->_anchoredPositions.find(index);
        if (it == o->_anchoredPositions.end() || !GFPointEqualToPoint(it->second, point)) return false;
    }
    return true;
}

void HXBodyHint::obRegister(OBRegistry& r) {
    r.def<HXBodyHint, OBObject>("HXBodyHint")
        .adopts("OBSecureCoding")
        .adopts("RVWPOffscreenColumn")
        .exposed("startCharIndex", &HXBodyHint::startCharIndex)
        .exposed("range", &HXBodyHint::range)
        .exposed("startAnchoredCharIndex", &HXBodyHint::startAnchoredCharIndex)
        .exposed("anchoredRange", &HXBodyHint::anchoredRange)
        .exposed("nextWidowPullsDownFromCharIndex", &HXBodyHint::nextWidowPullsDownFromCharIndex)
        .exposed("offsetStartCharIndexBy:", &HXBodyHint::offsetStartCharIndexBy)
        .exposed("size", &HXBodyHint::size)
        .exposed("setSize:", &HXBodyHint::setSize)
        .exposed("encodeWithCoder:", &HXBodyHint::encodeWithCoder)
        .exposed("initWithCoder:", &HXBodyHint::initWithCoder)
        .classMethod("supportsSecureCoding", &HXBodyHint::supportsSecureCoding);
}
