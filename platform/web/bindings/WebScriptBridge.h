#pragma once
// Native objects handed to page script (set on the window script object, or
// answered by a native method): a script object whose properties answer
// through the runtime. Reads call valueForKey:, writes setValue:forKey:;
// keys come from attributeKeys; the class decides what script sees with
// isKeyExcludedFromWebScript: (excluded unless it answers no),
// webScriptNameForKey: and webScriptNameForSelector: (a method is callable
// only under a name that answers; a class answering webScriptClassName is
// "[object Name]" to script's toString). A native call may raise a script exception
// with WebViewScriptObject::throwException.
#include <string>
#include <vector>

struct duk_hthread;
class OBObject;

class WebScriptBridge {
public:
    static void push(duk_hthread* duk, OBObject* object);
    // The script names of the object's keys that script may see.
    static std::vector<std::string> visibleKeys(OBObject* object);
};
