/*
 * Wraps one object of a PDF, holding the document it belongs to and one reference to the
 * underlying pdf_obj. Wrappers are made only in adoptObject, and the lookups by key and by index
 * pass their results through it, so a missing value and a null one both reach the caller as a null
 * Ref. The typed readers check the kind first and give an empty or zero value when it does not
 * fit.
 */
#include "GFPDFObject.h"

#include "GFPDFDocument.h"
#include "GFPDFShim.h"
#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(GFPDFObject);

Ref<GFPDFObject> GFPDFObject::adoptObject(const Ref<GFPDFDocument>& document, pdf_obj* obj) {
    if (!obj || !document) return nullptr;
    if (gfpdf_obj_kind(document->shim(), obj) == GFPDF_NULL) {
        // The reference was handed over by the caller and no wrapper will exist to release it, so
        // it has to be dropped here.
        gfpdf_drop_obj(document->shim(), obj);
        return nullptr;
    }
    return adopt(new GFPDFObject(document, obj));
}

// _document is still held while this body runs, because members are destroyed after it.
GFPDFObject::~GFPDFObject() { gfpdf_drop_obj(_document->shim(), _obj); }

GFPDFObjectKind GFPDFObject::kind() const { return GFPDFObjectKind(gfpdf_obj_kind(_document->shim(), _obj)); }

Ref<GFPDFObject> GFPDFObject::objectForKey(std::string_view key) const {
    if (!isDictionary()) return nullptr;
    // A string_view need not end in a zero byte, and the shim takes a C string.
    std::string k(key);
    return adoptObject(_document, gfpdf_dict_get(_document->shim(), _obj, k.c_str(), nullptr));
}

Ref<GFPDFObject> GFPDFObject::inheritableObjectForKey(std::string_view key) const {
    if (!isDictionary()) return nullptr;
    std::string k(key);
    return adoptObject(_document, gfpdf_dict_get_inheritable(_document->shim(), _obj, k.c_str(), nullptr));
}

std::vector<std::string> GFPDFObject::keys() const {
    std::vector<std::string> out;
    if (!isDictionary()) return out;
    int n = gfpdf_dict_len(_document->shim(), _obj);
    // A key that comes back null is skipped, so the list can be shorter than n.
    for (int i = 0; i < n; ++i)
        if (const char* k = gfpdf_dict_key(_document->shim(), _obj, i)) out.emplace_back(k);
    return out;
}

int64_t GFPDFObject::count() const { return isArray() ? gfpdf_array_len(_document->shim(), _obj) : 0; }

Ref<GFPDFObject> GFPDFObject::objectAtIndex(int64_t index) const {
    // count() is 0 for anything but an array, so this test turns away other kinds as well, before
    // the index is narrowed to int.
    if (index < 0 || index >= count()) return nullptr;
    return adoptObject(_document, gfpdf_array_get(_document->shim(), _obj, int(index), nullptr));
}

std::string GFPDFObject::name() const { return isName() ? gfpdf_name(_document->shim(), _obj) : ""; }

std::string GFPDFObject::text() const {
    if (!isString()) return {};
    const char* t = gfpdf_text(_document->shim(), _obj, nullptr);
    // Building a std::string from a null pointer is undefined, hence the test.
    return t ? t : "";
}

double GFPDFObject::numberValue() const { return isNumber() ? gfpdf_number(_document->shim(), _obj) : 0; }

int64_t GFPDFObject::integerValue() const {
    double v = numberValue();
    // Out-of-range numbers in a file must not become undefined conversions.
    if (!std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18) return 0;
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return int64_t(v);
}

bool GFPDFObject::boolValue() const {
    return kind() == GFPDFObjectKind::Boolean && gfpdf_bool(_document->shim(), _obj);
}

int64_t GFPDFObject::objectNumber() const { return gfpdf_obj_number(_document->shim(), _obj); }

// Compares the underlying objects, since two lookups of the same key give two wrappers. Null or
// another class fails the cast and is unequal.
bool GFPDFObject::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const GFPDFObject*>(other);
    return o && o->_document == _document && gfpdf_same_object(_document->shim(), _obj, o->_obj);
}

std::string GFPDFObject::description() const {
    // Indexed by the value of GFPDFObjectKind, so the order must follow that enum: Dictionary is 7
    // and picks the eighth name.
    static const char* const kinds[] = {"null", "boolean", "integer", "real", "name", "string", "array", "dictionary"};
    return std::string("<GFPDFObject ") + kinds[int(kind())] + " #" + std::to_string(objectNumber()) + ">";
}

void GFPDFObject::obRegister(OBRegistry& r) {
    r.def<GFPDFObject, OBObject>("GFPDFObject")
        .exposed("count", &GFPDFObject::count)
        .exposed("name", &GFPDFObject::name)
        .exposed("text", &GFPDFObject::text)
        .exposed("numberValue", &GFPDFObject::numberValue)
        .exposed("integerValue", &GFPDFObject::integerValue)
        .exposed("boolValue", &GFPDFObject::boolValue)
        .exposed("objectNumber", &GFPDFObject::objectNumber);
}
