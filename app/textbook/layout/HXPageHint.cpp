/*
 * Stores, archives and compares the hints of one page, kept per body in a map ordered by index.
 * The map, the body count and the filled count are set separately, so a body can have a hint
 * without counting as filled. Whole-page questions go by the filled count, while questions about
 * one body look only in the map. Setters create a missing body hint; getters answer with an empty
 * value or null and leave the map alone.
 */
#include "HXPageHint.h"

#include "HXLayoutCoding.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvutility/RVUIntegerKeyDictionary.h"

OB_REGISTERS(HXPageHint);

namespace {
// Shared empty values for the getters that return a reference, which need something that outlives
// the call when a body has no hint.
const HXBodyHint::TargetHints kNoHints;
const HXBodyHint::AnchoredPositions kNoPositions;
}  // namespace

// The stub exists from the start, so a page with no filled body has a first and last hint even
// before the caller supplies its own stub.
HXPageHint::HXPageHint() : _stubHint(RVWPTargetHint::make()) {}

// The filled count stays 0 here, so range() is invalid and firstHint() gives the stub until
// setNonEmptyBodyCount is called. Null page info gives a hint with no bodies and zero size.
Ref<HXPageHint> HXPageHint::makeWithPageInfo(HXModelPageInfo* pageInfo) {
    Ref<HXPageHint> hint = make();
    if (!pageInfo) return hint;
    hint->_bodyCount = pageInfo->modelBodyInfos().size();
    if (RVDInfoGeometry* geometry = pageInfo->geometry()) hint->_size = geometry->size();
    for (uint64_t i = 0; i < hint->_bodyCount; ++i) hint->_bodyHints[i] = HXBodyHint::make();
    return hint;
}

template <class F>
void HXPageHint::forEachFilledBody(F&& f) const {
    // The map is sorted by index, so the walk can stop at the first index not below the filled
    // count. With hints at 0, 2 and 5 and a count of 3 it visits 0 and 2, and the missing 1 is
    // skipped.
    for (auto it = _bodyHints.begin(); it != _bodyHints.end() && it->first < _nonEmptyBodyCount; ++it) f(*it->second);
}

HXBodyHint* HXPageHint::bodyHint(uint64_t index) const {
    auto it = _bodyHints.find(index);
    return it == _bodyHints.end() ? nullptr : it->second.get();
}

// Indexing the map inserts a null entry for a new index, and it is filled at once because the walk
// and isEqual dereference entries unchecked. Neither count changes, so the caller must set them.
HXBodyHint& HXPageHint::bodyHintMaking(uint64_t index) {
    Ref<HXBodyHint>& hint = _bodyHints[index];
    if (!hint) hint = HXBodyHint::make();
    return *hint;
}

OBRange HXPageHint::range() const {
    OBRange out = OBInvalidRange;
    forEachFilledBody([&](HXBodyHint& body) {
        const OBRange r = body.range();
        // A body without a range is skipped, since its not-found location would distort the union.
        // Bodies {0, 40} and {40, 25} give {0, 65}.
        if (r.isNotFound()) return;
        out = out.isNotFound() ? r : OBUnionRange(out, r);
    });
    return out;
}

// Answers for any body that has a hint, also one at or past the filled count, which range() leaves
// out.
OBRange HXPageHint::rangeForBodyIndex(uint64_t index) const {
    HXBodyHint* body = bodyHint(index);
    return body ? body->range() : OBInvalidRange;
}

OBRange HXPageHint::anchoredRangeForBodyIndex(uint64_t index) const {
    HXBodyHint* body = bodyHint(index);
    return body ? body->anchoredRange() : OBInvalidRange;
}

// Shifts only the filled bodies; a hint at or past the filled count keeps its old start.
void HXPageHint::offsetStartCharIndicesBy(int64_t delta) {
    forEachFilledBody([&](HXBodyHint& body) { body.offsetStartCharIndexBy(delta); });
}

// Storing hints doesn't mark the body as filled. Until setNonEmptyBodyCount covers this index,
// range() and lastHint() pass over it.
void HXPageHint::setHints_forBodyIndex(const HXBodyHint::TargetHints& hints, uint64_t index) {
    bodyHintMaking(index).setHints(hints);
}

HXBodyHint::TargetHints HXPageHint::hintsForBodyIndex(uint64_t index) const {
    HXBodyHint* body = bodyHint(index);
    return body ? body->hints() : HXBodyHint::TargetHints();
}

const HXBodyHint::TargetHints& HXPageHint::hintsForBodyIndexNoCopy(uint64_t index) const {
    HXBodyHint* body = bodyHint(index);
    return body ? body->hintsNoCopy() : kNoHints;
}

void HXPageHint::setSize_forBodyIndex(GFSize size, uint64_t index) { bodyHintMaking(index).setSize(size); }

GFSize HXPageHint::sizeForBodyIndex(uint64_t index) const {
    HXBodyHint* body = bodyHint(index);
    return body ? body->size() : GFSize{};
}

void HXPageHint::setFirstChildHint_forBodyIndex(Ref<RVDHint> hint, uint64_t index) {
    bodyHintMaking(index).setFirstChildHint(std::move(hint));
}

RVDHint* HXPageHint::firstChildHintForBodyIndex(uint64_t index) const {
    HXBodyHint* body = bodyHint(index);
    return body ? body->firstChildHint() : nullptr;
}

void HXPageHint::setLastChildHint_forBodyIndex(Ref<RVDHint> hint, uint64_t index) {
    bodyHintMaking(index).setLastChildHint(std::move(hint));
}

RVDHint* HXPageHint::lastChildHintForBodyIndex(uint64_t index) const {
    HXBodyHint* body = bodyHint(index);
    return body ? body->lastChildHint() : nullptr;
}

const HXBodyHint::AnchoredPositions& HXPageHint::anchoredAttachmentPositionsForBodyChildAtIndex(uint64_t index) const {
    HXBodyHint* body = bodyHint(index);
    return body ? body->anchoredAttachmentPositions() : kNoPositions;
}

void HXPageHint::setAnchoredAttachmentPositions_forBodyIndex(const HXBodyHint::AnchoredPositions& positions,
                                                            uint64_t index) {
    bodyHintMaking(index).setAnchoredAttachmentPositions(positions);
}

RVWPTargetHint* HXPageHint::firstHintForBodyIndex(uint64_t index) const {
    HXBodyHint* body = bodyHint(index);
    return body ? body->firstHint() : nullptr;
}

RVWPTargetHint* HXPageHint::lastHintForBodyIndex(uint64_t index) const {
    HXBodyHint* body = bodyHint(index);
    return body ? body->lastHint() : nullptr;
}

HXBodyHint* HXPageHint::firstColumn() const { return _nonEmptyBodyCount ? bodyHint(0) : nullptr; }

// The count is tested first because 0 - 1 would wrap to the largest index. A count of 3 gives body
// 2, or null if that body has no hint.
HXBodyHint* HXPageHint::lastColumn() const { return _nonEmptyBodyCount ? bodyHint(_nonEmptyBodyCount - 1) : nullptr; }

RVDHint* HXPageHint::firstChildHint() const {
    HXBodyHint* body = firstColumn();
    return body ? body->firstChildHint() : nullptr;
}

RVDHint* HXPageHint::lastChildHint() const {
    HXBodyHint* body = lastColumn();
    return body ? body->lastChildHint() : nullptr;
}

// Two cases differ here: no filled body gives the stub, but a filled count whose body 0 has no
// hint gives null. Callers must still allow for null, above all after decoding.
RVWPTargetHint* HXPageHint::firstHint() const {
    if (!_nonEmptyBodyCount) return _stubHint.get();
    HXBodyHint* body = firstColumn();
    return body ? body->firstHint() : nullptr;
}

RVWPTargetHint* HXPageHint::lastHint() const {
    if (!_nonEmptyBodyCount) return _stubHint.get();
    HXBodyHint* body = lastColumn();
    return body ? body->lastHint() : nullptr;
}

void HXPageHint::setTopicNumbers(RVWPTopicNumberHints* numbers) {
    // Null clears the numbering.
    _topicNumbers = numbers ? numbers->copy() : Ref<RVWPTopicNumberHints>();
}

void HXPageHint::encodeWithCoder(OBCoder* coder) {
    Ref<RVUIntegerKeyDictionary> bodies = RVUIntegerKeyDictionary::make();
    // Bodies are stored under their index, not as a list, so gaps between them survive the
    // archive.
    for (const auto& [index, body] : _bodyHints) bodies->setObject_forKey(body, index);
    coder->encodeObject_forKey(OBValue(bodies), "bodyHints");
    coder->encodeInteger_forKey(int64_t(_bodyCount), "bodyCount");
    // This count is written as an object while bodyCount is a plain integer. initWithCoder reads
    // each in the same form, so the two methods must change together.
    coder->encodeObject_forKey(OBValue(_nonEmptyBodyCount), "nonEmptyBodyCount");
    coder->encodeObject_forKey(obBox(_size), "size");
}

// Accepts whatever it can read and returns true even when keys are missing. The counts aren't
// compared with each other or with the decoded bodies; the pagination results' isWellFormed
// refuses such mismatches.
bool HXPageHint::initWithCoder(OBCoder* coder) {
    const OBValue bodies = coder->decodeObjectOfClasses_forKey({"RVUIntegerKeyDictionary", "HXBodyHint"}, "bodyHints");
    if (Ref<RVUIntegerKeyDictionary> dictionary = bodies.objectAs<RVUIntegerKeyDictionary>()) {
        // An entry of another class is dropped, so the map never gets a null body but may lack an
        // index that the counts cover.
        for (uint64_t key : dictionary->allKeys())
            if (Ref<HXBodyHint> body = obCast<HXBodyHint>(dictionary->objectForKey(key))) _bodyHints[key] = body;
    }
    const int64_t bodyCount = coder->decodeIntegerForKey("bodyCount");
    // A negative count becomes 0; cast directly, -1 would turn into 2^64-1 bodies.
    _bodyCount = bodyCount > 0 ? uint64_t(bodyCount) : 0;
    _nonEmptyBodyCount = hxUnsignedOrZero(coder->decodeObjectForKey("nonEmptyBodyCount"));
    _size = hxStructOrZero<GFSize>(coder->decodeObjectForKey("size"));
    return true;
}

// The stub and the topic numbers aren't compared. They aren't archived either, so a decoded hint
// can equal the one that was encoded.
bool HXPageHint::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const HXPageHint*>(other);
    if (!o) return false;
    if (o == this) return true;
    if (o->_bodyCount != _bodyCount || o->_nonEmptyBodyCount != _nonEmptyBodyCount ||
        !GFSizeEqualToSize(o->_size, _size) || o->_bodyHints.size() != _bodyHints.size())
        return false;
    // The map sizes already match, so finding each of our indexes on the other side proves that
    // both have the same set.
    for (const auto& [index, body] : _bodyHints) {
        HXBodyHint* theirs = o->bodyHint(index);
        if (!theirs || !body->isEqual(theirs)) return false;
    }
    return true;
}

void HXPageHint::obRegister(OBRegistry& r) {
    r.def<HXPageHint, OBObject>("HXPageHint")
        .adopts("OBSecureCoding")
        .exposed("range", &HXPageHint::range)
        .exposed("rangeForBodyIndex:", &HXPageHint::rangeForBodyIndex)
        .exposed("anchoredRangeForBodyIndex:", &HXPageHint::anchoredRangeForBodyIndex)
        .exposed("offsetStartCharIndicesBy:", &HXPageHint::offsetStartCharIndicesBy)
        .exposed("bodyCount", &HXPageHint::bodyCount)
        .exposed("setBodyCount:", &HXPageHint::setBodyCount)
        .exposed("nonEmptyBodyCount", &HXPageHint::nonEmptyBodyCount)
        .exposed("setNonEmptyBodyCount:", &HXPageHint::setNonEmptyBodyCount)
        .exposed("size", &HXPageHint::size)
        .exposed("setSize:", &HXPageHint::setSize)
        .exposed("encodeWithCoder:", &HXPageHint::encodeWithCoder)
        .exposed("initWithCoder:", &HXPageHint::initWithCoder)
        .classMethod("supportsSecureCoding", &HXPageHint::supportsSecureCoding);
}
