#pragma once
// A script object as native code holds it: the window script object of a
// frame, or any script value that reached native code. Its properties and
// elements read and write through the script context; a native method called
// from script raises a script exception with throwException.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/web/script/ScriptBase.h"
#include <memory>
#include <optional>
#include <string>

struct duk_hthread;
class OBRegistry;
class WebScriptBindings;

class WebViewScriptObject : public OBObject {
public:
    // The object at `index` of the engine's stack.
    static Ref<WebViewScriptObject> make(WebScriptBindings* bindings, duk_hthread* duk, int index);
    static Ref<WebViewScriptObject> makeWithValue(WebScriptBindings* bindings, ScriptValueRef value);
    ~WebViewScriptObject() override;

    // "valueForKey:", "setValue:forKey:", "removeWebScriptKey:"; reads of a context let go answer null.
    OBValue valueForKey(const std::string& key) const;
    void setValue_forKey(const OBValue& value, const std::string& key);
    void removeWebScriptKey(const std::string& key);
    OBValue webScriptValueAtIndex(uint32_t index) const;
    void setWebScriptValueAtIndex_value(uint32_t index, const OBValue& value);
    OBValue callWebScriptMethod_withArguments(const std::string& name, const OBArray& arguments);
    // Evaluated with this object as the receiver.
    OBValue evaluateWebScript(const std::string& script);
    std::string stringRepresentation() const;
    ScriptValueRef scriptValue() const noexcept { return _value; }
    ScriptContextRef scriptContext() const noexcept { return _ctx; }

    // Raises a script exception with the message in the script call that is running
    // native code now; false when no script call is.
    static bool throwException(const std::string& message);
    static std::optional<std::string> takePendingException();
    // While it lives, a native method runs for script (throwException has a call to fail).
    class CallScope {
    public:
        CallScope();
        ~CallScope();
    };

    void pushScriptValue(duk_hthread* duk) const;
    static void obRegister(OBRegistry&);

private:
    WebViewScriptObject(WebScriptBindings* bindings, ScriptValueRef value);
    bool usable() const { return *_alive; }

    WebScriptBindings* _bindings;
    std::shared_ptr<bool> _alive;
    ScriptContextRef _ctx;
    ScriptValueRef _value;
};
