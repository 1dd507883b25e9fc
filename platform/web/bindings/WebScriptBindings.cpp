/*
 * Exposes a window and its document to page script through Duktape. install builds one prototype
 * object per kind of native object in the heap stash; pushWrapper then gives a native object a
 * script object with that prototype and a hidden pointer back. A script call enters trampoline,
 * which finds the C++ body and runs it in callGuarded, where self and argument turn wrappers back
 * into checked native pointers. pushValue and toValue convert values in the two directions. The
 * prototype and wrapper tables must be in the stash before the first wrapper is pushed.
 */
#include "platform/web/bindings/WebScriptBindings.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBURL.h"
#include "platform/web/bindings/DOMWindow.h"
#include "platform/web/bindings/ScriptEventListener.h"
#include "platform/web/bindings/WebScriptBridge.h"
#include "platform/web/bindings/WebScriptTimers.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/bindings/WebXMLHttpRequest.h"
#include "platform/web/dom/DOMComment.h"
#include "platform/web/dom/DOMCustomEvent.h"
#include "platform/web/dom/DOMDocumentFragment.h"
#include "platform/net/OBURLResponse.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/media/DOMHTMLMediaElement.h"
#include <cmath>
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/web/css/DOMCSSStyleSheet.h"
#include "platform/web/css/DOMCSSValue.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/dom/DOMMouseEvent.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/script/ScriptContext.h"
#include "platform/web/script/ScriptValue.h"
#include "duktape.h"
#include <cstdio>
#include <exception>

namespace {

// Duktape treats a property key that starts with the byte 0xFF as hidden: script cannot name it
// and it does not show up in enumeration. That is how native pointers can sit on objects that the
// page holds.
constexpr const char* kBindingsKey = "\xff" "vynBindings";
constexpr const char* kNativeKey = "\xff" "vynNative";
constexpr const char* kBodyKey = "\xff" "vynBody";
constexpr const char* kDetailKey = "\xff" "vynDetail";

using Bindings = WebScriptBindings;

// Answers null for anything that is not an object and for an object without the key, because
// duk_get_pointer gives null for a value that is not a pointer. The stack is left as it was.
void* hiddenPointer(duk_context* duk, duk_idx_t index, const char* key) {
    if (!duk_is_object(duk, index)) return nullptr;
    duk_get_prop_string(duk, index, key);
    void* p = duk_get_pointer(duk, -1);
    duk_pop(duk);
    return p;
}

void putHiddenPointer(duk_context* duk, duk_idx_t index, const char* key, void* p) {
    // The push shifts negative indexes by one, so -1 would name the pointer itself if it were not
    // made absolute first.
    index = duk_normalize_index(duk, index);
    duk_push_pointer(duk, p);
    duk_put_prop_string(duk, index, key);
}

// The functions and accessors defined here share this one C entry point. The body to run is read
// from a hidden key on the function object being called, and that object is popped first, so that
// the body finds only its arguments, from index 0.
duk_ret_t trampoline(duk_context* duk) {
    duk_push_current_function(duk);
    auto body = reinterpret_cast<Bindings::Body>(hiddenPointer(duk, -1, kBodyKey));
    duk_pop(duk);
    return Bindings::callGuarded(duk, body);
}

duk_ret_t releaseWrapped(duk_context* duk) {
    if (auto* object = static_cast<OBObject*>(hiddenPointer(duk, 0, kNativeKey))) {
        putHiddenPointer(duk, 0, kNativeKey, nullptr);
        object->obRelease();
    }
    return 0;
}

// duk_safe_to_lstring converts the stack slot in place and does not throw: if the value's own
// toString fails, the text is that of the error. A missing argument reads as "undefined" and null
// as "null", so bodies that treat those apart test for them before calling this. The length keeps
// zero characters inside the string.
std::string stringArg(duk_context* duk, duk_idx_t index) {
    duk_size_t length = 0;
    const char* s = duk_safe_to_lstring(duk, index, &length);
    return std::string(s, length);
}

void pushString(duk_context* duk, const std::string& s) { duk_push_lstring(duk, s.data(), s.size()); }

duk_ret_t returnString(duk_context* duk, const std::string& s) {
    pushString(duk, s);
    return 1;
}

Bindings* bindings(duk_context* duk) { return Bindings::of(duk); }

// Gives the native object behind this, checked by dynamic_cast, so a method borrowed for another
// object with call() raises a TypeError and does not run on the wrong class. A receiver without a
// native pointer ends the same way. duk_type_error does not return, so callers may use the result
// without a null test.
template <class T>
T* self(duk_context* duk) {
    duk_push_this(duk);
    OBObject* object = static_cast<OBObject*>(hiddenPointer(duk, -1, kNativeKey));
    duk_pop(duk);
    T* typed = dynamic_cast<T*>(object);
    if (!typed) (void)duk_type_error(duk, "receiver is of the wrong kind");
    return typed;
}

// Works like self for an argument. With nullable set, null and undefined come through as a null
// pointer, but another value of the wrong kind, such as a string or a plain object, is still a
// TypeError.
template <class T>
T* argument(duk_context* duk, duk_idx_t index, bool nullable = false) {
    auto* object = static_cast<OBObject*>(hiddenPointer(duk, index, kNativeKey));
    T* typed = dynamic_cast<T*>(object);
    if (!typed && !(nullable && duk_is_null_or_undefined(duk, index))) (void)duk_type_error(duk, "argument %d is of the wrong kind", int(index));
    return typed;
}

duk_ret_t returnNode(duk_context* duk, DOMNode* node) {
    bindings(duk)->pushNode(duk, node);
    return 1;
}

// Builds a new array on each call, holding the nodes as they are now: later changes to the tree do
// not show in it, and two reads of childNodes give two arrays. Their elements are the same wrapper
// objects, since pushNode reuses them.
duk_ret_t returnList(duk_context* duk, const Ref<DOMNodeList>& list) {
    duk_push_array(duk);
    duk_uarridx_t i = 0;
    for (const auto& node : *list) {
        bindings(duk)->pushNode(duk, node.get());
        duk_put_prop_index(duk, -2, i++);
    }
    return 1;
}

// --- Node -----------------------------------------------------------------------------

void installNode(duk_context* duk) {
    // An install function expects the object being filled, here the Node prototype, on top of the
    // stack, and leaves it there.
    Bindings::defineAccessor(duk, "nodeType", [](duk_context* d) { duk_push_uint(d, self<DOMNode>(d)->nodeType()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "nodeName", [](duk_context* d) { return returnString(d, self<DOMNode>(d)->nodeName()); }, nullptr);
    Bindings::defineAccessor(duk, "localName", [](duk_context* d) { return returnString(d, self<DOMNode>(d)->localName()); }, nullptr);
    Bindings::defineAccessor(duk, "namespaceURI", [](duk_context* d) {
        const std::string& ns = self<DOMNode>(d)->namespaceURI();
        // An empty namespace is reported as null, which is how script tells an element without
        // one.
        if (ns.empty()) duk_push_null(d); else pushString(d, ns);
        return 1;
    }, nullptr);
    Bindings::defineAccessor(duk, "nodeValue",
        [](duk_context* d) {
            DOMNode* n = self<DOMNode>(d);
            // Elements and documents have no value of their own, so script gets null; the other
            // kinds answer nodeValue's string, even when it is empty.
            if (n->nodeType() == DOM_ELEMENT_NODE || n->nodeType() == DOM_DOCUMENT_NODE) duk_push_null(d); else pushString(d, n->nodeValue());
            return 1;
        },
        [](duk_context* d) { self<DOMNode>(d)->setNodeValue(stringArg(d, 0)); return 0; });
    Bindings::defineAccessor(duk, "textContent",
        [](duk_context* d) { return returnString(d, self<DOMNode>(d)->textContent()); },
        [](duk_context* d) { self<DOMNode>(d)->setTextContent(stringArg(d, 0)); return 0; });
    Bindings::defineAccessor(duk, "parentNode", [](duk_context* d) { return returnNode(d, self<DOMNode>(d)->parentNode()); }, nullptr);
    Bindings::defineAccessor(duk, "parentElement", [](duk_context* d) { return returnNode(d, self<DOMNode>(d)->parentElement()); }, nullptr);
    Bindings::defineAccessor(duk, "firstChild", [](duk_context* d) { return returnNode(d, self<DOMNode>(d)->firstChild()); }, nullptr);
    Bindings::defineAccessor(duk, "lastChild", [](duk_context* d) { return returnNode(d, self<DOMNode>(d)->lastChild()); }, nullptr);
    Bindings::defineAccessor(duk, "nextSibling", [](duk_context* d) { return returnNode(d, self<DOMNode>(d)->nextSibling()); }, nullptr);
    Bindings::defineAccessor(duk, "previousSibling", [](duk_context* d) { return returnNode(d, self<DOMNode>(d)->previousSibling()); }, nullptr);
    Bindings::defineAccessor(duk, "ownerDocument", [](duk_context* d) { return returnNode(d, self<DOMNode>(d)->ownerDocument()); }, nullptr);
    Bindings::defineAccessor(duk, "childNodes", [](duk_context* d) { return returnList(d, self<DOMNode>(d)->childNodes()); }, nullptr);
    Bindings::defineFunction(duk, "hasChildNodes", [](duk_context* d) { duk_push_boolean(d, self<DOMNode>(d)->hasChildNodes()); return 1; }, 0);
    Bindings::defineFunction(duk, "appendChild", [](duk_context* d) { return returnNode(d, self<DOMNode>(d)->appendChild(argument<DOMNode>(d, 0))); }, 1);
    Bindings::defineFunction(duk, "insertBefore", [](duk_context* d) {
        // Only the reference child may be null or undefined; the new child has to be a node
        // wrapper, or argument raises a TypeError.
        return returnNode(d, self<DOMNode>(d)->insertBefore_refChild(argument<DOMNode>(d, 0), argument<DOMNode>(d, 1, true)));
    }, 2);
    // removeChild hands back a counted reference that lasts to the end of the full expression,
    // long enough for the wrapper to take its own count before the temporary is gone.
    Bindings::defineFunction(duk, "removeChild", [](duk_context* d) { return returnNode(d, self<DOMNode>(d)->removeChild(argument<DOMNode>(d, 0)).get()); }, 1);
    Bindings::defineFunction(duk, "replaceChild", [](duk_context* d) {
        return returnNode(d, self<DOMNode>(d)->replaceChild_oldChild(argument<DOMNode>(d, 0), argument<DOMNode>(d, 1)).get());
    }, 2);
    Bindings::defineFunction(duk, "cloneNode", [](duk_context* d) { return returnNode(d, self<DOMNode>(d)->cloneNode(duk_to_boolean(d, 0)).get()); }, 1);
    Bindings::defineFunction(duk, "contains", [](duk_context* d) { duk_push_boolean(d, self<DOMNode>(d)->contains(argument<DOMNode>(d, 0, true))); return 1; }, 1);
    Bindings::defineFunction(duk, "compareDocumentPosition", [](duk_context* d) {
        duk_push_uint(d, self<DOMNode>(d)->compareDocumentPosition(argument<DOMNode>(d, 0)));
        return 1;
    }, 1);
    Bindings::defineFunction(duk, "addEventListener", [](duk_context* d) {
        DOMNode* node = self<DOMNode>(d);
        // A listener argument that is neither a function nor an object gives no
        // ScriptEventListener, and the call does nothing. The same function gives the same
        // listener object again, which is what lets removeEventListener name the one to take out.
        if (Ref<ScriptEventListener> l = ScriptEventListener::forFunction(d, 1, true))
            node->addEventListener_listener_useCapture(stringArg(d, 0), l.get(), duk_to_boolean(d, 2));
        return 0;
    }, 3);
    Bindings::defineFunction(duk, "removeEventListener", [](duk_context* d) {
        DOMNode* node = self<DOMNode>(d);
        if (Ref<ScriptEventListener> l = ScriptEventListener::forFunction(d, 1, false))
            node->removeEventListener_listener_useCapture(stringArg(d, 0), l.get(), duk_to_boolean(d, 2));
        return 0;
    }, 3);
    Bindings::defineFunction(duk, "dispatchEvent", [](duk_context* d) {
        duk_push_boolean(d, self<DOMNode>(d)->dispatchEvent(argument<DOMEvent>(d, 0)));
        return 1;
    }, 1);
}

void installCharacterData(duk_context* duk) {
    Bindings::defineAccessor(duk, "data",
        [](duk_context* d) { return returnString(d, self<DOMCharacterData>(d)->data()); },
        [](duk_context* d) { self<DOMCharacterData>(d)->setData(stringArg(d, 0)); return 0; });
    Bindings::defineAccessor(duk, "length", [](duk_context* d) { duk_push_number(d, double(self<DOMCharacterData>(d)->length())); return 1; }, nullptr);
    Bindings::defineFunction(duk, "splitText", [](duk_context* d) {
        // The CharacterData prototype also serves comments and processing instructions, but self
        // asks for DOMText here, so splitText on those is a TypeError.
        return returnNode(d, self<DOMText>(d)->splitText(duk_to_uint32(d, 0)).get());
    }, 1);
}

// Geometry comes from engine 2 through the document; an element without layout measures 0, as in a page.
DOMGeometry* geometryOf(DOMElement* e) {
    DOMDocument* doc = e->ownerDocument();
    return doc ? doc->geometry() : &DOMGeometry::none();
}

// The measuring function is a template argument, so each instance is a plain function without
// captured state and fits the Body pointer that defineAccessor stores.
template <double (*Read)(DOMElement*)>
duk_ret_t returnMeasure(duk_context* d) {
    duk_push_number(d, Read(self<DOMElement>(d)));
    return 1;
}

double clientWidth(DOMElement* e) { return geometryOf(e)->clientSize(e).value_or(GFSize{}).width; }
double clientHeight(DOMElement* e) { return geometryOf(e)->clientSize(e).value_or(GFSize{}).height; }
double scrollWidth(DOMElement* e) { return geometryOf(e)->scrollSize(e).value_or(GFSize{}).width; }
double scrollHeight(DOMElement* e) { return geometryOf(e)->scrollSize(e).value_or(GFSize{}).height; }
double offsetWidth(DOMElement* e) { return geometryOf(e)->offsetRect(e).value_or(GFRect{}).size.width; }
double offsetHeight(DOMElement* e) { return geometryOf(e)->offsetRect(e).value_or(GFRect{}).size.height; }
double offsetLeft(DOMElement* e) { return geometryOf(e)->offsetRect(e).value_or(GFRect{}).origin.x; }
double offsetTop(DOMElement* e) { return geometryOf(e)->offsetRect(e).value_or(GFRect{}).origin.y; }

// Builds a plain object whose numbers are copied, so it does not follow the element afterwards.
// right and bottom are derived: left 10 and width 30 give right 40.
void pushRect(duk_context* d, const GFRect& box) {
    duk_push_object(d);
    const std::pair<const char*, double> fields[] = {
        {"left", box.origin.x}, {"top", box.origin.y}, {"width", box.size.width}, {"height", box.size.height},
        {"right", box.origin.x + box.size.width}, {"bottom", box.origin.y + box.size.height}};
    for (const auto& [field, value] : fields) {
        duk_push_number(d, value);
        duk_put_prop_string(d, -2, field);
    }
}

void installGeometry(duk_context* duk) {
    const std::pair<const char*, WebScriptBindings::Body> measures[] = {
        {"clientWidth", returnMeasure<clientWidth>},   {"clientHeight", returnMeasure<clientHeight>},
        {"scrollWidth", returnMeasure<scrollWidth>},   {"scrollHeight", returnMeasure<scrollHeight>},
        {"offsetWidth", returnMeasure<offsetWidth>},   {"offsetHeight", returnMeasure<offsetHeight>},
        {"offsetLeft", returnMeasure<offsetLeft>},     {"offsetTop", returnMeasure<offsetTop>}};
    for (const auto& [name, body] : measures) Bindings::defineAccessor(duk, name, body, nullptr);
    Bindings::defineFunction(duk, "getBoundingClientRect", [](duk_context* d) {
        DOMElement* e = self<DOMElement>(d);
        pushRect(d, geometryOf(e)->boundingBox(e, true).value_or(GFRect{}));
        return 1;
    }, 0);
}

// Style through script: declarations (an element's style attribute, written back on
// every change), their values, and an element's computed style read live from its geometry.
void installStyleDeclaration(duk_context* duk) {
    Bindings::defineAccessor(duk, "length", [](duk_context* d) { duk_push_number(d, double(self<DOMCSSStyleDeclaration>(d)->length())); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "cssText",
        [](duk_context* d) { return returnString(d, self<DOMCSSStyleDeclaration>(d)->cssText()); },
        [](duk_context* d) { self<DOMCSSStyleDeclaration>(d)->setCssText(stringArg(d, 0)); return 0; });
    Bindings::defineFunction(duk, "item", [](duk_context* d) { return returnString(d, self<DOMCSSStyleDeclaration>(d)->item(duk_to_uint32(d, 0))); }, 1);
    Bindings::defineFunction(duk, "getPropertyValue", [](duk_context* d) { return returnString(d, self<DOMCSSStyleDeclaration>(d)->getPropertyValue(stringArg(d, 0))); }, 1);
    Bindings::defineFunction(duk, "getPropertyPriority", [](duk_context* d) { return returnString(d, self<DOMCSSStyleDeclaration>(d)->getPropertyPriority(stringArg(d, 0))); }, 1);
    Bindings::defineFunction(duk, "getPropertyCSSValue", [](duk_context* d) {
        Ref<DOMCSSValue> value = self<DOMCSSStyleDeclaration>(d)->getPropertyCSSValue(stringArg(d, 0));
        bindings(d)->pushWrapper(d, value.get(), "CSSValue", "v");
        return 1;
    }, 1);
    Bindings::defineFunction(duk, "setProperty", [](duk_context* d) {
        // The priority counts only when it is a string. Run through stringArg, a missing third
        // argument would turn into the text "undefined".
        self<DOMCSSStyleDeclaration>(d)->setProperty_value_priority(stringArg(d, 0), stringArg(d, 1), duk_is_string(d, 2) ? stringArg(d, 2) : "");
        return 0;
    }, 3);
    Bindings::defineFunction(duk, "removeProperty", [](duk_context* d) { return returnString(d, self<DOMCSSStyleDeclaration>(d)->removeProperty(stringArg(d, 0))); }, 1);
}

void installCSSValue(duk_context* duk) {
    Bindings::defineAccessor(duk, "cssValueType", [](duk_context* d) { duk_push_number(d, self<DOMCSSValue>(d)->cssValueType()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "primitiveType", [](duk_context* d) { duk_push_number(d, self<DOMCSSValue>(d)->primitiveType()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "cssText", [](duk_context* d) { return returnString(d, self<DOMCSSValue>(d)->cssText()); }, nullptr);
    Bindings::defineAccessor(duk, "length", [](duk_context* d) { duk_push_number(d, double(self<DOMCSSValue>(d)->length())); return 1; }, nullptr);
    Bindings::defineFunction(duk, "getStringValue", [](duk_context* d) { return returnString(d, self<DOMCSSValue>(d)->getStringValue()); }, 0);
    Bindings::defineFunction(duk, "getFloatValue", [](duk_context* d) { duk_push_number(d, self<DOMCSSValue>(d)->getFloatValue()); return 1; }, 1);
    Bindings::defineFunction(duk, "item", [](duk_context* d) {
        bindings(d)->pushWrapper(d, self<DOMCSSValue>(d)->item(duk_to_uint32(d, 0)), "CSSValue", "v");
        return 1;
    }, 1);
}

duk_ret_t returnRules(duk_context* d, const std::vector<Ref<DOMCSSRule>>& rules) {
    duk_push_array(d);
    for (size_t i = 0; i < rules.size(); ++i) {
        bindings(d)->pushWrapper(d, rules[i].get(), "CSSRule", "r");
        duk_put_prop_index(d, -2, duk_uarridx_t(i));
    }
    return 1;
}

void installStyleSheet(duk_context* duk) {
    Bindings::defineAccessor(duk, "cssRules", [](duk_context* d) { return returnRules(d, self<DOMCSSStyleSheet>(d)->cssRules()); }, nullptr);
    Bindings::defineAccessor(duk, "href", [](duk_context* d) { return returnString(d, self<DOMCSSStyleSheet>(d)->href()); }, nullptr);
    Bindings::defineAccessor(duk, "ownerNode", [](duk_context* d) { return returnNode(d, self<DOMCSSStyleSheet>(d)->ownerNode()); }, nullptr);
    Bindings::defineAccessor(duk, "type", [](duk_context* d) { return returnString(d, self<DOMCSSStyleSheet>(d)->type()); }, nullptr);
    Bindings::defineAccessor(duk, "media", [](duk_context* d) {
        // The sheet is wrapped a second time with the MediaList prototype. The different key
        // letter gives this wrapper its own entry beside the one under "h"; with the same letter,
        // pushWrapper would hand back the stylesheet object here.
        bindings(d)->pushWrapper(d, self<DOMCSSStyleSheet>(d), "MediaList", "m");
        return 1;
    }, nullptr);
    Bindings::defineFunction(duk, "insertRule", [](duk_context* d) {
        const double index = duk_is_number(d, 1) ? duk_get_number(d, 1) : 0;
        // Written as a negated comparison so that NaN is refused along with negative numbers.
        if (!(index >= 0)) DOMRaise(DOM_INDEX_SIZE_ERR);
        // The cap of 1e15 keeps Infinity and huge values within what uint64_t can hold, since
        // converting a larger double would be undefined; whether the position exists is left to
        // insertRule_index.
        duk_push_number(d, double(self<DOMCSSStyleSheet>(d)->insertRule_index(stringArg(d, 0), uint64_t(std::min(index, 1e15)))));
        return 1;
    }, 2);
    Bindings::defineFunction(duk, "deleteRule", [](duk_context* d) {
        // Unlike insertRule this converts its argument, so "2" means 2, while a missing index
        // becomes NaN and raises the index error.
        const double index = duk_to_number(d, 0);
        if (!(index >= 0)) DOMRaise(DOM_INDEX_SIZE_ERR);
        self<DOMCSSStyleSheet>(d)->deleteRule(uint64_t(std::min(index, 1e15)));
        return 0;
    }, 1);
}

// A sheet's media list: the sheet itself under another face.
void installMediaList(duk_context* duk) {
    Bindings::defineAccessor(duk, "mediaText",
        [](duk_context* d) { return returnString(d, self<DOMCSSStyleSheet>(d)->mediaText()); },
        [](duk_context* d) { self<DOMCSSStyleSheet>(d)->setMediaText(stringArg(d, 0)); return 0; });
    Bindings::defineAccessor(duk, "length", [](duk_context* d) { duk_push_number(d, double(self<DOMCSSStyleSheet>(d)->media().size())); return 1; }, nullptr);
    Bindings::defineFunction(duk, "item", [](duk_context* d) {
        const auto& media = self<DOMCSSStyleSheet>(d)->media();
        const uint32_t i = duk_to_uint32(d, 0);
        // An index past the end gives null, and so does -1, which duk_to_uint32 turns into
        // 4294967295.
        if (i < media.size()) pushString(d, media[i]); else duk_push_null(d);
        return 1;
    }, 1);
    Bindings::defineFunction(duk, "appendMedium", [](duk_context* d) { self<DOMCSSStyleSheet>(d)->appendMedium(stringArg(d, 0)); return 0; }, 1);
    Bindings::defineFunction(duk, "deleteMedium", [](duk_context* d) { self<DOMCSSStyleSheet>(d)->deleteMedium(stringArg(d, 0)); return 0; }, 1);
    Bindings::defineFunction(duk, "toString", [](duk_context* d) { return returnString(d, self<DOMCSSStyleSheet>(d)->mediaText()); }, 0);
}

void installRule(duk_context* duk) {
    Bindings::defineAccessor(duk, "type", [](duk_context* d) { duk_push_number(d, self<DOMCSSRule>(d)->type()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "selectorText", [](duk_context* d) { return returnString(d, self<DOMCSSRule>(d)->selectorText()); }, nullptr);
    Bindings::defineAccessor(duk, "cssText", [](duk_context* d) { return returnString(d, self<DOMCSSRule>(d)->cssText()); }, nullptr);
    Bindings::defineAccessor(duk, "href", [](duk_context* d) { return returnString(d, self<DOMCSSRule>(d)->href()); }, nullptr);
    Bindings::defineAccessor(duk, "cssRules", [](duk_context* d) { return returnRules(d, self<DOMCSSRule>(d)->cssRules()); }, nullptr);
    Bindings::defineAccessor(duk, "style", [](duk_context* d) {
        bindings(d)->pushWrapper(d, self<DOMCSSRule>(d)->style(), "CSSStyleDeclaration", "s");
        return 1;
    }, nullptr);
    Bindings::defineAccessor(duk, "styleSheet", [](duk_context* d) {
        bindings(d)->pushWrapper(d, self<DOMCSSRule>(d)->styleSheet(), "CSSStyleSheet", "h");
        return 1;
    }, nullptr);
    Bindings::defineAccessor(duk, "parentStyleSheet", [](duk_context* d) {
        bindings(d)->pushWrapper(d, self<DOMCSSRule>(d)->parentStyleSheet(), "CSSStyleSheet", "h");
        return 1;
    }, nullptr);
    Bindings::defineAccessor(duk, "media", [](duk_context* d) {
        // A plain object with a copy of the text, so assigning to its mediaText leaves the rule
        // unchanged; the list that writes through belongs to a stylesheet's media.
        duk_push_object(d);  // the media list: its text
        pushString(d, self<DOMCSSRule>(d)->mediaText());
        duk_put_prop_string(d, -2, "mediaText");
        return 1;
    }, nullptr);
}

// The receiver is an element that getComputedStyle wrapped with the CSSComputedStyle prototype, so
// each call asks the geometry again and nothing is stored in between. When the geometry has no
// value the answer is the empty string.
std::string computedValue(duk_context* d) {
    DOMElement* e = self<DOMElement>(d);
    return geometryOf(e)->computedStyle(e, CSSShorthands::canonicalName(stringArg(d, 0))).value_or("");
}

void installComputedStyle(duk_context* duk) {
    Bindings::defineFunction(duk, "getPropertyValue", [](duk_context* d) { return returnString(d, computedValue(d)); }, 1);
    Bindings::defineFunction(duk, "getPropertyCSSValue", [](duk_context* d) {
        Ref<DOMCSSValue> value = DOMCSSValue::makeWithText(computedValue(d));
        bindings(d)->pushWrapper(d, value.get(), "CSSValue", "v");
        return 1;
    }, 1);
}

// Each call parses the style attribute into a new declaration, so two reads of element.style give
// two objects. A change to one runs its handler, which writes the whole declaration text back to
// the attribute.
Ref<DOMCSSStyleDeclaration> styleOf(DOMElement* element) {
    Ref<DOMCSSStyleDeclaration> style = DOMCSSStyleDeclaration::makeWithText(element->getAttribute("style"));
    // Weak, so that a declaration does not by itself keep its element alive; with the element
    // gone, a change reaches no attribute. The declaration is captured raw because a counted
    // reference inside its own handler would keep it alive for ever.
    Weak<DOMElement> weak(element);
    DOMCSSStyleDeclaration* raw = style.get();  // the handler lives in the declaration
    style->setChangeHandler([weak, raw] {
        if (Ref<DOMElement> e = weak.lock()) e->setAttribute_value("style", raw->cssText());
    });
    return style;
}

void installElement(duk_context* duk) {
    installGeometry(duk);
    Bindings::defineAccessor(duk, "style", [](duk_context* d) {
        Ref<DOMCSSStyleDeclaration> style = styleOf(self<DOMElement>(d));
        bindings(d)->pushWrapper(d, style.get(), "CSSStyleDeclaration", "s");
        return 1;
    }, nullptr);
    Bindings::defineFunction(duk, "getClientRects", [](duk_context* d) {
        DOMElement* e = self<DOMElement>(d);
        auto quads = geometryOf(e)->absoluteQuads(e);
        duk_push_array(d);
        for (size_t i = 0; i < quads.size(); ++i) {
            const auto& q = quads[i];  // a transformed quad answers its bounds
            // Takes the smallest and largest corner on each axis: corners with x 10, 30, 25 and 5
            // give left 5 and width 25.
            const auto [left, right] = std::minmax({q[0].x, q[1].x, q[2].x, q[3].x});
            const auto [top, bottom] = std::minmax({q[0].y, q[1].y, q[2].y, q[3].y});
            pushRect(d, GFRect{{left, top}, {right - left, bottom - top}});
            duk_put_prop_index(d, -2, duk_uarridx_t(i));
        }
        return 1;
    }, 0);
    Bindings::defineAccessor(duk, "tagName", [](duk_context* d) { return returnString(d, self<DOMElement>(d)->tagName()); }, nullptr);
    Bindings::defineAccessor(duk, "id",
        [](duk_context* d) { return returnString(d, self<DOMElement>(d)->getAttribute("id")); },
        [](duk_context* d) { self<DOMElement>(d)->setAttribute_value("id", stringArg(d, 0)); return 0; });
    Bindings::defineAccessor(duk, "className",
        [](duk_context* d) { return returnString(d, self<DOMElement>(d)->getAttribute("class")); },
        [](duk_context* d) { self<DOMElement>(d)->setAttribute_value("class", stringArg(d, 0)); return 0; });
    Bindings::defineAccessor(duk, "href", [](duk_context* d) {
        // An anchor answers through its own href, any other element with the attribute text as it
        // stands.
        auto* a = dynamic_cast<DOMHTMLAnchorElement*>(self<DOMElement>(d));
        return returnString(d, a ? a->href() : self<DOMElement>(d)->getAttribute("href"));
    }, nullptr);
    Bindings::defineAccessor(duk, "innerHTML", [](duk_context* d) { return returnString(d, self<DOMElement>(d)->innerHTML()); }, nullptr);
    Bindings::defineAccessor(duk, "outerHTML", [](duk_context* d) { return returnString(d, self<DOMElement>(d)->outerHTML()); }, nullptr);
    Bindings::defineAccessor(duk, "firstElementChild", [](duk_context* d) { return returnNode(d, self<DOMElement>(d)->firstElementChild()); }, nullptr);
    Bindings::defineAccessor(duk, "nextElementSibling", [](duk_context* d) { return returnNode(d, self<DOMElement>(d)->nextElementSibling()); }, nullptr);
    Bindings::defineFunction(duk, "getAttribute", [](duk_context* d) {
        // attribute answers an optional, so an absent attribute is null to script while an empty
        // one is "". id and className go through getAttribute, which has only a string to give.
        auto value = self<DOMElement>(d)->attribute(stringArg(d, 0));
        if (value) pushString(d, *value); else duk_push_null(d);
        return 1;
    }, 1);
    Bindings::defineFunction(duk, "getAttributeNS", [](duk_context* d) {
        DOMElement* e = self<DOMElement>(d);
        // A null or undefined namespace means no namespace and is passed on as the empty string;
        // stringArg alone would ask for one called "null".
        const std::string ns = duk_is_null_or_undefined(d, 0) ? "" : stringArg(d, 0);
        // Presence is tested first because the getter's string cannot tell an absent attribute
        // from an empty one.
        if (!e->hasAttributeNS_localName(ns, stringArg(d, 1))) { duk_push_null(d); return 1; }
        return returnString(d, e->getAttributeNS_localName(ns, stringArg(d, 1)));
    }, 2);
    Bindings::defineFunction(duk, "setAttribute", [](duk_context* d) { self<DOMElement>(d)->setAttribute_value(stringArg(d, 0), stringArg(d, 1)); return 0; }, 2);
    Bindings::defineFunction(duk, "setAttributeNS", [](duk_context* d) {
        self<DOMElement>(d)->setAttributeNS_qualifiedName_value(duk_is_null_or_undefined(d, 0) ? "" : stringArg(d, 0), stringArg(d, 1), stringArg(d, 2));
        return 0;
    }, 3);
    Bindings::defineFunction(duk, "removeAttribute", [](duk_context* d) { self<DOMElement>(d)->removeAttribute(stringArg(d, 0)); return 0; }, 1);
    Bindings::defineFunction(duk, "hasAttribute", [](duk_context* d) { duk_push_boolean(d, self<DOMElement>(d)->hasAttribute(stringArg(d, 0))); return 1; }, 1);
    Bindings::defineFunction(duk, "getElementsByTagName", [](duk_context* d) { return returnList(d, self<DOMElement>(d)->getElementsByTagName(stringArg(d, 0))); }, 1);
    Bindings::defineFunction(duk, "getElementsByTagNameNS", [](duk_context* d) {
        return returnList(d, self<DOMElement>(d)->getElementsByTagNameNS_localName(stringArg(d, 0), stringArg(d, 1)));
    }, 2);
    Bindings::defineFunction(duk, "querySelector", [](duk_context* d) { return returnNode(d, self<DOMElement>(d)->querySelector(stringArg(d, 0)).get()); }, 1);
    Bindings::defineFunction(duk, "querySelectorAll", [](duk_context* d) { return returnList(d, self<DOMElement>(d)->querySelectorAll(stringArg(d, 0))); }, 1);
    Bindings::defineFunction(duk, "webkitMatchesSelector", [](duk_context* d) {
        duk_push_boolean(d, self<DOMElement>(d)->webkitMatchesSelector(stringArg(d, 0)));
        return 1;
    }, 1);
    Bindings::defineFunction(duk, "click", [](duk_context* d) { self<DOMElement>(d)->click(); return 0; }, 0);
}

// An audio or video element's calls; a wrapper whose node is no media element answers nothing.
DOMHTMLMediaElement* media(duk_context* d) { return dynamic_cast<DOMHTMLMediaElement*>(self<DOMElement>(d)); }

void installMediaElement(duk_context* duk) {
    // Without a media element the answers are those of a player with nothing loaded: paused is
    // true, ended is false, and duration below is NaN. prototypeFor picks this prototype only for
    // media elements, so that case arises when script borrows a method or getter for another
    // element.
    Bindings::defineAccessor(duk, "paused", [](duk_context* d) { duk_push_boolean(d, !media(d) || media(d)->paused()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "ended", [](duk_context* d) { duk_push_boolean(d, media(d) && media(d)->ended()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "webkitDisplayingFullscreen",
        [](duk_context* d) { duk_push_boolean(d, media(d) && media(d)->webkitDisplayingFullscreen()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "autoplay", [](duk_context* d) { duk_push_boolean(d, media(d) && media(d)->autoplay()); return 1; },
        [](duk_context* d) { if (media(d)) media(d)->setAutoplay(duk_to_boolean(d, 0)); return 0; });
    Bindings::defineAccessor(duk, "currentTime", [](duk_context* d) { duk_push_number(d, media(d) ? media(d)->currentTime() : 0); return 1; },
        [](duk_context* d) { if (media(d)) media(d)->setCurrentTime(duk_to_number(d, 0)); return 0; });
    Bindings::defineAccessor(duk, "duration", [](duk_context* d) { duk_push_number(d, media(d) ? media(d)->duration() : NAN); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "currentSrc", [](duk_context* d) { return returnString(d, media(d) ? media(d)->currentSrc() : ""); }, nullptr);
    Bindings::defineFunction(duk, "play", [](duk_context* d) { if (media(d)) media(d)->play(); return 0; }, 0);
    Bindings::defineFunction(duk, "pause", [](duk_context* d) { if (media(d)) media(d)->pause(); return 0; }, 0);
    Bindings::defineFunction(duk, "load", [](duk_context* d) { if (media(d)) media(d)->load(); return 0; }, 0);
    Bindings::defineFunction(duk, "webkitEnterFullscreen", [](duk_context* d) { if (media(d)) media(d)->webkitEnterFullscreen(); return 0; }, 0);
    Bindings::defineFunction(duk, "webkitExitFullScreen", [](duk_context* d) { if (media(d)) media(d)->webkitExitFullScreen(); return 0; }, 0);
}

void installDocument(duk_context* duk) {
    Bindings::defineAccessor(duk, "documentElement", [](duk_context* d) { return returnNode(d, self<DOMDocument>(d)->documentElement()); }, nullptr);
    Bindings::defineAccessor(duk, "body", [](duk_context* d) { return returnNode(d, self<DOMDocument>(d)->body()); }, nullptr);
    Bindings::defineAccessor(duk, "head", [](duk_context* d) { return returnNode(d, self<DOMDocument>(d)->head()); }, nullptr);
    Bindings::defineAccessor(duk, "title", [](duk_context* d) { return returnString(d, self<DOMDocument>(d)->title()); }, nullptr);
    Bindings::defineAccessor(duk, "URL", [](duk_context* d) {
        const Ref<OBURL>& url = self<DOMDocument>(d)->URL();
        return returnString(d, url ? url->absoluteString() : "about:blank");
    }, nullptr);
    Bindings::defineAccessor(duk, "contentType", [](duk_context* d) { return returnString(d, self<DOMDocument>(d)->contentType()); }, nullptr);
    Bindings::defineAccessor(duk, "defaultView", [](duk_context* d) {
        // The global object stands for the window, but only for the one these bindings serve; a
        // document with no view, or with another window, gives null.
        if (self<DOMDocument>(d)->defaultView() == bindings(d)->window()) duk_push_global_object(d); else duk_push_null(d);
        return 1;
    }, nullptr);
    Bindings::defineAccessor(duk, "styleSheets", [](duk_context* d) {
        auto sheets = self<DOMDocument>(d)->geometry()->styleSheets();
        duk_push_array(d);
        for (size_t i = 0; i < sheets.size(); ++i) {
            bindings(d)->pushWrapper(d, sheets[i], "CSSStyleSheet", "h");
            duk_put_prop_index(d, -2, duk_uarridx_t(i));
        }
        return 1;
    }, nullptr);
    Bindings::defineFunction(duk, "elementFromPoint", [](duk_context* d) {
        DOMDocument* doc = self<DOMDocument>(d);
        return returnNode(d, doc->geometry()->elementAtPoint({duk_to_number(d, 0), duk_to_number(d, 1)}));
    }, 2);
    Bindings::defineFunction(duk, "getElementById", [](duk_context* d) { return returnNode(d, self<DOMDocument>(d)->getElementById(stringArg(d, 0))); }, 1);
    Bindings::defineFunction(duk, "getElementsByTagName", [](duk_context* d) { return returnList(d, self<DOMDocument>(d)->getElementsByTagName(stringArg(d, 0))); }, 1);
    Bindings::defineFunction(duk, "getElementsByTagNameNS", [](duk_context* d) {
        return returnList(d, self<DOMDocument>(d)->getElementsByTagNameNS_localName(stringArg(d, 0), stringArg(d, 1)));
    }, 2);
    Bindings::defineFunction(duk, "querySelector", [](duk_context* d) { return returnNode(d, self<DOMDocument>(d)->querySelector(stringArg(d, 0)).get()); }, 1);
    Bindings::defineFunction(duk, "querySelectorAll", [](duk_context* d) { return returnList(d, self<DOMDocument>(d)->querySelectorAll(stringArg(d, 0))); }, 1);
    Bindings::defineFunction(duk, "createElement", [](duk_context* d) { return returnNode(d, self<DOMDocument>(d)->createElement(stringArg(d, 0)).get()); }, 1);
    Bindings::defineFunction(duk, "createElementNS", [](duk_context* d) {
        return returnNode(d, self<DOMDocument>(d)->createElementNS_qualifiedName(duk_is_null_or_undefined(d, 0) ? "" : stringArg(d, 0), stringArg(d, 1)).get());
    }, 2);
    Bindings::defineFunction(duk, "createTextNode", [](duk_context* d) { return returnNode(d, self<DOMDocument>(d)->createTextNode(stringArg(d, 0)).get()); }, 1);
    Bindings::defineFunction(duk, "createComment", [](duk_context* d) { return returnNode(d, self<DOMDocument>(d)->createComment(stringArg(d, 0)).get()); }, 1);
    Bindings::defineFunction(duk, "createDocumentFragment", [](duk_context* d) { return returnNode(d, self<DOMDocument>(d)->createDocumentFragment().get()); }, 0);
    Bindings::defineFunction(duk, "createEvent", [](duk_context* d) {
        bindings(d)->pushEvent(d, self<DOMDocument>(d)->createEvent(stringArg(d, 0)).get());
        return 1;
    }, 1);
    Bindings::defineFunction(duk, "createRange", [](duk_context* d) {
        // Sent through pushValue, whose range case picks the prototype and key, so a range created
        // here gets the same wrapper when it is pushed that way again.
        bindings(d)->pushValue(d, OBValue(self<DOMDocument>(d)->createRange()));
        return 1;
    }, 0);
}

// --- Events ---------------------------------------------------------------------------

void installEvent(duk_context* duk) {
    Bindings::defineAccessor(duk, "type", [](duk_context* d) { return returnString(d, self<DOMEvent>(d)->type()); }, nullptr);
    Bindings::defineAccessor(duk, "target", [](duk_context* d) { bindings(d)->pushValue(d, OBValue(self<DOMEvent>(d)->target())); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "currentTarget", [](duk_context* d) {
        bindings(d)->pushValue(d, OBValue(self<DOMEvent>(d)->currentTarget()));
        return 1;
    }, nullptr);
    Bindings::defineAccessor(duk, "eventPhase", [](duk_context* d) { duk_push_uint(d, self<DOMEvent>(d)->eventPhase()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "bubbles", [](duk_context* d) { duk_push_boolean(d, self<DOMEvent>(d)->bubbles()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "cancelable", [](duk_context* d) { duk_push_boolean(d, self<DOMEvent>(d)->cancelable()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "defaultPrevented", [](duk_context* d) { duk_push_boolean(d, self<DOMEvent>(d)->defaultPrevented()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "timeStamp", [](duk_context* d) { duk_push_number(d, self<DOMEvent>(d)->timeStamp()); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "returnValue",
        [](duk_context* d) { duk_push_boolean(d, self<DOMEvent>(d)->returnValue()); return 1; },
        [](duk_context* d) { self<DOMEvent>(d)->setReturnValue(duk_to_boolean(d, 0)); return 0; });
    Bindings::defineAccessor(duk, "detail", [](duk_context* d) {
        duk_push_this(d);
        // Three sources are tried in order: a value script stored on the wrapper, the native
        // detail of a custom event, and the number of a UI event; other events give null. The test
        // is for presence, so a stored undefined or null also counts.
        if (duk_has_prop_string(d, -1, kDetailKey)) {  // a detail given by script stays a script value
            duk_get_prop_string(d, -1, kDetailKey);
            return 1;
        }
        DOMEvent* e = self<DOMEvent>(d);
        if (auto* custom = dynamic_cast<DOMCustomEvent*>(e)) bindings(d)->pushValue(d, custom->detail());
        else if (auto* ui = dynamic_cast<DOMUIEvent*>(e)) duk_push_int(d, ui->detail());
        else duk_push_null(d);
        return 1;
    }, nullptr);
    Bindings::defineFunction(duk, "preventDefault", [](duk_context* d) { self<DOMEvent>(d)->preventDefault(); return 0; }, 0);
    Bindings::defineFunction(duk, "stopPropagation", [](duk_context* d) { self<DOMEvent>(d)->stopPropagation(); return 0; }, 0);
    Bindings::defineFunction(duk, "stopImmediatePropagation", [](duk_context* d) { self<DOMEvent>(d)->stopImmediatePropagation(); return 0; }, 0);
    Bindings::defineFunction(duk, "initEvent", [](duk_context* d) {
        self<DOMEvent>(d)->initEvent_canBubbleArg_cancelableArg(stringArg(d, 0), duk_to_boolean(d, 1), duk_to_boolean(d, 2));
        return 0;
    }, 3);
    Bindings::defineFunction(duk, "initCustomEvent", [](duk_context* d) {
        auto* custom = dynamic_cast<DOMCustomEvent*>(self<DOMEvent>(d));
        if (!custom) return duk_type_error(d, "not a CustomEvent");
        // The native event gets an empty detail, and the script value goes on the wrapper under a
        // hidden key. It stays the same object or function that way, with no conversion to
        // OBValue, and later listeners see it because an event keeps one wrapper.
        custom->initCustomEvent_canBubbleArg_cancelableArg_detailArg(stringArg(d, 0), duk_to_boolean(d, 1), duk_to_boolean(d, 2), {});
        duk_push_this(d);
        duk_dup(d, 3);
        duk_put_prop_string(d, -2, kDetailKey);
        return 0;
    }, 4);
    Bindings::defineFunction(duk, "initMouseEvent", [](duk_context* d) {
        auto* mouse = dynamic_cast<DOMMouseEvent*>(self<DOMEvent>(d));
        if (!mouse) return duk_type_error(d, "not a MouseEvent");
        DOMMouseEvent::Init init;
        // Slots 4 to 13 fill Init in the order detail, screen and client position, the four
        // modifier keys and button. The values are converted, not checked: a missing number
        // becomes 0 and a missing flag false.
        init.detail = duk_to_int(d, 4);
        init.screenX = duk_to_int(d, 5), init.screenY = duk_to_int(d, 6), init.clientX = duk_to_int(d, 7), init.clientY = duk_to_int(d, 8);
        init.ctrl = duk_to_boolean(d, 9), init.alt = duk_to_boolean(d, 10), init.shift = duk_to_boolean(d, 11), init.meta = duk_to_boolean(d, 12);
        init.button = uint16_t(duk_to_uint(d, 13));
        mouse->initMouseEvent(stringArg(d, 0), duk_to_boolean(d, 1), duk_to_boolean(d, 2), nullptr, init);
        return 0;
    }, 15);
}

// --- Ranges ---------------------------------------------------------------------------

void installRange(duk_context* duk) {
    Bindings::defineAccessor(duk, "startContainer", [](duk_context* d) { return returnNode(d, self<DOMRange>(d)->startContainer()); }, nullptr);
    Bindings::defineAccessor(duk, "endContainer", [](duk_context* d) { return returnNode(d, self<DOMRange>(d)->endContainer()); }, nullptr);
    Bindings::defineAccessor(duk, "startOffset", [](duk_context* d) { duk_push_number(d, double(self<DOMRange>(d)->startOffset())); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "endOffset", [](duk_context* d) { duk_push_number(d, double(self<DOMRange>(d)->endOffset())); return 1; }, nullptr);
    Bindings::defineAccessor(duk, "collapsed", [](duk_context* d) { duk_push_boolean(d, self<DOMRange>(d)->collapsed()); return 1; }, nullptr);
    // duk_to_uint32 wraps negative offsets, so -1 arrives as 4294967295; no check against the
    // container is made here.
    Bindings::defineFunction(duk, "setStart", [](duk_context* d) { self<DOMRange>(d)->setStart_offset(argument<DOMNode>(d, 0), duk_to_uint32(d, 1)); return 0; }, 2);
    Bindings::defineFunction(duk, "setEnd", [](duk_context* d) { self<DOMRange>(d)->setEnd_offset(argument<DOMNode>(d, 0), duk_to_uint32(d, 1)); return 0; }, 2);
    Bindings::defineFunction(duk, "selectNode", [](duk_context* d) { self<DOMRange>(d)->selectNode(argument<DOMNode>(d, 0)); return 0; }, 1);
    Bindings::defineFunction(duk, "selectNodeContents", [](duk_context* d) { self<DOMRange>(d)->selectNodeContents(argument<DOMNode>(d, 0)); return 0; }, 1);
    Bindings::defineFunction(duk, "collapse", [](duk_context* d) { self<DOMRange>(d)->collapse(duk_to_boolean(d, 0)); return 0; }, 1);
    Bindings::defineFunction(duk, "toString", [](duk_context* d) { return returnString(d, self<DOMRange>(d)->toString()); }, 0);
    Bindings::defineFunction(duk, "detach", [](duk_context* d) { self<DOMRange>(d)->detach(); return 0; }, 0);
}

// --- Window ---------------------------------------------------------------------------

std::string documentURL(duk_context* d) {
    DOMDocument* doc = bindings(d)->window()->document();
    return doc && doc->URL() ? doc->URL()->absoluteString() : "about:blank";
}

void navigateTo(duk_context* d, const std::string& target) {
    DOMDocument* doc = bindings(d)->window()->document();
    // A relative target is resolved against the document's base URL; with no document or no base
    // the text is parsed as it stands.
    Ref<OBURL> base = doc ? doc->baseURL() : nullptr;
    Ref<OBURL> url = base ? OBURL::URLWithString_relativeToURL(target, base) : OBURL::URLWithString(target);
    if (!url) (void)duk_error(d, DUK_ERR_SYNTAX_ERROR, "invalid URL");
    // The hook is optional: in an environment without one, navigation from script does nothing.
    if (bindings(d)->environment().navigate) bindings(d)->environment().navigate(url->absoluteString());
}

void installLocation(duk_context* duk) {
    Bindings::defineAccessor(duk, "href", [](duk_context* d) { return returnString(d, documentURL(d)); },
                             [](duk_context* d) { navigateTo(d, stringArg(d, 0)); return 0; });
    Bindings::defineAccessor(duk, "protocol", [](duk_context* d) {
        Ref<OBURL> url = OBURL::URLWithString(documentURL(d));
        // Script expects the colon with the scheme, as in "https:"; a URL without a scheme gives
        // the empty string.
        return returnString(d, url && url->scheme() ? *url->scheme() + ":" : "");
    }, nullptr);
    Bindings::defineAccessor(duk, "host", [](duk_context* d) {
        Ref<OBURL> url = OBURL::URLWithString(documentURL(d));
        return returnString(d, url && url->host() ? *url->host() : "");
    }, nullptr);
    Bindings::defineAccessor(duk, "pathname", [](duk_context* d) {
        Ref<OBURL> url = OBURL::URLWithString(documentURL(d));
        return returnString(d, url ? url->path() : "");
    }, nullptr);
    Bindings::defineAccessor(duk, "hash", [](duk_context* d) {
        Ref<OBURL> url = OBURL::URLWithString(documentURL(d));
        // A bare "#" at the end of the URL counts as no fragment and gives the empty string.
        return returnString(d, url && url->fragment() && !url->fragment()->empty() ? "#" + *url->fragment() : "");
    }, nullptr);
    Bindings::defineFunction(duk, "assign", [](duk_context* d) { navigateTo(d, stringArg(d, 0)); return 0; }, 1);
    Bindings::defineFunction(duk, "replace", [](duk_context* d) { navigateTo(d, stringArg(d, 0)); return 0; }, 1);
    Bindings::defineFunction(duk, "reload", [](duk_context* d) {
        if (bindings(d)->environment().reload) bindings(d)->environment().reload();
        return 0;
    }, 0);
    Bindings::defineFunction(duk, "toString", [](duk_context* d) { return returnString(d, documentURL(d)); }, 0);
}

void installWindow(duk_context* duk) {
    // All four names lead to the global object, so a page sees itself as the top frame.
    // HAVE_WRITABLE without WRITABLE makes them read-only, and a script cannot put another object
    // in their place by assignment.
    for (const char* name : {"window", "self", "top", "parent"}) {
        duk_push_string(duk, name);
        duk_push_global_object(duk);
        duk_def_prop(duk, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE | DUK_DEFPROP_FORCE);
    }
    Bindings::defineAccessor(duk, "document", [](duk_context* d) { return returnNode(d, bindings(d)->window()->document()); }, nullptr);
    Bindings::defineAccessor(duk, "location",
        [](duk_context* d) {
            // The one object made in installAll is handed out each time, so location === location
            // holds. The stash may stay below it on the stack, because a return of 1 takes only
            // the top value.
            duk_push_heap_stash(d);
            duk_get_prop_string(d, -1, "location");
            return 1;
        },
        [](duk_context* d) { navigateTo(d, stringArg(d, 0)); return 0; });
    Bindings::defineFunction(duk, "addEventListener", [](duk_context* d) {
        if (Ref<ScriptEventListener> l = ScriptEventListener::forFunction(d, 1, true))
            bindings(d)->window()->addEventListener_listener_useCapture(stringArg(d, 0), l.get(), duk_to_boolean(d, 2));
        return 0;
    }, 3);
    Bindings::defineFunction(duk, "removeEventListener", [](duk_context* d) {
        if (Ref<ScriptEventListener> l = ScriptEventListener::forFunction(d, 1, false))
            bindings(d)->window()->removeEventListener_listener_useCapture(stringArg(d, 0), l.get(), duk_to_boolean(d, 2));
        return 0;
    }, 3);
    Bindings::defineFunction(duk, "getComputedStyle", [](duk_context* d) {
        // Wraps the element itself with another prototype under the key letter "c"; pushNode uses
        // "n", so the two wrappers of one element stay apart.
        bindings(d)->pushWrapper(d, argument<DOMElement>(d, 0), "CSSComputedStyle", "c");
        return 1;
    }, 2);
    // Works with new although it is an ordinary function: an object returned from a constructor
    // call replaces the fresh this. The flags have to be read before the event is initialised, and
    // the detail can go on only after pushEvent has put the wrapper on the stack.
    Bindings::defineFunction(duk, "CustomEvent", [](duk_context* d) {
        // new CustomEvent(type, {detail, bubbles, cancelable})
        Ref<DOMCustomEvent> event = DOMCustomEvent::make();
        bool bubbles = false, cancelable = false;
        if (duk_is_object(d, 1)) {
            duk_get_prop_string(d, 1, "bubbles"), bubbles = duk_to_boolean(d, -1), duk_pop(d);
            duk_get_prop_string(d, 1, "cancelable"), cancelable = duk_to_boolean(d, -1), duk_pop(d);
        }
        event->initCustomEvent_canBubbleArg_cancelableArg_detailArg(stringArg(d, 0), bubbles, cancelable, {});
        bindings(d)->pushEvent(d, event.get());
        if (duk_is_object(d, 1)) {
            duk_get_prop_string(d, 1, "detail");
            duk_put_prop_string(d, -2, kDetailKey);
        }
        return 1;
    }, 2);
}

}  // namespace

// Leaves a new object in the stash's prototypes table under name, filled by install while it is on
// top of the stack. A parent is looked up by name and must have been defined already; a missing
// one reads as undefined, and the new prototype would then inherit nothing.
void WebScriptBindings::definePrototype(duk_context* duk, const char* name, const char* parent, void (*install)(duk_context*)) {
    duk_push_heap_stash(duk);
    duk_get_prop_string(duk, -1, "prototypes");
    duk_push_object(duk);
    if (parent) {
        duk_get_prop_string(duk, -2, parent);
        duk_set_prototype(duk, -2);
    }
    install(duk);
    duk_put_prop_string(duk, -2, name);
    duk_pop_2(duk);
}

namespace {

// Puts a plain object named Node on the global object, so that script can write Node.TEXT_NODE.
// The position values are bits that may be combined: an answer of 20 from compareDocumentPosition
// is 16 and 4, contained by and following.
void defineNodeConstants(duk_context* duk) {
    static const std::pair<const char*, int> kConstants[] = {
        {"ELEMENT_NODE", 1}, {"ATTRIBUTE_NODE", 2}, {"TEXT_NODE", 3}, {"CDATA_SECTION_NODE", 4},
        {"PROCESSING_INSTRUCTION_NODE", 7}, {"COMMENT_NODE", 8}, {"DOCUMENT_NODE", 9}, {"DOCUMENT_TYPE_NODE", 10},
        {"DOCUMENT_FRAGMENT_NODE", 11}, {"DOCUMENT_POSITION_DISCONNECTED", 1}, {"DOCUMENT_POSITION_PRECEDING", 2},
        {"DOCUMENT_POSITION_FOLLOWING", 4}, {"DOCUMENT_POSITION_CONTAINS", 8}, {"DOCUMENT_POSITION_CONTAINED_BY", 16}};
    duk_push_object(duk);
    for (const auto& [name, value] : kConstants) {
        duk_push_int(duk, value);
        duk_put_prop_string(duk, -2, name);
    }
    duk_put_global_string(duk, "Node");
}

// The names have to match those given to definePrototype in installAll. A document type or a
// fragment has no prototype of its own and gets the one of Node. Only the first wrapping uses the
// answer, as later pushes find the kept wrapper.
const char* prototypeFor(const DOMNode* node) {
    switch (node->nodeType()) {
        case DOM_ELEMENT_NODE: return dynamic_cast<const DOMHTMLMediaElement*>(node) ? "HTMLMediaElement" : "Element";
        case DOM_DOCUMENT_NODE: return "Document";
        case DOM_TEXT_NODE:
        case DOM_CDATA_SECTION_NODE:
        case DOM_COMMENT_NODE:
        case DOM_PROCESSING_INSTRUCTION_NODE: return "CharacterData";
        default: return "Node";
    }
}

}  // namespace

WebScriptBindings::WebScriptBindings(ScriptGlobalContextRef ctx, DOMWindow* window, WebScriptEnvironment environment)
    : _ctx(ctx), _window(window), _environment(std::move(environment)) {}

// The flag is shared with the ScriptEventListeners made for these bindings, and a listener can
// outlive them; clearing it makes handleEvent return before it follows its raw pointer. A call to
// invalidate may have come before, so invalidateAll has to bear a second call.
WebScriptBindings::~WebScriptBindings() {
    *_alive = false;
    if (_timers) _timers->invalidateAll();
}

Ref<WebScriptBindings> WebScriptBindings::install(ScriptGlobalContextRef ctx, DOMWindow* window, WebScriptEnvironment environment) {
    if (!ctx || !window) return nullptr;
    Ref<WebScriptBindings> bindings = adopt(new WebScriptBindings(ctx, window, std::move(environment)));
    // Installed in a protected call: a failure (the heap cap) leaves the frame without bindings, not a dead process.
    auto run = [](duk_context*, void* self) -> duk_ret_t {
        static_cast<WebScriptBindings*>(self)->installAll();
        return 0;
    };
    // Asking for one result leaves exactly one value on the stack either way, an undefined or the
    // error, so both paths pop once.
    if (duk_safe_call(ScriptContextEngine(ctx), run, bindings.get(), 0, 1) != DUK_EXEC_SUCCESS) {
        duk_pop(ScriptContextEngine(ctx));
        return nullptr;
    }
    duk_pop(ScriptContextEngine(ctx));
    return bindings;
}

void WebScriptBindings::installAll() {
    duk_context* duk = ScriptContextEngine(_ctx);
    duk_push_heap_stash(duk);
    // The stash belongs to the whole engine heap, so a heap serves one set of bindings at a time.
    // The pointer is stored without a count: script must not run in this heap after the bindings
    // are gone.
    putHiddenPointer(duk, -1, kBindingsKey, this);
    duk_push_object(duk);
    duk_put_prop_string(duk, -2, "prototypes");
    duk_push_object(duk);
    duk_put_prop_string(duk, -2, "wrappers");
    duk_pop(duk);
    // The prototypes table has to exist by now. Parents come first, since definePrototype looks
    // them up by name: Node before Element, and Element before HTMLMediaElement.
    definePrototype(duk, "Node", nullptr, installNode);
    definePrototype(duk, "CharacterData", "Node", installCharacterData);
    definePrototype(duk, "Element", "Node", installElement);
    definePrototype(duk, "HTMLMediaElement", "Element", installMediaElement);
    definePrototype(duk, "Document", "Node", installDocument);
    definePrototype(duk, "Event", nullptr, installEvent);
    definePrototype(duk, "Range", nullptr, installRange);
    definePrototype(duk, "CSSStyleDeclaration", nullptr, installStyleDeclaration);
    definePrototype(duk, "CSSValue", nullptr, installCSSValue);
    definePrototype(duk, "CSSStyleSheet", nullptr, installStyleSheet);
    definePrototype(duk, "MediaList", nullptr, installMediaList);
    definePrototype(duk, "CSSRule", nullptr, installRule);
    definePrototype(duk, "CSSComputedStyle", nullptr, installComputedStyle);
    // The location object, made once; the global object is the window.
    duk_push_heap_stash(duk);
    duk_push_object(duk);
    installLocation(duk);
    duk_put_prop_string(duk, -2, "location");
    duk_pop(duk);
    // The global object stays on the stack until the navigator is stored, because installWindow
    // and the navigator below both put properties on it.
    duk_push_global_object(duk);
    installWindow(duk);
    _timers = WebScriptTimers::make(this);
    WebScriptTimers::installFunctions(duk);
    duk_push_object(duk);
    pushString(duk, _environment.userAgent);
    duk_put_prop_string(duk, -2, "userAgent");
    duk_push_string(duk, "Netscape");
    duk_put_prop_string(duk, -2, "appName");
    duk_push_string(duk, "en-US");
    duk_put_prop_string(duk, -2, "language");
    duk_put_prop_string(duk, -2, "navigator");
    duk_pop(duk);
    defineNodeConstants(duk);
    WebXMLHttpRequest::installConstructor(duk);
}

// Pushes exactly one value, the table of that name, and makes it on first use. The copy from
// duk_dup is the one stored in the stash; the other is left for the caller after the stash has
// been taken out from below it.
void WebScriptBindings::pushStashTable(duk_context* duk, const char* name) {
    duk_push_heap_stash(duk);
    if (!duk_get_prop_string(duk, -1, name)) {
        duk_pop(duk);
        duk_push_object(duk);
        duk_dup(duk, -1);
        duk_put_prop_string(duk, -3, name);
    }
    duk_remove(duk, -2);
}

const Ref<OBLog>& WebScriptBindings::scriptLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "script");
    return log;
}

// Cuts events and timers off from script while the object itself still exists: listeners that
// share the flag stop hearing events from here on.
void WebScriptBindings::invalidate() {
    *_alive = false;
    if (_timers) _timers->invalidateAll();
}

// A body can find its bindings from the engine pointer alone, through the stash. The answer is
// null in a heap where none were installed, a case ScriptEventListener::forFunction tests for.
WebScriptBindings* WebScriptBindings::of(duk_context* duk) {
    duk_push_heap_stash(duk);
    auto* b = static_cast<WebScriptBindings*>(hiddenPointer(duk, -1, kBindingsKey));
    duk_pop(duk);
    return b;
}

int WebScriptBindings::callGuarded(duk_context* duk, Body body) {
    // The page's time budget holds across native calls too: none starts past it, and one that
    // ran past it (a layout, a large query) ends the script there.
    ScriptContextRef ctx = ScriptContextFromEngine(duk);
    if (ScriptContextCheckTimeLimit(ctx)) return duk_range_error(duk, "execution timeout");
    try {
        const int answer = body(duk);
        // The body's result is dropped when time ran out during the call, even though its side
        // effects have taken place.
        if (ScriptContextCheckTimeLimit(ctx)) return duk_range_error(duk, "execution timeout");
        return answer;
    } catch (const OBException& error) {
        // DOM exceptions reach script as errors with their code.
        duk_push_error_object(duk, DUK_ERR_ERROR, "%s", error.reason().c_str());
        // An error whose code is zero reaches script with the reason as its message, but without a
        // code and without the native name.
        if (int32_t code = DOMExceptionCodeOf(error)) {
            duk_push_int(duk, code);
            duk_put_prop_string(duk, -2, "code");
            pushString(duk, error.name());
            duk_put_prop_string(duk, -2, "name");
        }
    } catch (const std::bad_alloc&) {
        duk_push_error_object(duk, DUK_ERR_RANGE_ERROR, "out of memory");
    }
    // Thrown only here, after the catch blocks have ended: duk_throw may leave by a long jump,
    // which would skip the clean-up of the caught exception if it were called inside them.
    return duk_throw(duk);
}

// Defines a method on the object at the top of the stack. nargs fixes the argument count that body
// sees: Duktape fills missing ones with undefined and drops extra ones, so a body may read any
// index below nargs without a test.
void WebScriptBindings::defineFunction(duk_context* duk, const char* name, Body body, int nargs) {
    duk_push_c_function(duk, trampoline, nargs);
    putHiddenPointer(duk, -1, kBodyKey, reinterpret_cast<void*>(body));
    duk_put_prop_string(duk, -2, name);
}

// Getter and setter are two trampoline functions, each with its own body. Without a setter an
// assignment from script is ignored, or is a TypeError in strict code. The property can be
// redefined and shows up in enumeration.
void WebScriptBindings::defineAccessor(duk_context* duk, const char* name, Body getter, Body setter) {
    duk_push_string(duk, name);
    duk_push_c_function(duk, trampoline, 0);
    putHiddenPointer(duk, -1, kBodyKey, reinterpret_cast<void*>(getter));
    duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_CONFIGURABLE | DUK_DEFPROP_CONFIGURABLE |
                       DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_ENUMERABLE | DUK_DEFPROP_FORCE;
    if (setter) {
        duk_push_c_function(duk, trampoline, 1);
        putHiddenPointer(duk, -1, kBodyKey, reinterpret_cast<void*>(setter));
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    // The target object lies below the key and one or two functions, hence -3 or -4; duk_def_prop
    // takes all of those off again.
    duk_def_prop(duk, setter ? -4 : -3, flags);
}

// Pushes the script face of a native object, or null for none. A kept wrapper is reused with
// whatever prototype it first got, so === works between two reads of the same object and
// properties that script added to it survive. One object may have several wrappers when the key
// letters differ.
void WebScriptBindings::pushWrapper(duk_context* duk, OBObject* object, const char* prototype, const char* key) {
    if (!object) {
        duk_push_null(duk);
        return;
    }
    const std::string name = wrapperName(key, object);
    if (pushKeptWrapper(duk, name)) return;
    // One wrapper per native object for the life of the context; it holds the object.
    duk_push_object(duk);
    object->obRetain();
    // Stored as an OBObject pointer, and the readers cast the void pointer back to exactly that
    // type before a dynamic_cast; storing a derived pointer would break classes with more than one
    // base.
    putHiddenPointer(duk, -1, kNativeKey, object);
    // The finalizer gives back the count taken above; Duktape passes it the object and a flag for
    // heap destruction, hence two arguments.
    duk_push_c_function(duk, releaseWrapped, 2);
    duk_set_finalizer(duk, -2);
    duk_push_heap_stash(duk);
    duk_get_prop_string(duk, -1, "prototypes");
    duk_get_prop_string(duk, -1, prototype);
    // The stack holds wrapper, stash, prototypes and the chosen prototype, so the wrapper is at
    // -4. duk_set_prototype takes the top one off and duk_pop_2 the other two, leaving the wrapper
    // for the caller.
    duk_set_prototype(duk, -4);
    duk_pop_2(duk);
    keepWrapper(duk, name);
}

// Joins the key letter and the address into something like n0x7f10. The address can serve as a
// name because the wrapper holds the object, so no other object can get the same address while the
// entry stands. The 40 bytes are enough for a short key and a 64-bit address.
std::string WebScriptBindings::wrapperName(const char* key, const void* object) {
    char name[40];
    std::snprintf(name, sizeof name, "%s%p", key, object);
    return name;
}

// Pushes the wrapper and answers true, or pushes nothing and answers false; pushWrapper relies on
// that to build a new one. In the found case the table and the stash are taken out from under the
// wrapper, one removal each.
bool WebScriptBindings::pushKeptWrapper(duk_context* duk, const std::string& name) {
    duk_push_heap_stash(duk);
    duk_get_prop_string(duk, -1, "wrappers");
    const bool found = duk_get_prop_lstring(duk, -1, name.data(), name.size());
    if (found) {
        duk_remove(duk, -2);
        duk_remove(duk, -2);
    } else {
        duk_pop_3(duk);
    }
    return found;
}

// Expects the new wrapper on top of the stack and leaves it there. The table's reference keeps the
// engine from collecting it, so a wrapper, with the native object it holds, stays even when script
// has dropped it.
void WebScriptBindings::keepWrapper(duk_context* duk, const std::string& name) {
    duk_push_heap_stash(duk);
    duk_get_prop_string(duk, -1, "wrappers");
    duk_dup(duk, -3);
    duk_put_prop_lstring(duk, -2, name.data(), name.size());
    duk_pop_2(duk);
}

void WebScriptBindings::pushNode(duk_context* duk, DOMNode* node) {
    // prototypeFor reads the node, so null is caught first; pushWrapper then ignores the name and
    // pushes null.
    pushWrapper(duk, node, node ? prototypeFor(node) : "Node", "n");
}

void WebScriptBindings::pushEvent(duk_context* duk, DOMEvent* event) { pushWrapper(duk, event, "Event", "e"); }

// Answers null for anything but a node wrapper and raises no script error, unlike argument, so the
// caller has to test the result.
DOMNode* WebScriptBindings::nodeAt(duk_context* duk, int index) const {
    return dynamic_cast<DOMNode*>(static_cast<OBObject*>(hiddenPointer(duk, index, kNativeKey)));
}

DOMEvent* WebScriptBindings::eventAt(duk_context* duk, int index) const {
    return dynamic_cast<DOMEvent*>(static_cast<OBObject*>(hiddenPointer(duk, index, kNativeKey)));
}

// Pushes exactly one value for whatever it is given, which is what lets the array and dictionary
// cases call it for each element and store the result from the top of the stack.
void WebScriptBindings::pushValue(duk_context* duk, const OBValue& value) {
    if (value.isNull()) return duk_push_null(duk);
    if (value.isBool()) return duk_push_boolean(duk, value.boolValue());
    if (value.isNumber()) return duk_push_number(duk, value.doubleValue());
    if (value.isString()) return pushString(duk, value.stringValue());
    if (value.isArray()) {
        duk_push_array(duk);
        duk_uarridx_t i = 0;
        for (const OBValue& element : value.array()) {
            pushValue(duk, element);
            duk_put_prop_index(duk, -2, i++);
        }
        return;
    }
    if (value.isDictionary()) {
        duk_push_object(duk);
        for (const auto& [key, element] : value.dictionary()) {
            pushValue(duk, element);
            duk_put_prop_lstring(duk, -2, key.data(), key.size());
        }
        return;
    }
    Ref<OBObject> object = value.object();
    if (!object) return duk_push_undefined(duk);
    // Kinds with a wrapper of their own are tried first, then a script object that went out
    // through toValue and pushes its own script value; the bridge takes the native objects that
    // are left.
    if (auto* node = dynamic_cast<DOMNode*>(object.get())) return pushNode(duk, node);
    if (auto* event = dynamic_cast<DOMEvent*>(object.get())) return pushEvent(duk, event);
    // Shares the letter "r" with CSSRule; the names still differ, because two live objects have
    // different addresses.
    if (auto* range = dynamic_cast<DOMRange*>(object.get())) return pushWrapper(duk, range, "Range", "r");
    if (auto* scriptObject = dynamic_cast<WebViewScriptObject*>(object.get())) return scriptObject->pushScriptValue(duk);
    WebScriptBridge::push(duk, object.get());
}

// The way back from script. undefined and null both become an empty value, as do engine types
// without a case here. An object is tried as a wrapper, then as a bridged object, and only what is
// neither is put into a new WebViewScriptObject, so native objects come back as themselves.
OBValue WebScriptBindings::toValue(duk_context* duk, int index) {
    switch (duk_get_type(duk, index)) {
        case DUK_TYPE_BOOLEAN: return OBValue(bool(duk_get_boolean(duk, index)));
        case DUK_TYPE_NUMBER: return OBValue(duk_get_number(duk, index));
        case DUK_TYPE_STRING: {
            duk_size_t length = 0;
            const char* s = duk_get_lstring(duk, index, &length);
            return OBValue(std::string(s, length));
        }
        case DUK_TYPE_OBJECT: break;
        default: return OBValue();
    }
    if (auto* object = static_cast<OBObject*>(hiddenPointer(duk, index, kNativeKey))) return OBValue(Ref<OBObject>(object));
    if (OBObject* bridged = bridgedObject(duk_get_heapptr(duk, index))) return OBValue(Ref<OBObject>(bridged));
    return OBValue(WebViewScriptObject::make(this, duk, index));
}

ScriptValueRef WebScriptBindings::valueForObject(const OBValue& value) {
    pushValue(ScriptContextEngine(_ctx), value);
    return ScriptValueTakeFromEngine(_ctx);
}

OBValue WebScriptBindings::objectForValue(ScriptValueRef value) {
    duk_context* duk = ScriptContextEngine(_ctx);
    ScriptValuePushToEngine(_ctx, value);
    OBValue answer = toValue(duk, -1);
    duk_pop(duk);
    return answer;
}

DOMNode* WebScriptBindings::nodeForValue(ScriptValueRef value) {
    OBValue v = objectForValue(value);
    // The returned pointer carries no count, and v gives up its own on return. A node wrapped by
    // pushNode is still held by its kept wrapper, but a caller that stores the pointer has to take
    // a Ref.
    return dynamic_cast<DOMNode*>(v.object().get());
}

DOMEvent* WebScriptBindings::eventForValue(ScriptValueRef value) {
    OBValue v = objectForValue(value);
    return dynamic_cast<DOMEvent*>(v.object().get());
}

OBObject* WebScriptBindings::wrappedAt(duk_context* duk, int index) {
    return static_cast<OBObject*>(hiddenPointer(duk, index, kNativeKey));
}

// Looks the object up by the engine's address for it, which stays fixed while the script object
// lives. An entry must go when its proxy does, or a new script object at the same address would be
// taken for the old one.
OBObject* WebScriptBindings::bridgedObject(void* proxy) const {
    auto it = _bridged.find(proxy);
    return it == _bridged.end() ? nullptr : it->second;
}

