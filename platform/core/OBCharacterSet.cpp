/*
 * Wraps an ICU UnicodeSet, kept behind Impl, as a reference-counted object. Every set is filled in
 * a fresh Impl and handed to make(), which freezes it unless it is to be mutable. The predefined
 * sets are built on first use by shared() and kept in static slots. Derived sets start from a
 * thawed copy, so the receiver never changes, while the mutating calls pass requireMutable() first
 * and then edit the set in place.
 */
#include "platform/core/OBCharacterSet.h"

#include "platform/core/OBException.h"
#include "platform/core/OBICUSupport.h"
#include "platform/core/OBRuntime.h"

#include <unicode/uniset.h>

#include <mutex>

struct OBCharacterSet::Impl {
    icu::UnicodeSet set;
};

namespace {

// Adds each code point of the text by itself, so order and repeats do not matter: "aab" gives the
// set of "a" and "b".
icu::UnicodeSet fromCharacters(std::string_view characters) {
    icu::UnicodeSet set;
    set.addAll(obICUString(characters));
    return set;
}

// Copies of a frozen set stay frozen unless thawed on purpose.
icu::UnicodeSet thawed(const icu::UnicodeSet& set) {
    // cloneAsThawed() hands over a heap object; the pointer frees it once its value has been
    // copied out.
    std::unique_ptr<icu::UnicodeSet> copy(set.cloneAsThawed());
    return *copy;
}

// Refuses empty ranges and those starting past U+10FFFF, the last code point. firstOf() and
// lastOf() rely on this check: an empty range has no last element.
bool validRange(OBRange r) { return r.length > 0 && r.location <= 0x10FFFF; }
UChar32 firstOf(OBRange r) { return UChar32(r.location); }
// Inclusive, as ICU's add and remove expect, and clipped to the code space: location 0x10FFF0 with
// length 0x100 would end at 0x1100EF and is cut to 0x10FFFF.
UChar32 lastOf(OBRange r) { return UChar32(r.end() - 1 > 0x10FFFF ? 0x10FFFF : r.end() - 1); }

}  // namespace

OBCharacterSet::OBCharacterSet(std::unique_ptr<Impl> impl, bool isMutable) : _impl(std::move(impl)), _mutable(isMutable) {}
OBCharacterSet::~OBCharacterSet() = default;

Ref<OBCharacterSet> OBCharacterSet::make(std::unique_ptr<Impl> impl, bool isMutable) {
    // A frozen set is safe to read from any thread.
    if (!isMutable) impl->set.freeze();
    return adopt(new OBCharacterSet(std::move(impl), isMutable));
}

// The slot is a plain pointer, so it is read and written only under the lock, which all the
// predefined sets share.
Ref<OBCharacterSet> OBCharacterSet::shared(OBCharacterSet*& slot, const char* pattern) {
    static std::mutex lock;
    std::lock_guard guard(lock);
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        auto impl = std::make_unique<Impl>();
        // The first character decides how the text is read, so a plain list of characters must not
        // begin with "[". The host list holds brackets too, but at its end.
        if (pattern[0] == '[') impl->set.applyPattern(icu::UnicodeString(pattern, -1, US_INV), status);
        else impl->set = fromCharacters(pattern);
        // The slot keeps the leaked reference, so the set is never destroyed and later calls get
        // the same object.
        slot = make(std::move(impl), false).leak();  // shared for the life of the process
    }
    return slot;
}

Ref<OBCharacterSet> OBCharacterSet::characterSetWithCharactersInString(std::string_view characters) {
    auto impl = std::make_unique<Impl>();
    impl->set = fromCharacters(characters);
    return make(std::move(impl), false);
}

Ref<OBCharacterSet> OBCharacterSet::characterSetWithRange(OBRange codePoints) {
    auto impl = std::make_unique<Impl>();
    // An invalid range leaves the set empty instead of raising. Location 0x41 with length 3 adds
    // U+0041 to U+0043.
    if (validRange(codePoints)) impl->set.add(firstOf(codePoints), lastOf(codePoints));
    return make(std::move(impl), false);
}

// Each expansion has its own static slot, so each predefined set is built at most once, at its
// first call.
#define OB_SHARED_SET(name, pattern)             \
    Ref<OBCharacterSet> OBCharacterSet::name() { \
        static OBCharacterSet* slot = nullptr;   \
        return shared(slot, pattern);            \
    }

// The doubled backslashes leave the escapes to ICU's pattern parser. \p{Z} covers the line and
// paragraph separators, so the second pattern need not list U+2028 and U+2029.
OB_SHARED_SET(whitespaceCharacterSet, "[\\p{Zs}\\u0009]")
OB_SHARED_SET(whitespaceAndNewlineCharacterSet, "[\\p{Z}\\u0009-\\u000D\\u0085]")
OB_SHARED_SET(newlineCharacterSet, "[\\u000A-\\u000D\\u0085\\u2028\\u2029]")
OB_SHARED_SET(decimalDigitCharacterSet, "[\\p{Nd}]")
OB_SHARED_SET(letterCharacterSet, "[\\p{L}\\p{M}]")
OB_SHARED_SET(lowercaseLetterCharacterSet, "[\\p{Ll}]")
OB_SHARED_SET(uppercaseLetterCharacterSet, "[\\p{Lu}\\p{Lt}]")
OB_SHARED_SET(capitalizedLetterCharacterSet, "[\\p{Lt}]")
OB_SHARED_SET(alphanumericCharacterSet, "[\\p{L}\\p{M}\\p{N}]")
OB_SHARED_SET(punctuationCharacterSet, "[\\p{P}]")
OB_SHARED_SET(symbolCharacterSet, "[\\p{S}]")
OB_SHARED_SET(controlCharacterSet, "[\\p{Cc}\\p{Cf}]")
OB_SHARED_SET(nonBaseCharacterSet, "[\\p{M}]")
OB_SHARED_SET(illegalCharacterSet, "[\\p{Cn}\\p{Noncharacter_Code_Point}]")
// RFC 3986: unreserved characters and sub-delimiters, and what each part adds
// (listed as characters, not as set patterns).
#define OB_URL_BASE "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!$&'()*+,;="
OB_SHARED_SET(URLUserAllowedCharacterSet, OB_URL_BASE)
OB_SHARED_SET(URLPasswordAllowedCharacterSet, OB_URL_BASE)
OB_SHARED_SET(URLHostAllowedCharacterSet, OB_URL_BASE ":[]")
OB_SHARED_SET(URLPathAllowedCharacterSet, OB_URL_BASE ":@/")
OB_SHARED_SET(URLQueryAllowedCharacterSet, OB_URL_BASE ":@/?")
OB_SHARED_SET(URLFragmentAllowedCharacterSet, OB_URL_BASE ":@/?")
#undef OB_URL_BASE

#undef OB_SHARED_SET

bool OBCharacterSet::characterIsMember(char16_t c) const { return _impl->set.contains(UChar32(c)); }
// Takes a whole code point, so it can find characters past U+FFFF. characterIsMember() sees one
// UTF-16 unit and looks up half of a surrogate pair as a code point of its own.
bool OBCharacterSet::longCharacterIsMember(char32_t c) const { return _impl->set.contains(UChar32(c)); }
// True for an empty other set, and for equal sets.
bool OBCharacterSet::isSupersetOfSet(const OBCharacterSet& other) const { return _impl->set.containsAll(other._impl->set); }

Ref<OBCharacterSet> OBCharacterSet::invertedSet() const {
    auto impl = std::make_unique<Impl>();
    // The copy must be thawed: ICU ignores changes to a frozen set, and complement() would leave
    // it as it was.
    impl->set = thawed(_impl->set);
    impl->set.complement();
    return make(std::move(impl), false);
}

// The one place that asks make() for a mutable set. Later edits to the copy do not reach the
// original.
Ref<OBCharacterSet> OBCharacterSet::mutableCopy() const {
    auto impl = std::make_unique<Impl>();
    impl->set = thawed(_impl->set);
    return make(std::move(impl), true);
}

Ref<OBCharacterSet> OBCharacterSet::setByRemovingCharactersInString(std::string_view characters) const {
    auto impl = std::make_unique<Impl>();
    impl->set = thawed(_impl->set);
    // Characters that are not in the set are passed over.
    impl->set.removeAll(fromCharacters(characters));
    return make(std::move(impl), false);
}

Ref<OBCharacterSet> OBCharacterSet::setByAddingCharactersInString(std::string_view characters) const {
    auto impl = std::make_unique<Impl>();
    impl->set = thawed(_impl->set);
    impl->set.addAll(fromCharacters(characters));
    return make(std::move(impl), false);
}

// Called first in each mutating method, so the set is untouched when it raises. Without it, an
// edit to a frozen set would be lost silently.
void OBCharacterSet::requireMutable(const char* method) const {
    if (!_mutable)
        OBException::raise(OBInvalidArgumentException, "-[OBCharacterSet %s]: mutating method sent to immutable object",
                           method);
}

void OBCharacterSet::addCharactersInString(std::string_view characters) {
    requireMutable("addCharactersInString:");
    _impl->set.addAll(fromCharacters(characters));
}

void OBCharacterSet::removeCharactersInString(std::string_view characters) {
    requireMutable("removeCharactersInString:");
    _impl->set.removeAll(fromCharacters(characters));
}

void OBCharacterSet::addCharactersInRange(OBRange codePoints) {
    requireMutable("addCharactersInRange:");
    // An empty or out-of-range request does nothing, but only after the mutability check, so an
    // immutable set raises even then.
    if (validRange(codePoints)) _impl->set.add(firstOf(codePoints), lastOf(codePoints));
}

void OBCharacterSet::removeCharactersInRange(OBRange codePoints) {
    requireMutable("removeCharactersInRange:");
    if (validRange(codePoints)) _impl->set.remove(firstOf(codePoints), lastOf(codePoints));
}

void OBCharacterSet::formUnionWithCharacterSet(const OBCharacterSet& other) {
    requireMutable("formUnionWithCharacterSet:");
    _impl->set.addAll(other._impl->set);
}

void OBCharacterSet::formIntersectionWithCharacterSet(const OBCharacterSet& other) {
    requireMutable("formIntersectionWithCharacterSet:");
    // Keeps only the code points found in both sets; an empty other set empties this one.
    _impl->set.retainAll(other._impl->set);
}

void OBCharacterSet::invert() {
    requireMutable("invert");
    _impl->set.complement();
}

// Compares contents only, so a mutable copy equals its immutable source. Null or an object of
// another type is unequal.
bool OBCharacterSet::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBCharacterSet*>(other);
    return o && o->_impl->set == _impl->set;
}

// Computed from the contents, in step with isEqual(). Editing a mutable set can change its hash,
// so do not edit one while it serves as a key in a hashed container.
size_t OBCharacterSet::hash() const { return size_t(_impl->set.hashCode()); }

OB_REGISTERS(OBCharacterSet);

// Makes part of the interface reachable by selector; the mutating calls are not among the entries.
void OBCharacterSet::obRegister(OBRegistry& r) {
    r.def<OBCharacterSet, OBObject>("OBCharacterSet")
        .exposed("characterIsMember:", &OBCharacterSet::characterIsMember)
        .exposed("longCharacterIsMember:", &OBCharacterSet::longCharacterIsMember)
        .exposed("invertedSet", &OBCharacterSet::invertedSet)
        .exposed("mutableCopy", &OBCharacterSet::mutableCopy)
        .classMethod("characterSetWithCharactersInString:", &OBCharacterSet::characterSetWithCharactersInString)
        .classMethod("whitespaceAndNewlineCharacterSet", &OBCharacterSet::whitespaceAndNewlineCharacterSet)
        .classMethod("URLQueryAllowedCharacterSet", &OBCharacterSet::URLQueryAllowedCharacterSet)
        .classMethod("URLPathAllowedCharacterSet", &OBCharacterSet::URLPathAllowedCharacterSet)
        .factory([] { return Ref<OBObject>(OBCharacterSet::characterSetWithCharactersInString("")); });
}
