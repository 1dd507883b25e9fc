#pragma once
// The base of native objects the store's script sees. Only what the class's
// export protocols declare reaches script: a protocol that inherits
// "QKJSExport" and is adopted by the class (or an ancestor below this one).
// A selector's script name drops its colons and capitalises the word after
// each ("openContentId::" is "openContentId", "show:animated:" is
// "showAnimated"); each is a function, but for the methods without arguments
// the class names as read-only properties. invokeMethod:withArguments:
// calls a method script put on the object's wrapper.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;
class QKAppContext;

inline constexpr const char* QKJSExportProtocol = "QKJSExport";

class QKJSObject : public OBObject {
public:
    static Ref<QKJSObject> initWithAppContext(QKAppContext* context);

    Ref<QKAppContext> appContext() const { return _appContext.lock(); }
    // The script's own method of that name on this object's wrapper; null when it has none,
    // threw or the context is gone (a throw is logged).
    OBValue invokeMethod_withArguments(const std::string& name, const OBArray& arguments);

    struct Export {
        std::string scriptName, selector;
        size_t arity = 0;
        bool isProperty = false;
    };
    // What script sees of the object, in protocol order.
    std::vector<Export> exports() const;
    static std::string scriptNameForSelector(const std::string& selector);
    // A subclass names the exported methods without arguments that script reads as properties.
    virtual bool exportsAsProperty(const std::string& selector) const { (void)selector; return false; }

    static void obRegister(OBRegistry&);

protected:
    QKJSObject() = default;
    template <class T>
    static Ref<T> makeWithAppContext(QKAppContext* context) {
        Ref<T> object = adopt(new T());
        object->_appContext = Weak<QKAppContext>(context);
        return object;
    }

private:
    Weak<QKAppContext> _appContext;
};
