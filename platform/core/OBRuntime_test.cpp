/*
 * Exercises the runtime through small counter, listener and recorder classes: look-up by name,
 * sends and super sends, method replacement, encodings, key-value access and observation,
 * associated objects, protocols, blocks and concurrent use. The fixture registers the common
 * classes before each case, and some cases register or allocate further ones themselves. All of
 * this lands in one shared registry that outlives a case. So registrations sit behind function
 * statics or a once flag, and cases that replace a method on TCounter put the old one back.
 * Reports are read through an OBAssertionCapture, which has to exist before the step that reports.
 */
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

struct TPoint {
    double x, y;
};
struct TSize {
    double width, height;
};
struct TRect {
    TPoint origin;
    TSize size;
};
struct TCell {
    uint16_t row;
    uint8_t column, flags;
};

}  // namespace

// The text gives the structure its encoded name and lists its members in declaration order. The
// encoded name need not be the C++ one: TPoint appears as GFPoint in signatures, variables and
// boxed values.
OB_STRUCT_ENCODING(TPoint, "{GFPoint=dd}");
// The size is spelled out in place because TSize has no encoding of its own here. A change to the
// members of TPoint or TSize has to be repeated in this text.
OB_STRUCT_ENCODING(TRect, "{GFRect={GFPoint=dd}{GFSize=dd}}");
// S is the 16-bit row, and each C is one of the 8-bit members that follow it.
OB_STRUCT_ENCODING(TCell, "{?=SCC}");

namespace {

// A counter whose "bump" is dispatched, so subclasses and categories replace it.
class TCounter : public OBObject {
public:
    // Callers use this sending wrapper, while impl_bump holds the behaviour. Calling impl_bump
    // directly would pass by any override or replacement.
    int bump(int by) { return obSend<int>(this, OB_SEL("bump:"), by); }
    std::string label() const { return _label; }
    void setLabel(std::string label) { obSend<void>(this, OB_SEL("setLabel:"), label); }
    // A direct C++ call with no send in it, so a replacement installed under the selector "plain"
    // does not reach callers of this function.
    int plain() const { return 1; }

    int _count = 0;
    bool _enabled = true;
    TPoint _origin{1.5, -2};
    std::string _label = "counter";
    Ref<TCounter> _peer;

    // Answers the running total, not the step: on a new counter bump(3) gives 3 and a following
    // bump(1) gives 4. Several cases rely on the total carrying over between calls.
    int impl_bump(int by) { return _count += by; }
    void impl_setLabel(const std::string& label) { _label = label; }
};

class TDoubler : public TCounter {
protected:
    // The super send names TCounter's class as the place where look-up starts, so it reaches
    // whatever that class holds for bump: at the moment, a replacement included. Starting from the
    // superclass of the receiver's own class would, for an instance of a further subclass, find
    // this method again and recurse.
    int impl_bump(int by) { return obSendSuper<int>(this, obClassOf<TCounter>(), OB_SEL("bump:"), by * 2); }
    // impl_bump is protected here, and registration has to take its address. The lambda inside
    // registerTestClasses shares the access granted to that function.
    friend void registerTestClasses();
};

// Registered, but it forgot to register its own implementation of bump:.
class TForgetful : public TCounter {};
// Never registered at all.
class TUnregistered : public TCounter {};

// A plain C++ interface outside the OBObject hierarchy. The optional isQuiet message is declared
// only in the protocol's registration, so an adopter need not implement it and callers ask first
// whether it is answered.
class TListening {
public:
    virtual ~TListening() = default;
    virtual void heard(int) = 0;
    virtual Ref<OBObject> heardFrom() const = 0;
};

class TListener : public OBObject, public TListening {
public:
    void heard(int v) override { last = v; }
    Ref<OBObject> heardFrom() const override { return from; }
    int last = 0;
    Ref<OBObject> from;
};

// Runs before each case, but the once flag lets the registrations through a single time, since a
// repeated class registration is reported.
void registerTestClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        OBRegistry& r = OBRegistry::shared();
        r.protocol("TListening").required<void(int)>("heard:").optional<bool()>("isQuiet");
        // The bump: and setLabel: selectors are marked dispatched because their C++ wrappers send,
        // so a replacement reaches C++ callers too. The plain selector is marked exposed because
        // C++ calls the member directly, and replacing such a method is reported.
        r.def<TCounter, OBObject>("TCounter")
            .ivar("_count", &TCounter::_count)
            .ivar("_enabled", &TCounter::_enabled)
            .ivar("_origin", &TCounter::_origin)
            .ivar("_label", &TCounter::_label)
            .ivar("_peer", &TCounter::_peer)
            .dispatched("bump:", &TCounter::impl_bump)
            .property("label", &TCounter::label)
            .dispatched("setLabel:", &TCounter::impl_setLabel)
            .exposed("plain", &TCounter::plain);
        // TDoubler registers just the method it overrides; the label methods, plain and the
        // variables come from TCounter.
        r.def<TDoubler, TCounter>("TDoubler").dispatched("bump:", &TDoubler::impl_bump);
        r.def<TForgetful, TCounter>("TForgetful");
        r.def<TListener, OBObject>("TListener").adopts("TListening").exposed("heard:", &TListener::heard)
            .exposed("heardFrom", &TListener::heardFrom);
    });
}

class Runtime : public ::testing::Test {
protected:
    void SetUp() override { registerTestClasses(); }
};

}  // namespace

TEST_F(Runtime, ClassesAreFoundByNameAndMadeFromIt) {
    OBClass* cls = obClassNamed("TDoubler");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->superclass(), obClassNamed("TCounter"));
    EXPECT_EQ(cls->superclass()->superclass(), obClassNamed("OBObject"));
    EXPECT_EQ(obClassNamed("NoSuchClass"), nullptr);
    // makeInstance answers a base reference, yet the object behind it is a real TDoubler: the cast
    // succeeds and its runtime class is the one that made it.
    Ref<OBObject> made = cls->makeInstance();
    ASSERT_TRUE(made);
    EXPECT_TRUE(obCast<TDoubler>(made));
    EXPECT_EQ(made->obClass(), cls);
    EXPECT_TRUE(obIsKindOfClass(made.get(), obClassNamed("TCounter")));
    EXPECT_FALSE(obIsKindOfClass(made.get(), obClassNamed("TListener")));
    auto all = OBRegistry::shared().allClasses();
    EXPECT_NE(std::find(all.begin(), all.end(), cls), all.end());
}

TEST_F(Runtime, SubclassOverrideBeatsCategoryOnItsBaseAndReachesItThroughSuper) {
    auto doubler = make<TDoubler>();
    // The override doubles 3 to 6 before the super send adds it, so this counter stands at 6 for
    // the steps below.
    EXPECT_EQ(doubler->bump(3), 6);

    // A category on the base: every C++ caller of a plain counter now gets it,
    // the subclass keeps its own method, and its super call reaches the category.
    OBClass* base = obClassOf<TCounter>();
    OBSel bump = OB_SEL("bump:");
    // The closure receives the receiver as a plain OBObject. The static_cast holds because the
    // method is installed on TCounter, whose instances and subclass instances are all counters.
    std::function<int(OBObject*, int)> category = [](OBObject* self, int by) {
        return static_cast<TCounter*>(self)->_count += by * 10;
    };
    // replaceMethod hands back the implementation it displaced. That pointer is the only way this
    // case has to call the old method or to restore it.
    const OBImp* original = base->replaceMethod(bump, obImpFromClosure(category));
    ASSERT_NE(original, nullptr);
    auto counter = make<TCounter>();
    EXPECT_EQ(counter->bump(1), 10);
    // TDoubler turns 1 into 2, its super send reaches the category, and that adds 2 * 10 to the 6
    // already there, giving 26.
    EXPECT_EQ(doubler->bump(1), 6 + 20);
    // The kept original is still callable.
    EXPECT_EQ(obCallImplementation<int>(original, counter.get(), bump, 5), 15);
    // TCounter is shared by the whole program, so the original goes back before the case ends. The
    // next bump then adds a plain 1 to 15.
    base->replaceMethod(bump, original);
    EXPECT_EQ(counter->bump(1), 16);
}

TEST_F(Runtime, ForgottenRegistrationsAreReported) {
    OBAssertionCapture capture;
    // A subclass that registers its base's implementation as its own.
    struct TWrongOwner : TCounter {};
    // The inherited member's address has the type of a TCounter member, not a TWrongOwner one, and
    // this registration is reported. The static keeps the result, so when the case is repeated in
    // one process the class is not registered again.
    static bool reported = [&] {
        OBRegistry::shared().def<TWrongOwner, TCounter>("TWrongOwner").dispatched("bump:", &TWrongOwner::impl_bump);
        return capture.contains("never called");
    }();
    EXPECT_TRUE(reported);

    // A C++ subclass nobody registered runs as its registered ancestor, reported once.
    capture.clear();
    // The report comes on the first instance alone, so its outcome is kept in a static. The check
    // after it makes another instance and expects the same class with no new report.
    static bool strayReported = [&] {
        auto stray = make<TUnregistered>();
        return stray->obClass() == obClassOf<TCounter>() && capture.contains("not registered");
    }();
    EXPECT_TRUE(strayReported);
    capture.clear();
    EXPECT_EQ(make<TUnregistered>()->obClass(), obClassOf<TCounter>());
    EXPECT_TRUE(capture.reports().empty());
}

TEST_F(Runtime, ReplacingAnExposedMethodIsReported) {
    OBAssertionCapture capture;
    std::function<int(OBObject*)> two = [](OBObject*) { return 2; };
    // The replacement still takes effect and hands back the old implementation; the report is a
    // warning to whoever expects C++ callers to follow.
    const OBImp* old = obClassOf<TCounter>()->replaceMethod(OB_SEL("plain"), obImpFromClosure(two));
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].message.find("exposed"), std::string::npos);
    // Restoring comes after the report count was checked, so anything this second replacement
    // reports does not disturb that count.
    obClassOf<TCounter>()->replaceMethod(OB_SEL("plain"), old);
}

// A class may name a superclass that registers later; the pair then reads as if registered in order, and a
// second registration of either is reported and changes nothing.
TEST_F(Runtime, ASuperclassMayRegisterAfterItsSubclassAndNoClassRegistersTwice) {
    struct TLaterBase : OBObject {};
    struct TEarlySub : TLaterBase {};
    OBAssertionCapture capture;
    OBRegistry& r = OBRegistry::shared();
    // The subclass registers while its superclass is unknown, and the superclass must not be
    // findable by type or by name in that gap. Registering the superclass then completes the pair.
    // The static holds the answer because this order can happen just once in a process.
    static const bool baseWaited = [&] {
        r.def<TEarlySub, TLaterBase>("TEarlySub");
        const bool waited = obClassOf<TLaterBase>() == nullptr && obClassNamed("TLaterBase") == nullptr;
        r.def<TLaterBase, OBObject>("TLaterBase");
        return waited;
    }();
    EXPECT_TRUE(baseWaited);
    OBClass* sub = obClassNamed("TEarlySub");
    OBClass* base = obClassNamed("TLaterBase");
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(obClassOf<TEarlySub>(), sub);
    EXPECT_EQ(obClassOf<TLaterBase>(), base);
    EXPECT_EQ(sub->superclass(), base);
    EXPECT_EQ(base->superclass(), obClassNamed("OBObject"));
    // The class side has to be linked as well: class messages are looked up along the metaclasses,
    // so a missing link there would lose inherited class methods.
    EXPECT_EQ(sub->metaclass()->superclass(), base->metaclass());
    EXPECT_EQ(sub->metaclass()->name(), "TEarlySub");
    EXPECT_EQ(make<TEarlySub>()->obClass(), sub);

    capture.clear();
    // Kept outside the static on purpose, since a duplicate is reported on each attempt and leaves
    // the first class and its links as they were.
    r.def<TLaterBase, OBObject>("TLaterBase");
    EXPECT_TRUE(capture.contains("class TLaterBase is registered twice"));
    EXPECT_EQ(obClassNamed("TLaterBase"), base);
    EXPECT_EQ(sub->superclass(), base);
}

TEST_F(Runtime, SendsToNullAnswerZeroAndUnknownSelectorsRaise) {
    // The cast gives the null receiver a type. The answer is the zero value of the requested
    // return type: 0 for an int, and an empty reference for an object.
    EXPECT_EQ(obSend<int>(static_cast<OBObject*>(nullptr), OB_SEL("bump:"), 1), 0);
    EXPECT_EQ(obSend<Ref<OBObject>>(static_cast<OBObject*>(nullptr), OB_SEL("peer")), nullptr);
    auto counter = make<TCounter>();
    try {
        obSend<void>(counter.get(), OB_SEL("noSuchMessage"));
        // Reached only when the send returns without raising, which fails the case.
        FAIL();
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBInvalidArgumentException);
        EXPECT_NE(e.reason().find("-[TCounter noSuchMessage]"), std::string::npos);
    }
    // A send whose C++ shape differs from the method's raises rather than miscalling.
    EXPECT_THROW(obSend<int>(counter.get(), OB_SEL("bump:"), 1.5), OBException);
    EXPECT_FALSE(obRespondsToSelector(counter.get(), OB_SEL("noSuchMessage")));
    EXPECT_TRUE(obRespondsToSelector(counter.get(), OB_SEL("bump:")));
}

// Undoing a replacement of a method nobody had leaves nothing to call, even
// for a selector whose last send went there.
TEST_F(Runtime, AReplacementUndoneToNothingAnswersNoSends) {
    OBClass* cls = obClassOf<TCounter>();
    OBSel undone = OB_SEL("undoneLater");
    std::function<int(OBObject*)> seven = [](OBObject*) { return 7; };
    const OBImp* before = cls->replaceMethod(undone, obImpFromClosure(seven));
    // Null says that neither TCounter nor a superclass supplied this method, and handing that null
    // back below is what undoes the replacement.
    EXPECT_EQ(before, nullptr);
    auto counter = make<TCounter>();
    auto doubler = make<TDoubler>();
    // This send lets the class remember the closure as its answer. Without it, the checks below
    // would not show that a remembered answer is dropped too.
    EXPECT_EQ(obSend<int>(counter.get(), undone), 7);

    cls->replaceMethod(undone, before);
    EXPECT_FALSE(obRespondsToSelector(counter.get(), undone));
    // The subclass has to lose the method with its base, and it has received no send of this
    // selector yet, so both a used and an unused look-up are covered.
    EXPECT_FALSE(obRespondsToSelector(doubler.get(), undone));
    EXPECT_THROW(obSend<int>(counter.get(), undone), OBException);
    EXPECT_THROW(obSend<int>(doubler.get(), undone), OBException);
    EXPECT_THROW(obSendBoxed(counter.get(), undone), OBException);
    // The super send starts its look-up in TCounter itself, where the method used to be, and must
    // find nothing there either.
    EXPECT_THROW(obSendSuper<int>(doubler.get(), cls, undone), OBException);

    // Both classes have just answered that they lack the method. Installing it again has to
    // overturn those remembered misses, in the subclass as well.
    cls->replaceMethod(undone, obImpFromClosure(seven));
    EXPECT_EQ(obSend<int>(doubler.get(), undone), 7);
    // The class is the program's: the next run of this case starts from no method again.
    cls->replaceMethod(undone, nullptr);
}

// A member of a second C++ base, virtual and answering an object, is sent like any other.
TEST_F(Runtime, VirtualMembersOfASecondBaseAnswerSends) {
    auto listener = make<TListener>();
    listener->from = make<TCounter>();
    // Sent three times so that the first send, which has to look the method up, and later ones,
    // which can use the class's cache, give the same object.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(obSend<Ref<OBObject>>(listener.get(), OB_SEL("heardFrom")), listener->from);
    obSend<void>(listener.get(), OB_SEL("heard:"), 4);
    EXPECT_EQ(listener->last, 4);
}

TEST_F(Runtime, EncodingsOfSignaturesAndVariables) {
    struct Case {
        std::string actual, expected;
    };
    // The return type comes first, then @ for the receiver and : for the selector, then the
    // declared parameters. So "@@:@:" reads as an object answered, receiver, selector, a string
    // and a selector. Method encodings write any object as a bare @, while variable encodings add
    // the class name in quotes, except for a plain OBObject reference.
    const Case cases[] = {
        {obSignature<void>().typeString(), "v@:"},
        {obSignature<bool, int, unsigned>().typeString(), "B@:iI"},
        {obSignature<int64_t, uint64_t, double, float>().typeString(), "q@:Qdf"},
        {obSignature<Ref<OBObject>, const std::string&, OBSel>().typeString(), "@@:@:"},
        {obSignature<TPoint, TPoint>().typeString(), "{GFPoint=dd}@:{GFPoint=dd}"},
        {obSignature<TRect, TRect>().typeString(), "{GFRect={GFPoint=dd}{GFSize=dd}}@:{GFRect={GFPoint=dd}{GFSize=dd}}"},
        {obSignature<void, std::function<void(bool)>>().typeString(), "v@:@?"},
        {obSignature<void, double*, OBClass*>().typeString(), "v@:^d#"},
        {obMethodEncoding<TCell>(), "{?=SCC}"},
        {obMethodEncoding<uint16_t>() + obMethodEncoding<uint8_t>() + obMethodEncoding<char>(), "SCc"},
        {obIvarEncoding<std::string>(), "@\"OBString\""},
        {obIvarEncoding<std::vector<int>>(), "@\"OBArray\""},
        {(obIvarEncoding<std::map<std::string, int>>()), "@\"OBDictionary\""},
        {obIvarEncoding<OBData>(), "@\"OBData\""},
        {obIvarEncoding<Ref<TCounter>>(), "@\"TCounter\""},
        {obIvarEncoding<Ref<OBObject>>(), "@"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);

    const OBMethod* bump = obClassOf<TCounter>()->lookupMethod(OB_SEL("bump:"));
    ASSERT_NE(bump, nullptr);
    // The receiver and the selector count as arguments 0 and 1, so by is argument 2 and a method
    // without parameters, such as plain, has two.
    EXPECT_EQ(bump->argumentCount(), 3u);
    EXPECT_EQ(bump->returnEncoding(), "i");
    EXPECT_EQ(bump->argumentEncoding(2), "i");
    EXPECT_EQ(obClassOf<TCounter>()->lookupMethod(OB_SEL("plain"))->argumentCount(), 2u);
    EXPECT_EQ(obClassOf<TCounter>()->ivarNamed("_origin")->encoding(), "{GFPoint=dd}");
}

TEST_F(Runtime, KeyValueReadsOfMethodsAndVariables) {
    auto counter = make<TCounter>();
    counter->_count = 7;
    EXPECT_EQ(obValueForKey(counter.get(), "label").string(), "counter");  // a method
    // No method is registered under _count, so the read falls through to the variable. The boxed
    // value keeps the variable's own type, hence the encoding "i".
    OBValue count = obValueForKey(counter.get(), "_count");                // a scalar variable
    EXPECT_EQ(count.typeEncoding(), "i");
    EXPECT_EQ(count.intValue(), 7);
    EXPECT_EQ(obValueForKey(counter.get(), "_enabled").typeEncoding(), "B");
    OBValue origin = obValueForKey(counter.get(), "_origin");              // a structure
    EXPECT_EQ(origin.typeEncoding(), "{GFPoint=dd}");
    EXPECT_EQ(origin.structAs<TPoint>().y, -2);
    try {
        obValueForKey(counter.get(), "missing");
        FAIL();
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBUndefinedKeyException);
    }

    // Writes go through the setter, or into the variable; paths cross objects and dictionaries.
    obSetValueForKey(counter.get(), OBValue("renamed"), "label");
    EXPECT_EQ(counter->label(), "renamed");
    // There is no setter for this key, so the value is unboxed straight into the variable.
    obSetValueForKey(counter.get(), OBValue(42), "_count");
    EXPECT_EQ(counter->_count, 42);
    counter->_peer = make<TCounter>();
    counter->_peer->_count = 3;
    EXPECT_EQ(obValueForKeyPath(counter.get(), "_peer._count").intValue(), 3);
    // The path is resolved one key at a time, by whatever the current value is: a dictionary looks
    // up an entry, an object reads a method or variable. In "counter._peer._count" the first step
    // is a dictionary entry and the other two are variables.
    OBValue dict = OBValue::dictionary({{"inner", OBValue::dictionary({{"x", 1}})}, {"counter", counter}});
    EXPECT_EQ(obValueForKeyPath(dict, "inner.x").intValue(), 1);
    EXPECT_EQ(obValueForKeyPath(dict, "counter._peer._count").intValue(), 3);
    // A dictionary answers null for an absent key, whereas an object raises for an undefined one,
    // as checked above.
    EXPECT_TRUE(obValueForKeyPath(dict, "inner.missing").isNull());
}

TEST_F(Runtime, ObservationDeliversOldAndNewValues) {
    auto counter = make<TCounter>();
    std::vector<std::pair<std::string, std::string>> seen;
    auto token = obObserve(counter.get(), "label", OBKeyValueObservingOptionOld | OBKeyValueObservingOptionNew,
                           [&](OBObject*, const OBDictionary& change) {
                               // The closure writes to a local by reference, so the observation
                               // has to end before that local does.
                               seen.emplace_back(change["old"].string(), change["new"].string());
                           });
    counter->setLabel("one");                                   // a registered setter notifies itself
    // The write goes through setLabel:, which notifies by itself, yet the change must be delivered
    // once: seen gains a single pair, one to two.
    obSetValueForKey(counter.get(), OBValue("two"), "label");   // so does a key-value write
    // The old value is taken at this call and the new one at the matching did-change call, so the
    // direct write has to stand between them. Called after the write, this would deliver "three"
    // as both values.
    obWillChangeValueForKey(counter.get(), "label");            // manual notification
    counter->_label = "three";
    obDidChangeValueForKey(counter.get(), "label");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"counter", "one"}, {"one", "two"}, {"two", "three"}};
    EXPECT_EQ(seen, expected);
    token = nullptr;  // the token's end removes the observation
    counter->setLabel("four");
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Runtime, ObserversMayBeRemovedDuringDelivery) {
    auto counter = make<TCounter>();
    int first = 0, second = 0;
    // Declared before either observation exists because the first closure captures both by
    // reference and uses b, which is assigned after that closure is made.
    Ref<OBKeyValueObservation> a, b;
    a = obObserve(counter.get(), "label", OBKeyValueObservingOptionNew, [&](OBObject*, const OBDictionary&) {
        ++first;
        b->invalidate();  // removes the other observer while delivering
        a->invalidate();  // and itself
    });
    b = obObserve(counter.get(), "label", OBKeyValueObservingOptionNew, [&](OBObject*, const OBDictionary&) { ++second; });
    counter->setLabel("x");
    counter->setLabel("y");
    // The first change reaches a, which removes b before b's turn and then itself; the second
    // change finds nobody. Delivery therefore has to skip an observer removed while it is running.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(obHasObservers(counter.get()));
}

TEST_F(Runtime, ObservationFollowsKeyPathsAcrossObjects) {
    auto root = make<TCounter>();
    root->_peer = make<TCounter>();
    std::vector<std::string> seen;
    auto token = obObserve(root.get(), "_peer.label", OBKeyValueObservingOptionNew,
                           [&](OBObject*, const OBDictionary& change) { seen.push_back(change["new"].string()); });
    root->_peer->setLabel("inner");
    auto replacement = make<TCounter>();
    // Written directly so that it notifies nobody; the "swapped" entry can then come only from the
    // change of _peer.
    replacement->_label = "swapped";
    // Replacing the object in the middle of the path counts as a change of the label at its end,
    // and the observation moves to the new object. That is why the later setLabel on the
    // replacement is delivered.
    obSetValueForKey(root.get(), OBValue(replacement), "_peer");
    replacement->setLabel("after");
    const std::vector<std::string> expected = {"inner", "swapped", "after"};
    EXPECT_EQ(seen, expected);
}

TEST_F(Runtime, AssociatedStorageDiesWithItsObject) {
    // Only the addresses serve as keys, so the two need to be distinct objects, and their values
    // are not read.
    static int key, other;
    Weak<TCounter> held;
    {
        auto owner = make<TCounter>();
        auto value = make<TCounter>();
        held = value;
        obSetAssociatedObject(owner.get(), &key, OBValue(value));
        obSetAssociatedObject(owner.get(), &other, OBValue("text"), OBAssociationPolicy::Copy);
        // Drops the local reference, leaving the association as the one thing that keeps the value
        // alive. The weak reference shows this without adding an owner.
        value = nullptr;
        EXPECT_FALSE(held.expired());
        EXPECT_EQ(obGetAssociatedObject(owner.get(), &other).string(), "text");
        // Storing a null value removes that association and leaves the one under key alone.
        obSetAssociatedObject(owner.get(), &other, OBValue());
        EXPECT_TRUE(obGetAssociatedObject(owner.get(), &other).isNull());
    }
    EXPECT_TRUE(held.expired());
}

TEST_F(Runtime, ProtocolsAndConformanceAddedAtRunTime) {
    OBProtocol* listening = obProtocolNamed("TListening");
    ASSERT_NE(listening, nullptr);
    // The second argument chooses between required and optional messages: heard: is found as
    // required and not as optional, while isQuiet is found as optional.
    EXPECT_TRUE(listening->methodDescription(OB_SEL("heard:"), true, true));
    EXPECT_FALSE(listening->methodDescription(OB_SEL("heard:"), false, true));
    EXPECT_EQ(listening->methodDescription(OB_SEL("isQuiet"), false, true).types, "B@:");

    auto listener = make<TListener>();
    auto counter = make<TCounter>();
    EXPECT_TRUE(obConformsToProtocol(listener.get(), listening));
    EXPECT_FALSE(obConformsToProtocol(counter.get(), listening));
    OBProtocol* extra = OBRegistry::shared().protocol("TCountingExtras").protocol();
    // addProtocol answers true only when the class did not have the protocol yet. The conformance
    // stays on TCounter, so the first answer is kept in a static for a repeated run.
    static bool addedOnce = obClassOf<TCounter>()->addProtocol(extra);
    EXPECT_TRUE(addedOnce);
    EXPECT_FALSE(obClassOf<TCounter>()->addProtocol(extra));
    EXPECT_TRUE(obConformsToProtocol(make<TDoubler>().get(), "TCountingExtras"));

    // A delegate is held weakly and asked which optional messages it answers.
    OBWeakDelegate<TListening> delegate(listener);
    EXPECT_TRUE(delegate.respondsToSelector(OB_SEL("heard:")));
    EXPECT_FALSE(delegate.respondsToSelector(OB_SEL("isQuiet")));
    // The strong reference lives for this statement alone. Held longer, it would keep the listener
    // alive past the release below, and the lock after it would succeed.
    if (auto d = delegate.lock()) d->heard(4);
    EXPECT_EQ(listener->last, 4);
    listener = nullptr;
    EXPECT_FALSE(delegate.lock());
    OBWeakDelegate<TListening> refused(counter);  // does not adopt the protocol
    EXPECT_FALSE(refused);
}

TEST_F(Runtime, BlocksCarryTheirSignature) {
    auto block = OBBlock::make(std::function<void(bool, Ref<TCounter>)>([](bool, Ref<TCounter>) {}));
    EXPECT_TRUE(block->flags() & OBBlock::HasSignature);
    // A block's signature has the return type, then @? for the block itself, and no selector. Here
    // B is the bool and the quoted name is the class of the object parameter.
    EXPECT_STREQ(block->signature(), "v@?B@\"TCounter\"");
    auto bare = OBBlock::makeUnsigned(std::function<int()>([] { return 3; }));
    EXPECT_EQ(bare->signature(), nullptr);
    // Without a signature the caller has to name the result type itself, since the block carries
    // nothing to compare it with.
    EXPECT_EQ(bare->invoke<int>(), 3);
}

TEST_F(Runtime, MethodsAddedFromClosuresAndBoxedCalls) {
    // The name can be taken once, so the class is kept in a static. The next attempt with the same
    // name answers null, whatever superclass is given.
    static OBClass* cls = OBRegistry::shared().allocateClass("TRuntimeOnly", obClassOf<TCounter>());
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(OBRegistry::shared().allocateClass("TRuntimeOnly", nullptr), nullptr);
    std::function<std::string(OBObject*, int)> describe = [](OBObject* self, int n) {
        return static_cast<TCounter*>(self)->_label + "#" + std::to_string(n);
    };
    static bool added = cls->addMethodWithClosure(OB_SEL("describe:"), describe) != nullptr;
    EXPECT_TRUE(added);
    EXPECT_FALSE(cls->addMethodWithClosure(OB_SEL("describe:"), describe));  // its own already
    // The class has no C++ type of its own. Its instance is a TCounter underneath, which the
    // static_cast in describe needs, and it carries the default label "counter".
    Ref<OBObject> instance = cls->makeInstance();
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->obClass(), cls);
    EXPECT_EQ(obSend<std::string>(instance, OB_SEL("describe:"), 2), "counter#2");
    // The boxed route unwraps the 5 into the int parameter and boxes the returned string, so the
    // same closure serves typed and untyped callers.
    EXPECT_EQ(obSendBoxed(instance.get(), OB_SEL("describe:"), {OBValue(5)}).string(), "counter#5");
    EXPECT_EQ(obPerformSelector(instance.get(), OB_SEL("bump:"), OBValue(4)).intValue(), 4);
}

TEST_F(Runtime, ImplementationsReplacedWhileOtherThreadsSend) {
    auto counter = make<TCounter>();
    static OBClass* cls = OBRegistry::shared().allocateClass("TRacing", obClassOf<TCounter>());
    // Changes the runtime class of an existing object while its C++ type stays TCounter.
    // Replacements then touch this private class and not the one other cases use.
    counter->obSetClass(cls);
    std::function<int(OBObject*, int)> one = [](OBObject*, int) { return 1; };
    std::function<int(OBObject*, int)> two = [](OBObject*, int) { return 2; };
    const OBImp* impOne = obImpFromClosure(one);
    const OBImp* impTwo = obImpFromClosure(two);
    // Installed before any thread starts. Otherwise an early send could reach the inherited bump:,
    // which answers 0 here and would be counted as bad.
    cls->replaceMethod(OB_SEL("bump:"), impOne);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&] {
            while (!stop.load()) {
                int v = counter->bump(0);
                if (v != 1 && v != 2) bad.fetch_add(1);
            }
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Both implementations were made beforehand, so the loop does nothing but swap them. It begins
    // with impTwo because impOne is already in place, making the first pass a real change.
    for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i)
        cls->replaceMethod(OB_SEL("bump:"), i % 2 ? impOne : impTwo);
    // The senders leave their loops on this flag, and joining them before bad is read means every
    // count is in.
    stop = true;
    for (auto& t : senders) t.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(Runtime, DesignatedInitializerMessage) {
    auto counter = make<TCounter>();
    try {
        obRaiseUseDesignatedInitializer(counter.get(), "initWithLabel:");
        FAIL();
    } catch (const OBException& e) {
        EXPECT_EQ(e.reason(), "Please use the designated initializer -[TCounter initWithLabel:]");
    }
}

namespace {

class TRecorded : public OBObject {
public:
    int first() const { return 1; }
    int second() const { return 2; }
    std::string title() const { return _title; }
    void setTitle(const std::string& title) { _title = title; }
    static int shared() { return 7; }
    std::string _title;
};
class TRecordedSub : public TRecorded {};

class TLate : public OBObject {
public:
    int late() const { return 5; }
};
class TLateSub : public TLate {};

// Answers from the selector it was sent, so one function can serve hundreds of names and still
// give a result to check: crowd7 gives 6 and crowd399 gives 8.
int nameLength(OBObject*, OBSel selector) { return int(selector.name().size()); }

std::vector<std::string> ownNames(const OBClass* cls) {
    std::vector<std::string> names;
    for (const OBMethod* m : cls->ownMethods()) names.push_back(m->selector().name());
    return names;
}

}  // namespace

// Registration records a class's methods and makes them on the class's first use: in their order, with their
// names (a setter's made from its property's), encodings and sides, a duplicate reported then and the first kept.
TEST_F(Runtime, RegisteredMethodsAreMadeOnFirstUseAsRegistered) {
    OBAssertionCapture capture;
    static const bool reportedOnFirstUse = [&] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TRecorded, OBObject>("TRecorded")
            .exposed("first", &TRecorded::first)
            .property("title", &TRecorded::title, &TRecorded::setTitle)
            .exposed("first", &TRecorded::second)
            .exposed("second", &TRecorded::second)
            .classMethod("shared", &TRecorded::shared);
        r.def<TRecordedSub, TRecorded>("TRecordedSub");
        // Taken after both registrations and before any use of the class, to show that recording
        // the duplicate reports nothing yet. The ownMethods call that follows is the first use,
        // which makes the methods and brings the report.
        const bool before = capture.contains("registered twice");
        (void)obClassNamed("TRecorded")->ownMethods();
        return !before && capture.contains("-[TRecorded first] is registered twice");
    }();
    EXPECT_TRUE(reportedOnFirstUse);
    OBClass* cls = obClassNamed("TRecorded");
    ASSERT_NE(cls, nullptr);
    // The second registration of "first" adds no entry, and the property contributes two, its
    // setter right after its getter. The class method is listed on the metaclass instead.
    EXPECT_EQ(ownNames(cls), (std::vector<std::string>{"first", "title", "setTitle:", "second"}));
    EXPECT_EQ(ownNames(cls->metaclass()), std::vector<std::string>{"shared"});

    auto sub = make<TRecordedSub>();
    // Answers 1 and not 2, so the earlier of the two registrations won, and the subclass finds it
    // by inheritance.
    EXPECT_EQ(obSend<int>(sub.get(), OB_SEL("first")), 1);
    obSendBoxed(sub.get(), OB_SEL("setTitle:"), {OBValue("Moby")});
    EXPECT_EQ(sub->_title, "Moby");
    EXPECT_EQ(cls->lookupMethod(OB_SEL("setTitle:"))->typeString(), "v@:@");
    EXPECT_EQ(cls->lookupMethod(OB_SEL("setTitle:"))->observedKey(), "title");
    EXPECT_TRUE(obRespondsToSelector(sub.get(), OB_SEL("second")));
    EXPECT_FALSE(obRespondsToSelector(sub.get(), OB_SEL("third")));
    // Here the receiver is the class itself, so look-up runs along the metaclasses from
    // TRecordedSub's to TRecorded's.
    EXPECT_EQ(obSend<int>(obClassNamed("TRecordedSub"), OB_SEL("shared")), 7);
}

// A method recorded for a class that has already answered look-ups (a category registered later) is found by it
// and its subclasses, whose remembered answers it changes.
TEST_F(Runtime, AMethodRecordedAfterItsClassAnsweredIsFoundByItAndItsSubclasses) {
    static const bool missedBefore = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TLate, OBObject>("TLate");
        r.def<TLateSub, TLate>("TLateSub");
        auto sub = make<TLateSub>();
        // Both classes are asked before the method is recorded, so each has a remembered miss to
        // overturn. Extending first would leave nothing to test.
        const bool missed = !obRespondsToSelector(sub.get(), OB_SEL("late")) &&
                            !obClassNamed("TLate")->instancesRespondToSelector(OB_SEL("late"));
        r.extend<TLate>().exposed("late", &TLate::late);
        return missed;
    }();
    EXPECT_TRUE(missedBefore);
    auto sub = make<TLateSub>();
    EXPECT_TRUE(obRespondsToSelector(sub.get(), OB_SEL("late")));
    EXPECT_EQ(obSend<int>(sub.get(), OB_SEL("late")), 5);
    EXPECT_EQ(ownNames(obClassNamed("TLate")), std::vector<std::string>{"late"});
}

// Threads meeting a class's recorded methods at once each find all of them: none answers from a half-made table.
TEST_F(Runtime, ThreadsMeetingAClassFirstAtOnceFindEveryMethod) {
    // A class can be met for the first time only once, so each run of the case takes a new name.
    static int round = 0;
    OBRegistry& r = OBRegistry::shared();
    const std::string name = "TCrowded" + std::to_string(++round);
    OBClass* cls = r.allocateClass(name, obClassNamed("OBObject"));
    ASSERT_NE(cls, nullptr);
    std::vector<OBSel> selectors;
    auto builder = r.extend(name);
    // Only records the methods. No look-up of them may come before the threads start, or the table
    // would be complete already and there would be no race to observe.
    for (int i = 0; i < 400; ++i) {
        std::string selector = "crowd" + std::to_string(i);
        builder.function(selector, &nameLength);
        selectors.push_back(obSel(selector));
    }
    Ref<OBObject> object = cls->makeInstance();
    ASSERT_TRUE(object);
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (size_t i = 0; i < selectors.size(); ++i) {
                // Each thread starts 50 selectors after the one before and wraps round: thread 7
                // begins at 350 and reaches 0 when i is 50. So they ask for different methods at
                // the moment the table is being made.
                OBSel sel = selectors[(i + size_t(t) * 50) % selectors.size()];
                // Asked first because a send of an unknown selector raises, and an exception
                // leaving a thread's function would end the program instead of adding to wrong.
                if (!obRespondsToSelector(object.get(), sel) ||
                    obSend<int>(object.get(), sel) != int(sel.name().size()))
                    wrong.fetch_add(1);
            }
        });
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    // Equality also rules out methods made twice by threads that arrived together.
    EXPECT_EQ(cls->ownMethods().size(), selectors.size());
}
