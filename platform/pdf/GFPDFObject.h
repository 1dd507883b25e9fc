#pragma once
// One object of a PDF file as the file holds it: a dictionary, array, name,
// string, number, boolean or null, already resolved from its indirect
// reference. Two objects are equal when they are the same object of the file
// (how page dictionaries are matched to page numbers).
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GFPDFDocument;
class OBRegistry;
struct pdf_obj;

enum class GFPDFObjectKind : int32_t {
    Null = 0,
    Boolean = 1,
    Integer = 2,
    Real = 3,
    Name = 4,
    String = 5,
    Array = 6,
    Dictionary = 7,
};

class GFPDFObject : public OBObject {
public:
    // Takes over one reference of obj; null for a null object.
    static Ref<GFPDFObject> adoptObject(const Ref<GFPDFDocument>& document, pdf_obj* obj);
    ~GFPDFObject() override;

    GFPDFObjectKind kind() const;
    bool isDictionary() const { return kind() == GFPDFObjectKind::Dictionary; }
    bool isArray() const { return kind() == GFPDFObjectKind::Array; }
    bool isName() const { return kind() == GFPDFObjectKind::Name; }
    bool isString() const { return kind() == GFPDFObjectKind::String; }
    bool isNumber() const { return kind() == GFPDFObjectKind::Integer || kind() == GFPDFObjectKind::Real; }

    // Dictionaries: the value of a key, resolved; null when missing or not a dictionary.
    Ref<GFPDFObject> objectForKey(std::string_view key) const;
    // The value of a key looked up through the page tree's parents too.
    Ref<GFPDFObject> inheritableObjectForKey(std::string_view key) const;
    std::vector<std::string> keys() const;
    // Arrays: the element count (0 for anything else) and one element, resolved.
    int64_t count() const;
    Ref<GFPDFObject> objectAtIndex(int64_t index) const;

    std::string name() const;            // "" unless a name
    std::string text() const;            // a string as UTF-8 (PDF text encodings decoded)
    double numberValue() const;          // 0 unless a number
    int64_t integerValue() const;
    bool boolValue() const;
    // The object number in the file, 0 for a direct object.
    int64_t objectNumber() const;

    const Ref<GFPDFDocument>& document() const noexcept { return _document; }
    pdf_obj* pdfObject() const noexcept { return _obj; }

    bool isEqual(const OBObject* other) const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    GFPDFObject(Ref<GFPDFDocument> document, pdf_obj* obj) : _document(std::move(document)), _obj(obj) {}

    Ref<GFPDFDocument> _document;
    pdf_obj* _obj;
};
