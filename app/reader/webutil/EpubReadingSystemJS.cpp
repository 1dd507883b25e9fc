/*
 * Gives book scripts a navigator.epubReadingSystem object and lets native code ask such an object
 * about its frame. installIntoFrame finds a frame's context and window and hands them to
 * installIntoContext, which takes the script class from the shared cache and hangs a new object on
 * the navigator. The main-frame flag travels as the object's private pointer, which
 * EpubReadingSystemIsMainFrame reads back. The class is built on first use and let go in
 * FoliansIsQuittingJS.
 */
#include "app/reader/webutil/EpubReadingSystemJS.h"

#include "app/reader/webutil/FoliansScriptUtilities.h"
#include "platform/core/OBBundle.h"
#include "platform/web/script/Script.h"
#include "platform/web/view/WebFrame.h"
#include <string>
#include <string_view>

namespace {

constexpr ScriptPropertyAttributes kReadOnly = kScriptPropertyAttributeReadOnly | kScriptPropertyAttributeDontDelete;
// The private value of a main frame's object; other frames' objects hold none.
int kMainFrameMarker = 1;

ScriptValueRef nameGetter(ScriptContextRef ctx, ScriptObjectRef, ScriptStringRef, ScriptValueRef*) {
    return ScriptValueMakeStringFromUTF8CString(ctx, "Folians");
}

ScriptValueRef versionGetter(ScriptContextRef ctx, ScriptObjectRef, ScriptStringRef, ScriptValueRef*) {
    const OBBundle* bundle = OBBundle::mainBundle();
    // Without a main bundle the getter still returns a script string, so typeof version stays
    // "string".
    const std::string version = bundle ? bundle->objectForInfoDictionaryKey(OBBundleShortVersionStringKey).stringValue() : "";
    return ScriptValueMakeStringFromUTF8CString(ctx, version.c_str());
}

// Scripts in pages may change their own DOM and styles and hear touches, mouse and keys;
// "spine-scripting" is not among them: a document's scripts cannot reach the others.
bool supports(std::string_view feature) {
    for (std::string_view f : {"dom-manipulation", "layout-changes", "touch-events", "mouse-events", "keyboard-events"})
        if (feature == f) return true;
    return false;
}

ScriptValueRef hasFeature(ScriptContextRef ctx, ScriptObjectRef, ScriptObjectRef, size_t count,
                          const ScriptValueRef arguments[], ScriptValueRef*) {
    // The count is tested before arguments[0] is read, so hasFeature() without an argument answers
    // false. Further arguments are ignored.
    std::optional<std::string> feature = count ? OBStringCreateFromScriptString(ctx, arguments[0]) : std::nullopt;
    return ScriptValueMakeBoolean(ctx, feature && supports(*feature));
}

// Both tables end in an entry of nulls; new entries go before it.
const ScriptStaticValue kValues[] = {
    {"name", nameGetter, nullptr, kReadOnly}, {"version", versionGetter, nullptr, kReadOnly}, {nullptr, nullptr, nullptr, 0}};
const ScriptStaticFunction kFunctions[] = {{"hasFeature", hasFeature, kReadOnly}, {nullptr, nullptr, 0}};


}  // namespace

ScriptClassCache& EpubReadingSystemJS::s_Class = *new ScriptClassCache("EpubReadingSystem", kValues, kFunctions);

ScriptClassRef EpubReadingSystemJS::classDefinition(bool create) { return s_Class.get(create); }

void EpubReadingSystemJS::installIntoContext(ScriptContextRef ctx, ScriptObjectRef windowObject, bool isMainFrame) {
    ScriptObjectRef navigator = ScriptObjectGetPropertyWithUTF8CStringAsObject(ctx, windowObject, "navigator", nullptr);
    ScriptClassRef cls = classDefinition(true);
    // Checked before the object is made: without a navigator there is nowhere to put it, and
    // without a class nothing to make it from.
    if (!navigator || !cls) return;
    ScriptObjectRef system = ScriptObjectMake(ctx, cls, isMainFrame ? &kMainFrameMarker : nullptr);
    ScriptObjectSetPropertyWithUTF8CString(ctx, navigator, "epubReadingSystem", system, kReadOnly, nullptr);
}

void EpubReadingSystemJS::FoliansIsQuittingJS() { s_Class.release(); }

// Compares the address of the marker, not its value.
bool EpubReadingSystemIsMainFrame(ScriptObjectRef object) { return object && ScriptObjectGetPrivate(object) == &kMainFrameMarker; }

void EpubReadingSystemJS::installIntoFrame(WebFrame* frame) {
    ScriptContextRef ctx = frame ? frame->globalContext() : nullptr;
    if (!ctx) return;
    installIntoContext(ctx, ScriptContextGetGlobalObject(ctx), frame->parentFrame() == nullptr);
}
