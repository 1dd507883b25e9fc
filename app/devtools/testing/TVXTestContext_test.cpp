/*
 * Checks that a test context turns plain methods into generated test methods that run between the
 * context's start and end blocks. Each test takes its own class derived from a small logging
 * class, builds contexts whose blocks write to that log, generates methods, then sends a generated
 * selector to a new instance and compares the log. The log order is therefore the proof of the
 * running order. Further tests cover the names, the per-thread record of the running context, the
 * description text and the lookup of the same operations by selector.
 */
#include "app/devtools/testing/TVXTestContext.h"

#include "app/devtools/testing/OBObject+TVXRunTimeMethodAdding.h"
#include "app/devtools/testing/OBObject+TVXTestContext.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A test class of plain methods; each run notes what ran, the steps' blocks too.
class TVXPlainTests : public OBObject {
public:
    // The entry shows the record as it stands while the method runs: "Open:Open+context" inside a
    // generated method, "Open:?" when no method name or context is recorded.
    void Open() { note("Open:" + TVXTestContext::currentMethodName().value_or("?") + (TVXTestContext::currentContext() ? "+context" : "")); }
    void Close() { note("Close"); }
    void note(std::string what) { log.push_back(std::move(what)); }
    std::vector<std::string> log;
};

// One class per case, so the methods a case generates never meet another case's.
OBClass* freshTestClass(const std::string& name) {
    // The static makes the registration run once, on the first call. It has to come before the
    // lookup below, which needs the base class by name.
    static const bool registered = [] {
        OBRegistry::shared()
            .def<TVXPlainTests, OBObject>("TVXPlainTests")
            .factory([] { return Ref<OBObject>(adopt(new TVXPlainTests())); })
            .exposed("Open", &TVXPlainTests::Open)
            .exposed("Close", &TVXPlainTests::Close);
        return true;
    }();
    (void)registered;
    // A class that already has this name is returned as it is, with the methods generated on it
    // before, so each case must pass a name of its own.
    OBClass* cls = obClassNamed(name);
    return cls ? cls : OBRegistry::shared().allocateClass(name, obClassNamed("TVXPlainTests"));
}

// The text is captured by copy because the block runs long after this call returns. The cast holds
// only for instances of classes made by freshTestClass.
Ref<OBBlock> noting(std::string what) {
    return TVXTestContextObject::blockWithStep([what](OBObject* test) { static_cast<TVXPlainTests*>(test)->note(what); });
}

// Each name becomes a step with both blocks and both descriptions. The final false keeps the
// descriptions as written, which the description test relies on.
Ref<TVXTestContext> context(std::initializer_list<const char*> stepNames) {
    Ref<TVXTestContext> c = TVXTestContext::make();
    for (const char* name : stepNames)
        c->appendContextWithName_startBlock_description_endBlock_description_shouldCleanDescription(
            name, noting(std::string("start ") + name), std::string("begin ") + name + ";", noting(std::string("end ") + name),
            std::string("finish ") + name + ";", false);
    return c;
}

// Runs the method on a new instance, so the log holds the entries of this one run only.
std::vector<std::string> run(OBClass* cls, const std::string& method) {
    Ref<TVXPlainTests> test(static_cast<TVXPlainTests*>(cls->makeInstance().get()));
    obSend<void>(test.get(), obSel(method));
    return test->log;
}

}  // namespace

TEST(TVXTestContext, NamesAreTheMethodThenTheSubContextThenTheOwnStepsAndEmptyNamesAddNothing) {
    struct Case {
        std::vector<std::vector<const char*>> variants;  // none: no sub-contexts
        std::vector<const char*> steps;
        std::vector<std::string> names;
    };
    // The second case shows the order of names: for each sub-context in turn, every method, with
    // the sub-context's step ahead of the context's own. Two variants and two methods give four
    // names.
    const Case cases[] = {
        {{}, {"Portrait", ""}, {"testOpen_Portrait", "testClose_Portrait"}},
        {{{"Large"}, {"Small"}}, {"Portrait", "Night"},
         {"testOpen_Large_Portrait_Night", "testClose_Large_Portrait_Night", "testOpen_Small_Portrait_Night", "testClose_Small_Portrait_Night"}},
        {{}, {}, {"testOpen", "testClose"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case a new class. On a shared one, a name generated twice would
        // get the underscore that a later test expects.
        OBClass* cls = freshTestClass("TVXPlainTestsNames" + std::to_string(n++));
        Ref<TVXTestContext> ctx = TVXTestContext::make();
        // The blocks stay null, as this test looks at names only and never runs the methods.
        for (const char* step : c.steps) ctx->appendContextWithName_startBlock_description_endBlock_description_shouldCleanDescription(step, nullptr, "", nullptr, "", false);
        std::vector<Ref<TVXTestContext>> variants;
        // Only the first name of each variant is used, so a variant stands for a sub-context of
        // one step.
        for (const auto& v : c.variants) variants.push_back(context({v[0]}));
        ctx->addSubContexts(variants);
        EXPECT_EQ(tvxAddTestContext_forMethodNames(cls, ctx.get(), {"Open", "Close"}), c.names);
        for (const std::string& name : c.names) EXPECT_TRUE(cls->ownMethod(obSel(name))) << name;
        EXPECT_EQ(ctx->currentSubContext(), nullptr) << "only while generating";
        EXPECT_FALSE(ctx->currentSelector());
    }
}

// The context is changed once more after generation, to show that the generated method keeps the
// steps it was made with.
TEST(TVXTestContext, AGeneratedMethodRunsTheStartsThePlainMethodAndTheEndsLastFirstAndClearsTheRecord) {
    OBClass* cls = freshTestClass("TVXPlainTestsRun");
    Ref<TVXTestContext> ctx = context({"Portrait", "Night"});
    // A step without blocks still names the method; it runs nothing.
    ctx->appendContextWithName_startBlock_description_endBlock_description_shouldCleanDescription("Quiet", nullptr, "", nullptr, "", false);
    ctx->addSubContexts({context({"Large"})});
    ASSERT_EQ(tvxAddTestContexts_forMethodNames(cls, {ctx}, {"Open"}), (std::vector<std::string>{"testOpen_Large_Portrait_Night_Quiet"}));
    // Starts run in the context's own order and then the sub-context's, although the sub-context
    // comes first in the name. The ends run in exact reverse. Three starts, the method and three
    // ends make seven entries, and the step named Quiet adds none.
    EXPECT_EQ(run(cls, "testOpen_Large_Portrait_Night_Quiet"),
              (std::vector<std::string>{"start Portrait", "start Night", "start Large", "Open:Open+context", "end Large", "end Night",
                                        "end Portrait"}));
    // These are read after the run: the record must be gone once the method has returned.
    EXPECT_EQ(TVXTestContext::currentContext(), nullptr);
    EXPECT_FALSE(TVXTestContext::currentMethodName());

    // Steps added after generation change nothing of what was generated.
    ctx->appendContextWithName_startBlock_description_endBlock_description_shouldCleanDescription("Late", noting("late"), "", nullptr, "", false);
    // Still seven entries; the added step would have made it eight.
    EXPECT_EQ(run(cls, "testOpen_Large_Portrait_Night_Quiet").size(), 7u);
}

TEST(TVXTestContext, ANameTheClassAlreadyHasIsAddedWithALeadingUnderscore) {
    OBClass* cls = freshTestClass("TVXPlainTestsTaken");
    Ref<TVXTestContext> ctx = context({"Portrait"});
    EXPECT_EQ(ctx->addTestMethodsToObject_fromMethodNames(cls, {"Open"}), (std::vector<std::string>{"testOpen_Portrait"}));
    // The first call took the plain name on this class, so the same request now yields the
    // underscored one and the earlier method stays.
    EXPECT_EQ(ctx->addTestMethodsToObject_fromMethodNames(cls, {"Open"}), (std::vector<std::string>{"_testOpen_Portrait"}));
    EXPECT_TRUE(cls->ownMethod(obSel("_testOpen_Portrait")));
    // Three entries are the start, the plain method and the end, so the renamed method is wrapped
    // like any other.
    EXPECT_EQ(run(cls, "_testOpen_Portrait").size(), 3u);
}

TEST(TVXTestContext, TheThreadRecordBelongsToTheThreadThatRunsTheMethod) {
    OBClass* cls = freshTestClass("TVXPlainTestsThreads");
    Ref<TVXTestContext> ctx = context({});
    Ref<OBBlock> check = TVXTestContextObject::blockWithStep([](OBObject* test) {
        std::string seen = "none";
        // The join comes before the note, so the other thread has finished writing the string when
        // it is read here.
        std::thread([&seen] { seen = TVXTestContext::currentContext() ? "seen" : "none"; }).join();
        static_cast<TVXPlainTests*>(test)->note("other thread: " + seen);
    });
    // The empty step name adds no suffix, which is why the generated method is called plain
    // testClose.
    ctx->appendContextWithName_startBlock_description_endBlock_description_shouldCleanDescription("", check, "", nullptr, "", false);
    ctx->addTestMethodsToObject_fromMethodNames(cls, {"Close"});
    EXPECT_EQ(run(cls, "testClose"), (std::vector<std::string>{"other thread: none", "Close"}));
    // The whole run also works away from the main thread, and gives the same two entries: the
    // check's note and the plain method's.
    std::thread([&] { EXPECT_EQ(run(cls, "testClose").size(), 2u); }).join();
}

TEST(TVXTestContext, TheDescriptionFramesTheMethodsWithTheStartsAndTheEndsReversed) {
    Ref<TVXTestContext> ctx = context({"Portrait", "Night"});
    // The description starts with the object's own address, so the expected text has to be built
    // from the live pointer.
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(ctx.get()));
    // No method names are set yet, so the middle shows the placeholder. The start texts stand in
    // step order above it, the end texts in reverse below.
    const std::string head = std::string("\n<") + address + ">\n";
    EXPECT_EQ(ctx->description(), head + "Portrait {\nbegin Portrait;}\nNight {\nbegin Night;}" + "\n\t<<Methods>>\n" +
                                      "Night {\nfinish Night;}\nPortrait {\nfinish Portrait;}");
    // With names set, each one has a framed line of its own, in the order given.
    ctx->setMethodNames({"Open", "Close"});
    EXPECT_NE(ctx->description().find("\n\t<<Open>>\n\n\t<<Close>>\n"), std::string::npos);

    Ref<TVXTestContext> outer = TVXTestContext::make();
    outer->addSubContexts({context({"Large"})});
    const std::string text = outer->description();
    // The sub-context's text itself begins with a line break, so indenting every line puts a tab
    // on the empty first line and another before the address.
    EXPECT_NE(text.find("\t\n\t<"), std::string::npos) << "a sub-context's lines are indented: " << text;
    EXPECT_NE(text.find("\tLarge {\n\tbegin Large;}"), std::string::npos) << text;
}


// Instance methods are looked up on the class and class methods on its metaclass. The generating
// methods are expected on the root object's metaclass, so that a test class derived from it can be
// sent them directly.
TEST(TVXTestContext, TheContextAndTheRootObjectAnswerByName) {
    OBClass* cls = obClassNamed("TVXTestContext");
    // Stops the test here, since the loops below dereference the class.
    ASSERT_NE(cls, nullptr);
    for (const char* sel : {"appendContextWithName:startBlock:description:endBlock:description:shouldCleanDescription:", "addContext:",
                            "addSubContexts:", "addTestMethodsToObject:fromMethodNames:", "_addTestMethodsToObject:fromMethodNames:", "testName",
                            "testBlock", "startBlock", "endBlock", "testNameSuffix", "description", "contextObjects", "setSubContexts:",
                            "currentClass", "methodNames", "currentSubContext", "currentSelector"})
        EXPECT_TRUE(cls->instancesRespondToSelector(obSel(sel))) << sel;
    for (const char* sel : {"currentContext", "currentMethodName", "setCurrentContext:methodName:", "clearCurrentContextAndMethodName",
                            "testContextWithName:startBlock:description:endBlock:description:shouldCleanDescription:"})
        EXPECT_TRUE(cls->metaclass()->instancesRespondToSelector(obSel(sel))) << sel;
    for (const char* sel : {"addTestContext:forMethodNames:", "addTestContexts:forMethodNames:", "addMethodWithName:block:",
                            "instanceMethodNamesWithPrefix:", "classMethodNamesWithPrefix:", "namesOfSubclasses"})
        EXPECT_TRUE(obClassOf<OBObject>()->metaclass()->instancesRespondToSelector(obSel(sel))) << sel;

    // Through the runtime, as a test class written against the names would use it.
    OBClass* tests = freshTestClass("TVXPlainTestsByName");
    // The class method is expected to return a context that already holds this one step. The end
    // block is a null Ref, so the step has only a start.
    Ref<TVXTestContext> ctx = obSend<Ref<TVXTestContext>>(cls, obSel("testContextWithName:startBlock:description:endBlock:description:shouldCleanDescription:"),
                                              std::string("Night"), noting("dim"), std::string(), Ref<OBBlock>(), std::string(), false);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(obSend<std::vector<std::string>>(tests, obSel("addTestContext:forMethodNames:"), ctx.get(),
                                               std::vector<std::string>{"Close"}),
              (std::vector<std::string>{"testClose_Night"}));
    // Just two entries, as there is no end block to note anything after the plain method.
    EXPECT_EQ(run(tests, "testClose_Night"), (std::vector<std::string>{"dim", "Close"}));
}
