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
// their printed forms (dates with their fraction of a second, which the XML
// form cannot keep). Exits 1 with one line on standard error when the input
// cannot be read or the output written (a file whose objects share one another
// may expand past what XML, JSON or the printed form write out), 2 with one
// line saying what was wrong on a usage error.

#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <unordered_map>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr const char* kUsage = "usage: vyn-plist --to xml|binary|json INPUT OUTPUT | --print INPUT";

// One line saying what was wrong, and the usage.
int usageError(const std::string& what) {
    std::cerr << "vyn-plist: " << what << " (" << kUsage << ")\n";
    return 2;
}

int failed(const std::string& what, const std::string& why) {
    std::cerr << "vyn-plist: " << what << ": " << why << "\n";
    return 1;
}

std::optional<OBData> readInput(const std::string& path, Ref<OBError>* error) {
    if (path != "-") return OBData::dataWithContentsOfFile_options_error(path, 0, error);
    std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    return OBData::fromString(bytes);
}

// The first character that is not blank opens an array or an object (past a byte-order mark).
bool looksLikeJSON(const OBData& data) {
    OBMarkedText wide = obReadWideMarkedText(data.view());
    std::string_view v = wide.utf8 ? std::string_view(*wide.utf8) : data.view();
    if (v.starts_with("\xEF\xBB\xBF")) v.remove_prefix(3);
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

// A date as its description shows it, with the fraction of a second (to the microsecond) that
// the description leaves out.
std::string dateText(OBDate date) {
    std::string text = OBValue(date).description();
    std::optional<OBCivilTime> c = obCivilTime(date);
    if (!c) return text;
    long micro = std::min(std::lround((c->second - std::floor(c->second)) * 1e6), 999999L);
    if (micro == 0) return text;
    std::string fraction = std::to_string(1000000 + micro).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text.insert(text.rfind(' '), "." + fraction);
    return text;
}

// What a form cannot carry, as readable values. Storage the input shares is converted once and
// stays shared, so a small binary property list that shares its objects stays small here.
class Readable {
public:
    explicit Readable(bool forJSON) : _forJSON(forJSON) {}

    OBValue of(const OBValue& v) {
        const void* shared = v.sharedStorage();
        if (!shared) return convert(v);
        auto found = _done.find(shared);
        if (found != _done.end()) return found->second;
        return _done.emplace(shared, convert(v)).first->second;
    }

private:
    bool _forJSON;
    std::unordered_map<const void*, OBValue> _done;

    OBValue convert(const OBValue& v) {
        switch (v.kind()) {
            case OBValue::Kind::Array: {
                OBArray out;
                out.reserve(v.array().size());
                for (const OBValue& e : v.array()) out.push_back(of(e));
                return OBValue(std::move(out));
            }
            case OBValue::Kind::Dictionary: {
                OBDictionary out;
                out.reserve(v.dictionary().size());
                for (const auto& [k, e] : v.dictionary()) out.set(k, of(e));
                return OBValue(std::move(out));
            }
            case OBValue::Kind::Object:
                if (auto uid = v.objectAs<OBPropertyListUID>()) return OBValue::dictionary({{"$uid", uid->value()}});
                return v;
            case OBValue::Kind::Data: return _forJSON ? OBValue(v.description()) : v;
            case OBValue::Kind::Date: return _forJSON ? OBValue(dateText(v.date())) : v;
            default: return v;
        }
    }
};

OBValue readable(const OBValue& v, bool forJSON) { return Readable(forJSON).of(v); }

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

// What is wrong with the arguments, or "" when they are sound.
std::string usageProblem(int argc, char** argv) {
    if (argc < 2) return "no option given";
    std::string mode = argv[1];
    if (mode == "--print") return argc == 3 ? "" : "--print takes one INPUT";
    if (mode != "--to") return "unknown option \"" + mode + "\"";
    if (argc != 5) return "--to takes a form, an INPUT and an OUTPUT";
    std::string form = argv[2];
    if (form != "xml" && form != "binary" && form != "json") return "unknown form \"" + form + "\"";
    return "";
}

int run(int argc, char** argv) {
    if (std::string problem = usageProblem(argc, argv); !problem.empty()) return usageError(problem);
    bool print = std::string(argv[1]) == "--print";
    std::string form = print ? "" : argv[2];
    std::string input = print ? argv[2] : argv[3];
    Ref<OBError> error;
    std::optional<OBData> data = readInput(input, &error);
    if (!data) return failed(input, error ? error->localizedDescription() : "cannot be read");
    OBValue value = parse(*data, &error);
    if (error) return failed(input, error->localizedDescription());
    if (print) {
        std::optional<std::string> text = value.fullDescription();
        if (!text)
            return failed(input, "too large to print: it expands past " + std::to_string(OBValueMaximumExpandedSize) +
                                     " bytes");
        std::cout << *text << "\n";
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
