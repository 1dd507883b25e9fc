/*
 * Narrows a text search to the documents that may hold the query, so that only those need a full
 * search. Text is folded to plain characters, each short run of them is hashed to a 64-bit key,
 * and an open-addressing table leads from a key to the numbers of its documents. A query is folded
 * and hashed in the same way, and its document lists are looked up or intersected. The answer may
 * name too many documents, but it leaves out none that holds the folded query within one added
 * text.
 */
#include "platform/frameworks/vxcommoncore/VXLibraryFragmentFilter.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

OB_REGISTERS(VXLibraryFragmentFilter);

namespace {

constexpr int64_t kArchiveVersion = 1;
constexpr int64_t kLongestFragment = 8;

void foldInto(char32_t c, const icu::Normalizer2* nfd, std::vector<char32_t>& out) {
    // Line separators beyond ASCII become a space like the ASCII ones, so a query with a space
    // also matches across such a line end.
    if (c == 0x85 || c == 0x2028 || c == 0x2029) {
        out.push_back(U' ');
        return;
    }
    // Decomposed, fully case-folded ("ß" is "ss", as a case-insensitive search
    // sees it), decomposed again, without combining marks.
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text{UChar32(c)};
    if (nfd) text = nfd->normalize(text, status);
    text.foldCase(U_FOLD_CASE_DEFAULT);
    if (nfd) text = nfd->normalize(text, status);
    // Walked by code point, because ICU strings are UTF-16 and a character such as an emoji takes
    // two units.
    for (int32_t i = 0; i < text.length();) {
        UChar32 d = text.char32At(i);
        i += U16_LENGTH(d);
        // Drops marks of every kind: "İ" becomes "I" and a dot above, then "i" and the dot, then
        // plain "i". A mark standing alone leaves nothing, so folded text can be shorter than its
        // source, or empty.
        if (U_GET_GC_MASK(d) & U_GC_M_MASK) continue;
        out.push_back(char32_t(d));
    }
}

// FNV-1a over the characters; a collision only names a document too many.
constexpr uint64_t kOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kPrime = 0x100000001b3ull;
// Takes in one character at a time, so the hash of a run continues the hash of the run one
// character shorter; fragmentKeys depends on this.
inline uint64_t step(uint64_t h, char32_t c) { return (h ^ uint64_t(c)) * kPrime; }

// Brings the high bits of a key down into the low ones, since the table takes its index from the
// low bits only.
inline uint64_t spread(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return k;
}

// Writes seven bits to a byte, lowest first, with the top bit set on each byte but the last: 300
// becomes 0xAC 0x02.
void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

// Moves p past the number it reads. It fails when the bytes run out or when ten bytes go by
// without a last one, and p is not put back then.
bool getVarint(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (p == end) return false;
        uint8_t b = *p++;
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// Both lists must be sorted and free of repeats, which addPosting ensures and documentsOf
// preserves.
void intersectInto(std::vector<uint32_t>& acc, const std::vector<uint32_t>& other) {
    std::vector<uint32_t> out;
    std::set_intersection(acc.begin(), acc.end(), other.begin(), other.end(), std::back_inserter(out));
    acc.swap(out);
}

}  // namespace

// Each character is folded on its own, so the folded form of a substring is itself a substring of
// the folded text. Fragment lookup rests on this: documents and queries must both pass through
// here.
std::vector<char32_t> VXLibraryFragmentFilterFold(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    static const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = int32_t(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // Malformed UTF-8 becomes the replacement character instead of ending the text.
        if (c < 0) c = 0xFFFD;
        if (c < 0x80) {
            // Line ends are replaced one character at a time, so CR LF gives two spaces.
            if (c >= 0x0A && c <= 0x0D) c = ' ';
            else if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
            out.push_back(char32_t(c));
        } else {
            foldInto(char32_t(c), nfd, out);
        }
    }
    return out;
}

VXLibraryFragmentFilter::VXLibraryFragmentFilter(const VXLibraryFragmentFilterSpecification& spec) : _spec(spec) {
    normalizeSpecification();
    reset();
}

Ref<VXLibraryFragmentFilter> VXLibraryFragmentFilter::makeWithFilterSpecification(const VXLibraryFragmentFilterSpecification& spec) {
    return adopt(new VXLibraryFragmentFilter(spec));
}

void VXLibraryFragmentFilter::normalizeSpecification() {
    // The longest length is settled first because it bounds the shortest: a minimum of 5 with a
    // maximum of 3 becomes 3 and 3. Later code turns both into size_t and counts on their being
    // positive and in order.
    _spec.maximumFragmentLength = std::clamp<int64_t>(_spec.maximumFragmentLength, 1, kLongestFragment);
    _spec.minimumFragmentLength = std::clamp<int64_t>(_spec.minimumFragmentLength, 1, _spec.maximumFragmentLength);
    // The negated test also catches NaN; a coverage out of range becomes 1, which looks up every
    // window of a long query.
    if (!(_spec.queryFragmentCoverage > 0) || _spec.queryFragmentCoverage > 1) _spec.queryFragmentCoverage = 1.0;
}

void VXLibraryFragmentFilter::reset() {
    _identifiers.clear();
    _numbers.clear();
    // The number of slots must be a power of two, since probing wraps with a mask of size - 1;
    // grow() keeps this by doubling.
    _slots.assign(1024, Slot{});
    _used = 0;
    _lists.clear();
}

uint64_t VXLibraryFragmentFilter::keyOf(const char32_t* characters, size_t length) const {
    uint64_t h = kOffset;
    for (size_t i = 0; i < length; ++i) h = step(h, characters[i]);
    return h;
}

// Hashes the runs from each start in one pass, lengthening the run by a character at a time. With
// lengths 2 to 3, "abcd" gives the keys of ab, abc, bc, bcd and cd. The results must equal keyOf
// for the same characters, or queries would miss them. Text below the shortest length gives no
// keys.
std::vector<uint64_t> VXLibraryFragmentFilter::fragmentKeys(const std::vector<char32_t>& text) const {
    size_t shortest = size_t(_spec.minimumFragmentLength), longest = size_t(_spec.maximumFragmentLength);
    std::vector<uint64_t> keys;
    keys.reserve(text.size() * (longest - shortest + 1));
    for (size_t i = 0; i < text.size(); ++i) {
        uint64_t h = kOffset;
        for (size_t len = 1; len <= longest && i + len <= text.size(); ++len) {
            h = step(h, text[i + len - 1]);
            if (len >= shortest) keys.push_back(h);
        }
    }
    // Repeats are left in: a posting for the document being added is found at
    // once, which costs less than sorting the keys away first.
    return keys;
}

// Probes slot by slot from the key's home position. The first empty slot proves the key absent,
// because slots are never freed one by one, and the search ends because insertSlot keeps at least
// a quarter of the table empty.
const VXLibraryFragmentFilter::Slot* VXLibraryFragmentFilter::find(uint64_t key) const {
    size_t mask = _slots.size() - 1;
    for (size_t i = spread(key) & mask;; i = (i + 1) & mask) {
        const Slot& s = _slots[i];
        if (s.first == kEmpty) return nullptr;
        if (s.key == key) return &s;
    }
}

VXLibraryFragmentFilter::Slot* VXLibraryFragmentFilter::find(uint64_t key) {
    return const_cast<Slot*>(static_cast<const VXLibraryFragmentFilter*>(this)->find(key));
}

void VXLibraryFragmentFilter::grow() {
    std::vector<Slot> old;
    old.swap(_slots);
    _slots.assign(old.size() * 2, Slot{});
    size_t mask = _slots.size() - 1;
    // The mask has changed, so each key is placed anew. The document lists stay where they are, as
    // a slot holds only an index into _lists.
    for (const Slot& s : old) {
        if (s.first == kEmpty) continue;
        size_t i = spread(s.key) & mask;
        while (_slots[i].first != kEmpty) i = (i + 1) & mask;
        _slots[i] = s;
    }
}

// The caller must have found the key absent and must set first at once, as the slot counts as
// empty until then. Growing makes earlier slot pointers and references invalid. With 1024 slots,
// the 769th key makes the table grow, as 769 * 4 is more than 1024 * 3.
VXLibraryFragmentFilter::Slot& VXLibraryFragmentFilter::insertSlot(uint64_t key) {
    if ((_used + 1) * 4 > _slots.size() * 3) grow();
    size_t mask = _slots.size() - 1;
    size_t i = spread(key) & mask;
    while (_slots[i].first != kEmpty) i = (i + 1) & mask;
    _slots[i].key = key;
    ++_used;
    return _slots[i];
}

// Keeps each key's documents sorted and unique: documents come in rising
// numbers, but text added to an earlier identifier comes late.
void VXLibraryFragmentFilter::addPosting(uint64_t key, uint32_t document) {
    Slot* slot = find(key);
    if (!slot) {
        Slot& s = insertSlot(key);
        s.first = document;
        return;
    }
    if (slot->first == document) return;
    // A list is made only for a key's second document; a key with a single document needs no more
    // than its slot.
    if (slot->more == kNone) {
        slot->more = uint32_t(_lists.size());
        _lists.emplace_back();
    }
    std::vector<uint32_t>& rest = _lists[slot->more];
    // Keeps the smallest number in the slot. With 4 in the slot and 7 in the list, adding 2 puts 2
    // in the slot and carries 4 on into the list, which becomes 4, 7.
    if (document < slot->first) std::swap(document, slot->first);
    if (rest.empty() || rest.back() < document) {
        rest.push_back(document);
        return;
    }
    if (rest.back() == document) return;
    auto it = std::lower_bound(rest.begin(), rest.end(), document);
    if (it == rest.end() || *it != document) rest.insert(it, document);
}

std::vector<uint32_t> VXLibraryFragmentFilter::documentsOf(const Slot& slot) const {
    // The slot's own number is the smallest, so putting it in front leaves the whole list sorted.
    std::vector<uint32_t> docs{slot.first};
    if (slot.more != kNone) docs.insert(docs.end(), _lists[slot.more].begin(), _lists[slot.more].end());
    return docs;
}

void VXLibraryFragmentFilter::addDocument_withIdentifier(std::string_view text, const std::string& identifier) {
    addFragmentKeys_withIdentifier(fragmentKeysOfText(text), identifier);
}

// Reads only the settings and not the table, so keys can be made apart from adding them. They suit
// only a filter with the same fragment lengths.
std::vector<uint64_t> VXLibraryFragmentFilter::fragmentKeysOfText(std::string_view text) const {
    return fragmentKeys(VXLibraryFragmentFilterFold(text));
}

void VXLibraryFragmentFilter::addFragmentKeys_withIdentifier(const std::vector<uint64_t>& keys, const std::string& identifier) {
    // A new identifier takes the next free number, which is its index in _identifiers. A known one
    // keeps its number and gains keys, while those of its earlier text stay.
    auto [it, added] = _numbers.try_emplace(identifier, uint32_t(_identifiers.size()));
    if (added) _identifiers.push_back(identifier);
    uint32_t document = it->second;
    for (uint64_t key : keys) addPosting(key, document);
}

bool VXLibraryFragmentFilter::containsDocumentWithIdentifier(const std::string& identifier) const {
    return _numbers.count(identifier) != 0;
}

std::set<std::string> VXLibraryFragmentFilter::candidateIdentifiersForQuery(std::string_view query) const {
    std::vector<char32_t> q = VXLibraryFragmentFilterFold(query);
    size_t shortest = size_t(_spec.minimumFragmentLength), longest = size_t(_spec.maximumFragmentLength);
    std::set<std::string> out;
    if (q.size() < shortest) {  // the empty query, or too short to look up: every document may hold it
        out.insert(_identifiers.begin(), _identifiers.end());
        return out;
    }
    std::vector<uint32_t> docs;
    // A query of this length was stored whole as a fragment, so a single lookup answers it.
    if (q.size() <= longest) {
        const Slot* slot = find(keyOf(q.data(), q.size()));
        if (slot) docs = documentsOf(*slot);
    } else {
        // The longest fragments, spread over the query from its first to its last.
        size_t windows = q.size() - longest + 1;
        // Ten folded characters with a longest fragment of 4 have 7 windows; a coverage of 0.5
        // uses 4 of them, starting at 0, 2, 4 and 6.
        size_t used = std::clamp<size_t>(size_t(std::ceil(_spec.queryFragmentCoverage * double(windows))), 1, windows);
        std::vector<std::vector<uint32_t>> lists;
        for (size_t k = 0; k < used; ++k) {
            // A single window is handled apart, since used - 1 would then divide by zero.
            size_t at = used == 1 ? 0 : k * (windows - 1) / (used - 1);
            const Slot* slot = find(keyOf(q.data() + at, longest));
            // When one fragment of the query is in no document, no document can hold the query.
            if (!slot) return out;
            lists.push_back(documentsOf(*slot));
        }
        // Starting from the shortest list keeps the intermediate results small, and the loop stops
        // once nothing is left.
        std::sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
        docs = std::move(lists.front());
        for (size_t k = 1; k < lists.size() && !docs.empty(); ++k) intersectInto(docs, lists[k]);
    }
    for (uint32_t d : docs) out.insert(_identifiers[d]);
    return out;
}

// Archived form: the filter settings, the identifiers in order, and the table as
// bytes: for each key, the key (8 bytes, little-endian), the number of its
// documents and their numbers as rising differences (varints).
void VXLibraryFragmentFilter::encodeWithCoder(OBCoder* coder) {
    coder->encodeInt64_forKey(kArchiveVersion, "version");
    coder->encodeDouble_forKey(_spec.queryFragmentCoverage, "queryFragmentCoverage");
    coder->encodeInt64_forKey(_spec.minimumFragmentLength, "minimumFragmentLength");
    coder->encodeInt64_forKey(_spec.maximumFragmentLength, "maximumFragmentLength");
    OBArray ids;
    for (const auto& id : _identifiers) ids.push_back(OBValue(id));
    coder->encodeObject_forKey(OBValue(ids), "identifiers");
    std::vector<uint8_t> table;
    putVarint(table, _used);
    for (const Slot& s : _slots) {
        if (s.first == kEmpty) continue;
        for (int b = 0; b < 8; ++b) table.push_back(uint8_t(s.key >> (8 * b)));
        std::vector<uint32_t> docs = documentsOf(s);
        putVarint(table, docs.size());
        // Starting from 0 makes the first difference the document number itself: 3, 5, 9 is
        // written as 3, 2, 4.
        uint32_t last = 0;
        for (uint32_t d : docs) {
            putVarint(table, d - last);
            last = d;
        }
    }
    coder->encodeBytes_length_forKey(table.data(), table.size(), "fragments");
}

// Checks every document number against the identifiers, because queries later use these numbers as
// indices without a test. After a false result the filter may hold part of the archive.
bool VXLibraryFragmentFilter::initWithCoder(OBCoder* coder) {
    if (coder->decodeInt64ForKey("version") != kArchiveVersion) return false;
    _spec.queryFragmentCoverage = coder->decodeDoubleForKey("queryFragmentCoverage");
    _spec.minimumFragmentLength = coder->decodeInt64ForKey("minimumFragmentLength");
    _spec.maximumFragmentLength = coder->decodeInt64ForKey("maximumFragmentLength");
    normalizeSpecification();
    reset();
    OBValue ids = coder->decodeObjectOfClasses_forKey({"OBArray", "OBString"}, "identifiers");
    if (!ids.isArray()) return false;
    for (const OBValue& id : ids.array()) {
        // A repeated identifier is refused, since _numbers and _identifiers must match one to one.
        if (!id.isString() || !_numbers.try_emplace(id.string(), uint32_t(_identifiers.size())).second) return false;
        _identifiers.push_back(id.string());
    }
    size_t length = 0;
    const uint8_t* p = coder->decodeBytesForKey_returnedLength("fragments", &length);
    // An archive without a table is accepted only when it names no documents.
    if (!p) return _identifiers.empty();
    const uint8_t* end = p + length;
    uint64_t keys;
    if (!getVarint(p, end, keys)) return false;
    for (uint64_t k = 0; k < keys; ++k) {
        if (end - p < 8) return false;
        uint64_t key = 0;
        for (int b = 0; b < 8; ++b) key |= uint64_t(*p++) << (8 * b);
        uint64_t count, doc = 0;
        // A key is written only with at least one document, and with each at most once, so a count
        // outside that range cannot come from encodeWithCoder.
        if (!getVarint(p, end, count) || count == 0 || count > _identifiers.size()) return false;
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t delta;
            if (!getVarint(p, end, delta)) return false;
            doc += delta;
            if (doc >= _identifiers.size()) return false;
            // Adding through addPosting lets the table grow as needed and keeps the lists sorted;
            // a zero difference after the first only repeats a document and adds nothing.
            addPosting(key, uint32_t(doc));
        }
    }
    // Bytes left over after the last key also make the archive invalid.
    return p == end;
}

void VXLibraryFragmentFilter::obRegister(OBRegistry& r) {
    r.def<VXLibraryFragmentFilter, OBObject>("VXLibraryFragmentFilter")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &VXLibraryFragmentFilter::encodeWithCoder)
        .exposed("initWithCoder:", &VXLibraryFragmentFilter::initWithCoder)
        .classMethod("supportsSecureCoding", &VXLibraryFragmentFilter::supportsSecureCoding)
        .exposed("containsDocumentWithIdentifier:", &VXLibraryFragmentFilter::containsDocumentWithIdentifier)
        .exposed("documentCount", &VXLibraryFragmentFilter::documentCount)
        .exposed("allIdentifiers", &VXLibraryFragmentFilter::allIdentifiers);
}
