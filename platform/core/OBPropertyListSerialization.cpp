/*
 * Reads and writes property lists by choosing between the binary and the XML reader or writer.
 * Reading picks the form from the bytes themselves, writing from the format the caller names. The
 * file functions wrap the data functions, adding the path to an error of parsing. The two forms
 * signal failure by throwing OBPropertyListFailure through obPropertyListFail, and
 * obPropertyListReport turns that into the caller's OBError.
 */
#include "platform/core/OBPropertyListSerialization.h"

#include "platform/core/OBBinaryPropertyList.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBXMLPropertyList.h"

OB_REGISTERS(OBPropertyListUID);
OB_REGISTERS(OBPropertyListSerialization);

std::string OBPropertyListUID::description() const { return "<uid " + std::to_string(_value) + ">"; }

bool OBPropertyListUID::isEqual(const OBObject* other) const {
    // The cast gives null both for a null argument and for an object of another type, so either
    // compares unequal.
    auto* uid = dynamic_cast<const OBPropertyListUID*>(other);
    return uid && uid->_value == _value;
}

void OBPropertyListUID::obRegister(OBRegistry& r) {
    r.def<OBPropertyListUID, OBObject>("OBPropertyListUID").exposed("value", &OBPropertyListUID::value).factory({});
}

Ref<OBError> obPropertyListError(int64_t code, std::string_view message) {
    return OBError::make(std::string(OBCocoaErrorDomain), code, message);
}

void obPropertyListFail(std::string message, int64_t code) { throw OBPropertyListFailure{code, std::move(message)}; }

void obPropertyListReport(const OBPropertyListFailure& failure, Ref<OBError>* outError) {
    obSetError(outError, obPropertyListError(failure.code, failure.message));
}

namespace {

// The first character that is not blank, past a byte-order mark.
bool looksLikeXML(const OBData& data) {
    // Must outlive v below, which may view the converted text held inside it.
    OBMarkedText wide = obReadWideMarkedText(data.view());
    // Text its mark's encoding cannot read goes to the XML reader, which says so.
    if (wide.wide && !wide.utf8) return true;
    std::string_view v = wide.wide ? std::string_view(*wide.utf8) : data.view();
    if (v.starts_with("\xEF\xBB\xBF")) v.remove_prefix(3);
    size_t i = v.find_first_not_of(" \t\r\n");
    // Empty or all-blank data finds no character and is not taken for XML.
    return i != std::string_view::npos && v[i] == '<';
}

}  // namespace

OBValue OBPropertyListSerialization::propertyListWithData_options_format_error(const OBData& data, uint64_t,
                                                                              OBPropertyListFormat* format,
                                                                              Ref<OBError>* outError) {
    // The binary header is tested first because it is an exact match, while the XML test merely
    // looks for a leading '<'.
    if (OBBinaryPropertyList::hasHeader(data)) {
        if (format) *format = OBPropertyListBinaryFormat_v1_0;
        return OBBinaryPropertyList::read(data, outError);
    }
    if (!looksLikeXML(data)) {
        obSetError(outError, obPropertyListError(OBPropertyListReadCorruptError,
                                                 "data is not a property list in the XML or the binary form"));
        return {};
    }
    // Set before parsing, so the caller learns the detected form even when the read then fails.
    // Data in neither form leaves *format untouched.
    if (format) *format = OBPropertyListXMLFormat_v1_0;
    return OBXMLPropertyList::read(data, outError);
}

std::optional<OBData> OBPropertyListSerialization::dataWithPropertyList_format_options_error(const OBValue& plist,
                                                                                            OBPropertyListFormat format,
                                                                                            uint64_t,
                                                                                            Ref<OBError>* outError) {
    switch (format) {
        case OBPropertyListBinaryFormat_v1_0: return OBBinaryPropertyList::write(plist, outError);
        case OBPropertyListXMLFormat_v1_0: return OBXMLPropertyList::write(plist, outError);
        // Reached by OBPropertyListOpenStepFormat and by any number that names no format.
        default:
            obSetError(outError, obPropertyListError(OBPropertyListWriteInvalidError,
                                                     "property list format " + std::to_string(uint64_t(format)) +
                                                         " cannot be written"));
            return std::nullopt;
    }
}

bool OBPropertyListSerialization::propertyList_isValidForFormat(const OBValue& plist, OBPropertyListFormat format) {
    // Performs a complete write and drops the bytes, so the answer agrees with a real write but
    // costs as much as one.
    return dataWithPropertyList_format_options_error(plist, format, 0, nullptr).has_value();
}

OBValue OBPropertyListSerialization::propertyListWithContentsOfFile(std::string_view path, uint64_t options,
                                                                    OBPropertyListFormat* format,
                                                                    Ref<OBError>* outError) {
    std::optional<OBData> data = OBData::dataWithContentsOfFile_options_error(path, 0, outError);
    // A failure to read the file has already gone to outError and is passed on without the path
    // being added here.
    if (!data) return {};
    // Parsing reports into a local first, so the path can be added even when the caller passed no
    // outError and the original is not handed out halfway.
    Ref<OBError> error;
    OBValue plist = propertyListWithData_options_format_error(*data, options, format, &error);
    if (error) {
        OBDictionary info = error->userInfo();
        info.set(std::string(OBFilePathErrorKey), OBValue(path));
        // A new error with the same domain and code carries the old user info plus the path.
        obSetError(outError, OBError::make(error->domain(), error->code(), std::move(info)));
    }
    return plist;
}

bool OBPropertyListSerialization::writePropertyList_toFile_format_error(const OBValue& plist, std::string_view path,
                                                                       OBPropertyListFormat format,
                                                                       Ref<OBError>* outError) {
    std::optional<OBData> data = dataWithPropertyList_format_options_error(plist, format, 0, outError);
    // The file is touched only once the bytes exist, so a value the form refuses leaves an
    // existing file as it was.
    return data && data->writeToFile_options_error(path, OBDataWritingAtomic, outError);
}

void OBPropertyListSerialization::obRegister(OBRegistry& r) {
    r.def<OBPropertyListSerialization, OBObject>("OBPropertyListSerialization").factory({});
}
