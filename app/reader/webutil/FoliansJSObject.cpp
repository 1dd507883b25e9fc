/*
 * Builds the "Folians" object for page script from two static tables, one for values and one for
 * functions, held in a process-wide class cache. scriptObjectAvailable gets the class from that
 * cache and hangs a new object on the window. Calls from the page then land in the callbacks here,
 * which check their arguments themselves; the page-count callback measures the document and leaves
 * the arithmetic to the static paginate.
 */
#include "app/reader/webutil/FoliansJSObject.h"

#include "app/reader/webutil/FoliansScriptUtilities.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBString.h"
#include "platform/web/script/Script.h"
#include <cmath>
#include <string>

namespace {

constexpr ScriptPropertyAttributes kFoliansAttributes = kScriptPropertyAttributeReadOnly | kScriptPropertyAttributeDontDelete;

ScriptValueRef versionGetter(ScriptContextRef ctx, ScriptObjectRef, ScriptStringRef, ScriptValueRef*) {
    const OBBundle* bundle = OBBundle::mainBundle();
    const std::string version = bundle ? bundle->objectForInfoDictionaryKey(OBBundleShortVersionStringKey).stringValue() : "";
    return ScriptValueMakeStringFromUTF8CString(ctx, version.c_str());
}

ScriptValueRef paginateFunction(ScriptContextRef ctx, ScriptObjectRef, ScriptObjectRef, size_t count,
                                const ScriptValueRef arguments[], ScriptValueRef* exception) {
    // Stays −1 unless both arguments are real numbers and the root yields a numeric width. Strings
    // are not coerced, so '300' also answers −1.
    double answer = -1;

    if (count >= 2 && ScriptValueIsNumber(ctx, arguments[0]) && ScriptValueIsNumber(ctx, arguments[1])) {
        ScriptObjectRef root = ScriptGetDocumentElement(ctx, exception);
        ScriptValueRef width = root ? ScriptObjectGetPropertyWithUTF8CString(ctx, root, "scrollWidth", exception) : nullptr;
        if (width && ScriptValueIsNumber(ctx, width))
            answer = FoliansJSObject::paginate(ScriptValueToNumber(ctx, arguments[0], nullptr),
                                               ScriptValueToNumber(ctx, arguments[1], nullptr),
                                               ScriptValueToNumber(ctx, width, nullptr));
    }
    return ScriptValueMakeNumber(ctx, answer);
}

// Cut at a character boundary, so the line stays valid UTF-8.
std::string bounded(std::string line) {
    if (line.size() <= FoliansJSObject::kMaximumLogLineBytes) return line;
    // line[end] is the first byte dropped. While it is a continuation byte the cut moves back: a
    // three-byte character starting at byte 4095 is removed whole and 4095 bytes stay.
    size_t end = FoliansJSObject::kMaximumLogLineBytes;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    line.resize(end);
    return line + "…";
}

ScriptValueRef logFunction(ScriptContextRef ctx, ScriptObjectRef, ScriptObjectRef, size_t count,
                           const ScriptValueRef arguments[], ScriptValueRef*) {
    std::string line;
    for (size_t i = 0; i < count; ++i) {
        std::optional<std::string> text = OBStringCreateFromScriptString(ctx, arguments[i]);
        // One argument without a string form, such as an object whose toString throws, drops the
        // whole line, including the arguments already joined.
        if (!text) return nullptr;
        if (i) line += ", ";
        line += *text;
        // Later arguments would be cut off anyway, so they are not converted and their toString
        // never runs.
        if (line.size() > FoliansJSObject::kMaximumLogLineBytes) break;
    }
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "JS");
    log->notice("Folians JS log: %@", bounded(std::move(line)));
    return ScriptValueMakeUndefined(ctx);
}

// The tables are passed without a count; the null-named last row marks the end and must stay last.
const ScriptStaticValue kStaticValues[] = {{"version", versionGetter, nullptr, kFoliansAttributes}, {nullptr, nullptr, nullptr, 0}};
const ScriptStaticFunction kStaticFunctions[] = {
    {"paginate", paginateFunction, kFoliansAttributes}, {"log", logFunction, kFoliansAttributes}, {nullptr, nullptr, 0}};


}  // namespace

ScriptClassCache& FoliansJSObject::FoliansJSObjectClass = *new ScriptClassCache("Folians", kStaticValues, kStaticFunctions);

FoliansJSObject::~FoliansJSObject() = default;

FoliansJSObject* FoliansJSObject::getJSObjHandler() {
    static FoliansJSObject* handler = new FoliansJSObject;
    return handler;
}

void FoliansJSObject::scriptObjectAvailable(ScriptContextRef ctx, ScriptObjectRef windowObject) {
    ScriptClassRef cls = getJSClassDefinition(true);
    if (!ctx || !windowObject || !cls) return;
    ScriptObjectSetPropertyWithUTF8CString(ctx, windowObject, "Folians", ScriptObjectMake(ctx, cls, nullptr),
                                           kFoliansAttributes, nullptr);
}

ScriptClassRef FoliansJSObject::getJSClassDefinition(bool create) { return FoliansJSObjectClass.get(create); }

void FoliansJSObject::FoliansIsQuittingJS() { FoliansJSObjectClass.release(); }

double FoliansJSObject::paginate(double pageWidth, double gutterWidth, double scrollWidth) {
    if (!std::isfinite(pageWidth) || pageWidth <= 0 || !std::isfinite(gutterWidth) || !std::isfinite(scrollWidth)) return 0;
    // The sum is narrowed first and checked afterwards, because narrowing can turn a tiny positive
    // sum into 0, and two huge finite widths can add up to infinity. Widths 10 and −10 also stop
    // here.
    const float divisor = float(pageWidth + gutterWidth);
    if (!(divisor > 0) || !std::isfinite(divisor)) return 0;
    // The result is not rounded: 300, 10 and 3100 give 3110 / 310, about 10.03.
    return (gutterWidth + scrollWidth) / double(divisor);
}
