/*
 * Archives small graphs and single values, reads them back through the unarchiver, and looks
 * inside the written property list. TArchiveNode has a field for each encode method, plus links
 * that can form shared references and cycles; TArchiveLegacy is refused under secure coding and
 * TArchivePlain in either mode. The classes must be registered before an archiver meets them:
 * node() sees to that itself, and the error test calls registerArchiveClasses() because it makes
 * its objects directly.
 */
#include "platform/core/OBKeyedArchiver.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// A node of a small graph: scalars, bytes, a string, children and a peer.
class TArchiveNode : public OBObject, public OBSecureCoding {
public:
    std::string name;
    int64_t count = 0;
    int32_t small = 0;
    double weight = 0;
    float ratio = 0;
    bool flag = false;
    std::string bytes;
    OBArray children;
    Ref<TArchiveNode> peer;
    OBValue meta;

    void encodeWithCoder(OBCoder* coder) override {
        coder->encodeObject_forKey(name, "name");
        coder->encodeInt64_forKey(count, "count");
        coder->encodeInt32_forKey(small, "small");
        coder->encodeDouble_forKey(weight, "weight");
        coder->encodeFloat_forKey(ratio, "ratio");
        coder->encodeBool_forKey(flag, "flag");
        coder->encodeBytes_length_forKey(bytes.data(), bytes.size(), "bytes");
        coder->encodeObject_forKey(OBValue(children), "children");
        coder->encodeObject_forKey(peer, "peer");
        // Starts with "$" on purpose: the archiver stores it as "$$meta", while both coding
        // methods here use the plain name.
        coder->encodeObject_forKey(meta, "$meta");
    }
    bool initWithCoder(OBCoder* coder) override {
        name = coder->decodeObjectOfClasses_forKey({"OBString"}, "name").string();
        count = coder->decodeInt64ForKey("count");
        small = coder->decodeInt32ForKey("small");
        weight = coder->decodeDoubleForKey("weight");
        ratio = coder->decodeFloatForKey("ratio");
        flag = coder->decodeBoolForKey("flag");
        size_t length = 0;
        const uint8_t* p = coder->decodeBytesForKey_returnedLength("bytes", &length);
        bytes.assign(reinterpret_cast<const char*>(p), length);
        children = coder->decodeObjectOfClasses_forKey({"OBArray", "TArchiveNode"}, "children").array();
        peer = coder->decodeObjectOfClass_forKey<TArchiveNode>("peer");
        meta = coder->decodeObjectForKey("$meta");
        // Answers false when the archive has no "name" entry at all; an empty name is still an
        // entry and passes.
        return coder->containsValueForKey("name");
    }
};

// Not archivable at all, and archivable only without secure coding.
class TArchivePlain : public OBObject {};
class TArchiveLegacy : public OBObject, public OBCoding {
public:
    std::string text;
    void encodeWithCoder(OBCoder* coder) override { coder->encodeObject_forKey(text, "text"); }
    bool initWithCoder(OBCoder* coder) override {
        text = coder->decodeObjectForKey("text").string();
        return true;
    }
};

template <class T>
void registerCodable(OBRegistry& r, const char* name, const char* protocol) {
    auto b = r.def<T, OBObject>(name).adopts(protocol);
    b.exposed("encodeWithCoder:", &T::encodeWithCoder).exposed("initWithCoder:", &T::initWithCoder);
}

void registerArchiveClasses() {
    // A function-local static is initialized once, so the classes are registered a single time
    // however many tests call this.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        registerCodable<TArchiveNode>(r, "TArchiveNode", "OBSecureCoding");
        r.extend<TArchiveNode>().classMethod("supportsSecureCoding", &TArchiveNode::supportsSecureCoding);
        registerCodable<TArchiveLegacy>(r, "TArchiveLegacy", "OBCoding");
        r.def<TArchivePlain, OBObject>("TArchivePlain");
        return true;
    }();
    (void)once;
}

Ref<TArchiveNode> node(std::string name) {
    registerArchiveClasses();
    Ref<TArchiveNode> n = make<TArchiveNode>();
    n->name = std::move(name);
    return n;
}

TEST(OBKeyedArchiver, GraphRoundTripKeepsSharedReferencesAndCycles) {
    // a holds b and c; b's peer is c (shared); c's peer is a (a cycle back to the root).
    Ref<TArchiveNode> a = node("a"), b = node("b"), c = node("c");
    // Needs more than 32 bits: cut to int32 on the way, it would come back as 0.
    a->count = -(int64_t(1) << 40);
    a->small = -7;
    // 0.1 has no exact binary form, so the exact comparison below holds only if the double
    // survives to its last bit.
    a->weight = 0.1;
    a->ratio = 0.25f;
    a->flag = true;
    // The length is given because the first byte is zero; a constructor reading up to a terminator
    // would make an empty string.
    a->bytes = std::string("\0\1\2", 3);
    a->children = {OBValue(b), OBValue(c)};
    a->meta = OBValue::dictionary({{"$version", 3}, {"tags", OBValue::array({"x", OBValue(), "x"})}});
    // Encoding goes from a to b, and from inside b to c, whose peer answers a's index. When a's
    // second child is reached, c already has an index and isn't encoded again.
    b->peer = c;
    c->peer = a;

    Ref<OBError> error;
    std::optional<OBData> data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(a, true, &error);
    // Text streamed after an assertion is evaluated only when it fails, so a null error isn't
    // dereferenced on success.
    ASSERT_TRUE(data) << error->description();
    Ref<TArchiveNode> a2 = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<TArchiveNode>(*data, &error);
    ASSERT_TRUE(a2) << error->description();
    EXPECT_FALSE(error);

    EXPECT_EQ(a2->name, "a");
    EXPECT_EQ(a2->count, a->count);
    EXPECT_EQ(a2->small, -7);
    EXPECT_EQ(a2->weight, 0.1);
    EXPECT_EQ(a2->ratio, 0.25f);
    EXPECT_TRUE(a2->flag);
    EXPECT_EQ(a2->bytes, a->bytes);
    EXPECT_EQ(a2->meta, a->meta);
    ASSERT_EQ(a2->children.size(), 2u);
    auto b2 = a2->children[0].objectAs<TArchiveNode>();
    auto c2 = a2->children[1].objectAs<TArchiveNode>();
    ASSERT_TRUE(b2 && c2);
    EXPECT_EQ(b2->name, "b");
    EXPECT_EQ(c2->name, "c");
    EXPECT_EQ(b2->peer, c2) << "the shared node comes back as one object";
    EXPECT_EQ(c2->peer, a2) << "the cycle comes back to the root object";
    EXPECT_NE(a2, a);

    // Archiving the same graph again gives the same bytes.
    EXPECT_EQ(OBKeyedArchiver::archivedDataWithRootObject(a), *data);
    // Each graph holds itself through strong references, from a through its children to c and
    // back, and would leak unless the loop is cut by hand. The comparison above sets a non-secure
    // archive against a secure one: the flag decides what is refused and isn't written.
    c->peer = nullptr;
    c2->peer = nullptr;
}

TEST(OBKeyedArchiver, ValuesOfEveryKindRoundTrip) {
    struct Point {
        double x, y;
    } point{1.5, -2};
    // Picked for their edges: a number above the signed 64-bit range, a date before the reference
    // date, a null and an empty array inside an array, a "$" key, and the string "$null", which
    // must not be taken for the null entry at index 0.
    const OBValue cases[] = {
        OBValue("text"),
        OBValue(42),
        OBValue(std::numeric_limits<uint64_t>::max()),
        OBValue(2.5),
        OBValue(true),
        OBValue(OBData::fromString("bytes")),
        OBValue(OBDate::withTimeIntervalSinceReferenceDate(-12.25)),
        OBValue::array({1, OBValue(), "two", OBValue::array({})}),
        OBValue::dictionary({{"$key", 1}, {"nested", OBValue::dictionary({{"k", "v"}})}}),
        OBValue::structure("{GFPoint=dd}", &point, sizeof point),
        OBValue("$null"),
    };
    for (const OBValue& v : cases) {
        Ref<OBError> error;
        std::optional<OBData> data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(v, true, &error);
        ASSERT_TRUE(data) << v.description();
        OBValue back = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error(
            {"OBString", "OBNumber", "OBData", "OBDate", "OBArray", "OBDictionary", "OBValue"}, *data, &error);
        EXPECT_FALSE(error) << v.description() << ": " << error->description();
        EXPECT_EQ(back, v) << v.description();
        // Checked apart from equality, so a value that compares equal but has changed kind, such
        // as a bool read back as a number, would be caught.
        EXPECT_EQ(back.kind(), v.kind()) << v.description();
    }
}

TEST(OBKeyedArchiver, ArchiveIsAPropertyListWithAnObjectTable) {
    Ref<TArchiveNode> a = node("shared name"), b = node("shared name");
    // Encoding fills the table as 1 a, 2 the class, 3 the name, 4 the children, 5 b. b's name
    // answers 3 and the second mention of b answers 5, so neither is written again.
    a->children = {OBValue(b), OBValue(b)};
    OBData data = OBKeyedArchiver::archivedDataWithRootObject(a);
    OBPropertyListFormat format{};
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, &format, nullptr);
    EXPECT_EQ(format, OBPropertyListBinaryFormat_v1_0);
    EXPECT_EQ(plist["$archiver"].string(), "OBKeyedArchiver");
    EXPECT_EQ(plist["$version"].longLongValue(), 1);
    auto root = plist["$top"]["root"].objectAs<OBPropertyListUID>();
    ASSERT_TRUE(root);
    const OBValue& objects = plist["$objects"];
    EXPECT_EQ(objects[0].string(), "$null");
    const OBValue& first = objects[root->value()];
    auto classRef = first["$class"].objectAs<OBPropertyListUID>();
    ASSERT_TRUE(classRef);
    EXPECT_EQ(objects[classRef->value()]["$classname"].string(), "TArchiveNode");
    EXPECT_EQ(objects[classRef->value()]["$classes"], OBValue::array({"TArchiveNode", "OBObject"}));
    EXPECT_TRUE(first.dictionary().contains("$$meta")) << "a caller's key starting with $ gains one more";
    size_t names = 0, nodes = 0;
    for (const OBValue& o : objects.array()) {
        names += o.isString() && o.string() == "shared name";
        // Arrays and class entries are dictionaries too; comparing "$class" leaves just the nodes
        // a and b. Were b written once per mention, this would count 3.
        nodes += o.isDictionary() && o["$class"] == first["$class"];
    }
    EXPECT_EQ(names, 1u) << "equal strings are stored once";
    EXPECT_EQ(nodes, 2u) << "b is stored once though held twice";
}

TEST(OBKeyedArchiver, ObjectsThatCannotBeArchivedAnswerAnError) {
    registerArchiveClasses();
    Ref<TArchiveLegacy> legacy = make<TArchiveLegacy>();
    struct Case {
        const char* what;
        OBValue root;
        bool secure;
    };
    // The plain object sits in an array, so a failure below the root must surface too. The string
    // fails at another stage: encoding accepts it, and writing the property list in finishEncoding
    // refuses it.
    const Case cases[] = {
        {"an object that does not adopt OBCoding", OBValue::array({OBValue(make<TArchivePlain>())}), false},
        {"an OBCoding object under secure coding", OBValue(legacy), true},
        {"a string that is not UTF-8", OBValue(std::string("\xFF")), false},
    };
    for (const Case& c : cases) {
        Ref<OBError> error;
        EXPECT_FALSE(OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(c.root, c.secure, &error))
            << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code(), OBCoderInvalidValueError) << c.what;
    }
    // This form has no error argument, so the same failure arrives as an exception.
    EXPECT_THROW(OBKeyedArchiver::archivedDataWithRootObject(OBValue(make<TArchivePlain>())), OBException);
    // Without secure coding the legacy object archives.
    legacy->text = "kept";
    OBValue back = OBKeyedUnarchiver::unarchiveObjectWithData(OBKeyedArchiver::archivedDataWithRootObject(legacy));
    ASSERT_TRUE(back.objectAs<TArchiveLegacy>());
    EXPECT_EQ(back.objectAs<TArchiveLegacy>()->text, "kept");
}

}  // namespace
