/*
 * Applies test contexts to a test class by passing the class and its method names to each context,
 * which adds the methods and returns their names. The single form does the work, the list form
 * repeats it and joins the results, and the registration makes both class-side messages of
 * OBObject.
 */
#include "app/devtools/testing/OBObject+TVXTestContext.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterOBObjectTVXTestContext);

std::vector<std::string> tvxAddTestContext_forMethodNames(OBClass* testClass, TVXTestContext* context, const std::vector<std::string>& names) {
    // A null context adds nothing and gives an empty list, so a null entry in a list of contexts
    // is passed over.
    return context ? context->addTestMethodsToObject_fromMethodNames(testClass, names) : std::vector<std::string>();
}

std::vector<std::string> tvxAddTestContexts_forMethodNames(OBClass* testClass, const std::vector<Ref<TVXTestContext>>& contexts,
                                                           const std::vector<std::string>& names) {
    std::vector<std::string> added;
    for (const Ref<TVXTestContext>& context : contexts) {
        // Each context gets the caller's names, not those added by the contexts before it: with
        // contexts A and B and one name, the result is A's methods for it, then B's, never a
        // combination of the two.
        std::vector<std::string> more = tvxAddTestContext_forMethodNames(testClass, context.get(), names);
        added.insert(added.end(), more.begin(), more.end());
    }
    return added;
}

void obRegisterOBObjectTVXTestContext(OBRegistry& r) {
    r.extend<OBObject>()
        .classFunction("addTestContext:forMethodNames:",
                       +[](OBObject* self, OBSel, TVXTestContext* context, std::vector<std::string> names) {
                           return tvxAddTestContext_forMethodNames(static_cast<OBClass*>(self), context, names);
                       })
        .classFunction("addTestContexts:forMethodNames:",
                       +[](OBObject* self, OBSel, std::vector<Ref<TVXTestContext>> contexts, std::vector<std::string> names) {
                           return tvxAddTestContexts_forMethodNames(static_cast<OBClass*>(self), contexts, names);
                       });
}
