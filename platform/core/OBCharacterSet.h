#pragma once
// A set of Unicode characters, for trimming, splitting and percent-encoding.
// The predefined sets and those made from text are immutable and may be shared
// between threads; mutableCopy() gives one that the mutating calls may change
// (on an immutable set they raise "OBInvalidArgumentException").

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <memory>
#include <string_view>

class OBRegistry;

class OBCharacterSet : public OBObject {
public:
    static Ref<OBCharacterSet> characterSetWithCharactersInString(std::string_view characters);
    // Code points location … location + length − 1.
    static Ref<OBCharacterSet> characterSetWithRange(OBRange codePoints);

    static Ref<OBCharacterSet> whitespaceCharacterSet();            // spaces and tab
    static Ref<OBCharacterSet> whitespaceAndNewlineCharacterSet();  // with U+000A–U+000D, U+0085, U+2028, U+2029
    static Ref<OBCharacterSet> newlineCharacterSet();
    static Ref<OBCharacterSet> decimalDigitCharacterSet();
    static Ref<OBCharacterSet> letterCharacterSet();                // letters and marks
    static Ref<OBCharacterSet> lowercaseLetterCharacterSet();
    static Ref<OBCharacterSet> uppercaseLetterCharacterSet();       // with title-case letters
    static Ref<OBCharacterSet> capitalizedLetterCharacterSet();
    static Ref<OBCharacterSet> alphanumericCharacterSet();
    static Ref<OBCharacterSet> punctuationCharacterSet();
    static Ref<OBCharacterSet> symbolCharacterSet();
    static Ref<OBCharacterSet> controlCharacterSet();
    static Ref<OBCharacterSet> nonBaseCharacterSet();
    static Ref<OBCharacterSet> illegalCharacterSet();               // unassigned code points and non-characters

    // What each part of a URL may hold unescaped (RFC 3986): unreserved
    // characters and sub-delimiters, plus ":" "@" "/" "?" for the query and the
    // fragment, ":" "@" "/" for the path, ":" "[" "]" for the host.
    static Ref<OBCharacterSet> URLUserAllowedCharacterSet();
    static Ref<OBCharacterSet> URLPasswordAllowedCharacterSet();
    static Ref<OBCharacterSet> URLHostAllowedCharacterSet();
    static Ref<OBCharacterSet> URLPathAllowedCharacterSet();
    static Ref<OBCharacterSet> URLQueryAllowedCharacterSet();
    static Ref<OBCharacterSet> URLFragmentAllowedCharacterSet();

    bool characterIsMember(char16_t c) const;
    bool longCharacterIsMember(char32_t c) const;
    bool isSupersetOfSet(const OBCharacterSet& other) const;
    bool isMutable() const noexcept { return _mutable; }

    Ref<OBCharacterSet> invertedSet() const;
    Ref<OBCharacterSet> mutableCopy() const;
    // A copy without (or with) the characters of the text, as an immutable set.
    Ref<OBCharacterSet> setByRemovingCharactersInString(std::string_view characters) const;
    Ref<OBCharacterSet> setByAddingCharactersInString(std::string_view characters) const;

    void addCharactersInString(std::string_view characters);
    void removeCharactersInString(std::string_view characters);
    void addCharactersInRange(OBRange codePoints);
    void removeCharactersInRange(OBRange codePoints);
    void formUnionWithCharacterSet(const OBCharacterSet& other);
    void formIntersectionWithCharacterSet(const OBCharacterSet& other);
    void invert();

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

    struct Impl;
    const Impl& impl() const noexcept { return *_impl; }
    ~OBCharacterSet() override;

private:
    OBCharacterSet(std::unique_ptr<Impl> impl, bool isMutable);
    static Ref<OBCharacterSet> make(std::unique_ptr<Impl> impl, bool isMutable);
    // A set pattern ("[\\p{Nd}]") or, when it does not start with "[", the characters themselves.
    static Ref<OBCharacterSet> shared(OBCharacterSet*& slot, const char* patternOrCharacters);
    void requireMutable(const char* method) const;

    std::unique_ptr<Impl> _impl;
    bool _mutable;
};
