/*
 * Turns the protocols a native class adopts into the list of functions and properties script may
 * see, and carries calls the other way, from native code into methods script put on the object's
 * wrapper. exports() walks the class chain, gathers the protocols below the export marker and
 * keeps the instance methods the object really answers. invokeMethod_withArguments() works through
 * the object's weakly held context, so it yields null once that context is gone or invalidated.
 */
#include "platform/frameworks/storeui/scriptkit/QKJSObject.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/QKAppContext.h"

#include <algorithm>
#include <set>

OB_REGISTERS(QKJSObject);

namespace {
const Ref<OBLog>& scriptLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "script");
    return log;
}

// The protocol and its parents below the export marker, each once.
void collectExportProtocols(const OBProtocol* p, const OBProtocol* marker, std::vector<const OBProtocol*>& out) {
    // A protocol goes in ahead of its parents, and the duplicate test also stops a second walk of
    // a shared parent.
    if (p == marker || !p->conformsTo(marker) || std::find(out.begin(), out.end(), p) != out.end()) return;
    out.push_back(p);
    for (const OBProtocol* parent : p->parents()) collectExportProtocols(parent, marker, out);
}
}  // namespace

Ref<QKJSObject> QKJSObject::initWithAppContext(QKAppContext* context) { return makeWithAppContext<QKJSObject>(context); }

std::string QKJSObject::scriptNameForSelector(const std::string& selector) {
    std::string name;
    bool upper = false;
    for (char c : selector) {
        if (c == ':') {
            upper = true;
            continue;
        }
        // In "show:animated:" the first colon raises the "a" to "A"; the last colon has no letter
        // after it and changes nothing.
        name.push_back(upper && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
        upper = false;
    }
    return name;
}

std::vector<QKJSObject::Export> QKJSObject::exports() const {
    const OBProtocol* marker = obProtocolNamed(QKJSExportProtocol);
    std::vector<Export> out;
    if (!marker) return out;
    std::vector<const OBProtocol*> protocols;
    // Stopping below QKJSObject keeps the base's own methods out of script, and a subclass's
    // protocols come before its ancestor's.
    for (OBClass* c = obClass(); c && c != obClassOf<QKJSObject>(); c = c->superclass())
        for (const OBProtocol* p : c->ownProtocols()) collectExportProtocols(p, marker, protocols);
    std::set<std::string> seen;
    for (const OBProtocol* p : protocols)
        for (const OBMethodDescription& m : p->methods()) {
            const std::string& sel = m.selector.name();
            // Declared but not implemented: nothing for script to call.
            if (!m.instance || !obRespondsToSelector(this, m.selector) || !seen.insert(sel).second) continue;
            Export e{scriptNameForSelector(sel), sel, size_t(std::count(sel.begin(), sel.end(), ':')), false};
            // "greet:" has arity 1 and stays a function; so does a void method, even when the
            // class names it as a property.
            e.isProperty = e.arity == 0 && !m.types.empty() && m.types[0] != 'v' && exportsAsProperty(sel);
            out.push_back(std::move(e));
        }
    return out;
}

OBValue QKJSObject::invokeMethod_withArguments(const std::string& name, const OBArray& arguments) {
    Ref<QKAppContext> context = appContext();
    if (!context || !context->isValid()) return OBValue();
    std::string error;
    std::optional<OBValue> result = context->callFunction(context->wrapperFor(this), name, arguments, &error);
    // Only a failure that left an error text is logged.
    if (!result && !error.empty()) scriptLog()->error("%@ of the script failed: %@", name, error);
    return result.value_or(OBValue());
}

void QKJSObject::obRegister(OBRegistry& r) {
    r.protocol(QKJSExportProtocol);
    r.def<QKJSObject, OBObject>("QKJSObject")
        .exposed("appContext", &QKJSObject::appContext)
        .exposed("invokeMethod:withArguments:", &QKJSObject::invokeMethod_withArguments);
}
