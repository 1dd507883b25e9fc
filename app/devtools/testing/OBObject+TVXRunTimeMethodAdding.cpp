/*
 * Lets a test class grow methods while the program runs and ask which methods and subclasses it
 * has. The free functions do the work on an OBClass, and the registration at the end offers them
 * as class-side methods of OBObject, where the receiver of the message is the class to act on. The
 * queries only read the run time's tables and give back copies of the names.
 */
#include "app/devtools/testing/OBObject+TVXRunTimeMethodAdding.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <functional>

OB_REGISTERS_FN(obRegisterOBObjectTVXRunTimeMethodAdding);

bool tvxAddMethodWithName_block(OBClass* cls, std::string_view name, Ref<OBBlock> block) {
    // Checked before the class and the block, so an empty name is reported even when those are
    // null; a null class or block only gives false.
    if (name.empty()) {
        OBAssertionHandler::reportFormat("+[OBObject(TVXRunTimeMethodAdding) addMethodWithName:block:]", __FILE__, __LINE__,
                                         "Invalid parameter not satisfying: %s", "name");
        return false;
    }
    if (!cls || !block) return false;
    // The closure holds its own reference to the block, so the block lives as long as the closure
    // does, even after the caller lets go of it.
    std::function<void(OBObject*)> run = [block](OBObject* self) { block->invoke<void, OBObject*>(self); };
    return cls->addMethodWithClosure(obSel(name), std::move(run)) != nullptr;
}

namespace {

std::vector<std::string> namesWithPrefix(const OBClass* cls, std::string_view prefix) {
    std::vector<std::string> names;
    if (!cls) return names;
    // Inherited methods are not searched. An empty prefix matches every name.
    for (const OBMethod* method : cls->ownMethods())
        if (method->selector().name().starts_with(prefix)) names.push_back(method->selector().name());
    return names;
}

// The receiving class of a class-side send.
OBClass* receiver(OBObject* self) { return static_cast<OBClass*>(self); }

}  // namespace

std::vector<std::string> tvxInstanceMethodNamesWithPrefix(const OBClass* cls, std::string_view prefix) { return namesWithPrefix(cls, prefix); }

std::vector<std::string> tvxClassMethodNamesWithPrefix(const OBClass* cls, std::string_view prefix) {
    // Class methods are the own methods of the metaclass, so the same search serves both kinds; a
    // null class gives an empty list.
    return namesWithPrefix(cls ? cls->metaclass() : nullptr, prefix);
}

std::vector<std::string> tvxNamesOfSubclasses(const OBClass* cls) {
    std::vector<std::string> names;
    if (!cls) return names;
    // The class itself is left out by the comparison, whatever isSubclassOf answers for it.
    for (OBClass* other : OBRegistry::shared().allClasses())
        if (other != cls && other->isSubclassOf(cls)) names.push_back(other->name());
    return names;
}

void obRegisterOBObjectTVXRunTimeMethodAdding(OBRegistry& r) {
    r.extend<OBObject>()
        .classFunction("addMethodWithName:block:",
                       +[](OBObject* self, OBSel, std::string name, Ref<OBBlock> block) {
                           return tvxAddMethodWithName_block(receiver(self), name, std::move(block));
                       })
        .classFunction("instanceMethodNamesWithPrefix:",
                       +[](OBObject* self, OBSel, std::string prefix) { return tvxInstanceMethodNamesWithPrefix(receiver(self), prefix); })
        .classFunction("classMethodNamesWithPrefix:",
                       +[](OBObject* self, OBSel, std::string prefix) { return tvxClassMethodNamesWithPrefix(receiver(self), prefix); })
        .classFunction("namesOfSubclasses", +[](OBObject* self, OBSel) { return tvxNamesOfSubclasses(receiver(self)); });
}
