// vyn-plist: converts the device's property lists (and JSON) between forms and
// prints them readably.
//
//   vyn-plist --to xml|binary|json INPUT OUTPUT
//   vyn-plist --print INPUT
//
// INPUT is a property list in either form, or JSON; "-" reads standard input
// and writes standard output. Files are written atomically. Forms that cannot
// carry a value get its readable text: in XML and JSON a UID (a keyed
// archive's reference) becomes {"$uid": n}; in JSON data and dates become
// their printed forms. Exits 1 with one line on standard error when the input
// cannot be read or the output written, 2 on a usage error.

#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr const char* kUsage =
    "usage: vyn-plist --to xml|binary|json INPUT OUTPUT\n"
    "       vyn-plist --print INPUT\n"
    "INPUT is a property list (XML or binary) or JSON; \"-\" is standard input or output.\n";

int failed(const std::string& what, const std::string& why) {
    std::cerr << "vyn-plist: " << what << ": " << why << "\n";
    return 1;
}

std::optional<OBData> readInput(const std::string& path, Ref<OBError>* error) {
    if (path != "-") return OBData::dataWithContentsOfFile_options_error(path, 0, error);
    std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    return OBData::fromString(bytes);
}

bool looksLikeJSON(const OBData& data) {
    std::string_view v = data.view();
    size_t i = v.find_first_not_of(" \t\r\n");
    return i != std::string_view::npos && (v[i] == '{' || v[i] == '[');
}

// A property list, else JSON; the property-list error when it is neither.
OBValue parse(const OBData& data, Ref<OBError>* error) {
    Ref<OBError> plistError, jsonError;
    OBValue v = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, &plistError);
    if (!plistError) return v;
    if (looksLikeJSON(data)) v = OBJSONSerialization::JSONObjectWithData_options_error(data, 0, &jsonError);
    *error = looksLikeJSON(data) ? jsonError : plistError;
    return v;
}

// What a form cannot carry, as readable values.
OBValue readable(const OBValue& v, bool forJSON) {
    switch (v.kind()) {
        case OBValue::Kind::Array: {
            OBArray out;
            for (const OBValue& e : v.array()) out.push_back(readable(e, forJSON));
            return OBValue(std::move(out));
        }
        case OBValue::Kind::Dictionary: {
            OBDictionary out;
            for (const auto& [k, e] : v.dictionary()) out.set(k, readable(e, forJSON));
            return OBValue(std::move(out));
        }
        case OBValue::Kind::Object:
            if (auto uid = v.objectAs<OBPropertyListUID>()) return OBValue::dictionary({{"$uid", uid->value()}});
            return v;
        case OBValue::Kind::Data:
        case OBValue::Kind::Date: return forJSON ? OBValue(v.description()) : v;
        default: return v;
    }
}

std::optional<OBData> convert(const OBValue& v, const std::string& form, Ref<OBError>* error) {
    if (form == "binary")
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(v, OBPropertyListBinaryFormat_v1_0, 0, error);
    if (form == "xml")
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(readable(v, false),
                                                                                     OBPropertyListXMLFormat_v1_0, 0, error);
    std::optional<OBData> json = OBJSONSerialization::dataWithJSONObject_options_error(
        readable(v, true), OBJSONWritingPrettyPrinted | OBJSONWritingWithoutEscapingSlashes | OBJSONWritingFragmentsAllowed,
        error);
    if (json) json->append("\n", 1);
    return json;
}

bool writeOutput(const OBData& data, const std::string& path, Ref<OBError>* error) {
    if (path != "-") return data.writeToFile_options_error(path, OBDataWritingAtomic, error);
    return std::fwrite(data.bytes(), 1, data.length(), stdout) == data.length() && std::fflush(stdout) == 0;
}

int run(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    bool print = mode == "--print" && argc == 3;
    std::string form = mode == "--to" && argc == 5 ? argv[2] : "";
    if (!print && form != "xml" && form != "binary" && form != "json") {
        std::cerr << kUsage;
        return 2;
    }
    std::string input = print ? argv[2] : argv[3];
    Ref<OBError> error;
    std::optional<OBData> data = readInput(input, &error);
    if (!data) return failed(input, error ? error->localizedDescription() : "cannot be read");
    OBValue value = parse(*data, &error);
    if (error) return failed(input, error->localizedDescription());
    if (print) {
        std::cout << value.description() << "\n";
        return std::cout.flush() ? 0 : failed("-", "cannot be written");
    }
    std::string output = argv[4];
    std::optional<OBData> out = convert(value, form, &error);
    if (!out) return failed(input, "cannot be written as " + form + ": " + error->localizedDescription());
    if (!writeOutput(*out, output, &error)) return failed(output, error ? error->localizedDescription() : "cannot be written");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return run(argc, argv);
}
