#pragma once
// The script context of one script-driven store application: its own engine
// heap, under the page budget (time per outermost call, heap cap), with the
// native objects the application and the app put into it. Native objects reach
// script as wrappers (QKJSObject: only its export protocols), plain values as
// script values. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/web/script/ScriptBase.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

class OBRegistry;
struct duk_hthread;
class QKJSObject;

class QKAppContext : public OBObject {
public:
    using Block = std::function<void(QKAppContext*)>;

    static Ref<QKAppContext> make();
    ~QKAppContext() override;

    ScriptGlobalContextRef scriptContext() const noexcept { return _ctx; }
    ScriptObjectRef globalObject() const;
    // Seconds of real time each outermost call may run.
    void setTimeLimit(double seconds);

    // Runs the text; none, with the script's error text in outError, when it threw or ran out of time.
    std::optional<OBValue> evaluateScript(const std::string& text, const std::string& sourceURL, std::string* outError);
    // The function under `name` of `target` (a global when target is null) called with the arguments;
    // none when there is no such function or it threw (the error's text in outError).
    std::optional<OBValue> callFunction(ScriptObjectRef target, const std::string& name, const OBArray& arguments,
                                        std::string* outError);
    // Hands the block to the main queue; the completion follows it there. Dropped once invalidated.
    void evaluate_completionBlock(Block block, std::function<void()> completion);
    // A global of script: a value, or a QKJSObject through its wrapper.
    void setObject_forKey(const OBValue& value, const std::string& key);

    // Both ways between native and script values; a QKJSObject is its one wrapper here.
    ScriptValueRef scriptValueFor(const OBValue& value);
    OBValue valueFor(ScriptValueRef value);
    // The wrapper of a native object, made on first use and kept while the context lives.
    ScriptObjectRef wrapperFor(QKJSObject* object);
    // The same on the engine's stack, for the exported functions (which run inside script's call).
    void pushValue(duk_hthread* duk, const OBValue& value, int depth = 0);
    OBValue valueAt(duk_hthread* duk, int index, int depth = 0);
    // True while script is inside a native call (which may call script again, at most
    // kMaximumNativeCallDepth calls deep).
    bool isInsideNativeCall() const noexcept { return _nativeCallDepth > 0; }

    // The context lets go of its heap; what script held is released and nothing more runs.
    void invalidate();
    bool isValid() const noexcept { return _ctx != nullptr; }

    // Bounds of a value crossing over: nesting, and items of one array or object.
    static constexpr int kMaximumValueDepth = 32;
    static constexpr size_t kMaximumValueItems = 100000;
    static constexpr int kMaximumNativeCallDepth = 32;
    static void obRegister(OBRegistry&);

private:
    QKAppContext();
    // False (with why, when native and script calls nest too deep) when no script may run now.
    bool canCallScript(std::string* outError) const;
    void pushNewWrapper(duk_hthread* duk, QKJSObject* object);
    static int callExport(duk_hthread* duk);
    static int releaseWrapped(duk_hthread* duk);

    ScriptGlobalContextRef _ctx = nullptr;
    std::unordered_map<QKJSObject*, ScriptObjectRef> _wrappers;
    int _nativeCallDepth = 0;
};
