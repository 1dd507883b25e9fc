/*
 * Archives small notes and checks what the unarchiver answers for unexpected classes, classes
 * without secure coding, damaged archives and direct reads by key. Damaged input is made by
 * turning a good archive back into its property list, changing one part and writing it out again.
 * The note classes must be registered before they are archived or read, which registerNotes does
 * and note calls for itself. The count of notes made is shared by the tests, so it is compared
 * with an earlier reading and not with a fixed number.
 */
#include "platform/core/OBKeyedUnarchiver.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// A note that counts how many were ever made, so a test can see that a class
// nobody asked for was not even instantiated.
class TUnarchiveNote : public OBObject, public OBSecureCoding {
public:
    // The subclasses count here too, since their constructors run this one. Nothing resets it.
    static inline int made = 0;
    std::string text;
    OBValue attachment;
    TUnarchiveNote() { ++made; }
    void encodeWithCoder(OBCoder* coder) override {
        coder->encodeObject_forKey(text, "text");
        coder->encodeObject_forKey(attachment, "attachment");
    }
    bool initWithCoder(OBCoder* coder) override {
        // Naming the class makes this read fail when a number is stored under the key, with or
        // without secure coding.
        text = coder->decodeObjectOfClasses_forKey({"OBString"}, "text").string();
        // No class is named, so under secure coding the list of the enclosing decode applies. A
        // note inside a note passes because the outer call allowed TUnarchiveNote.
        attachment = coder->decodeObjectForKey("attachment");
        return !coder->error();
    }
};
class TUnarchiveOther : public TUnarchiveNote {};
class TUnarchiveInsecure : public TUnarchiveNote {};

void registerNotes() {
    // The static runs the lambda on the first call only, so the tests can call this in any order
    // without registering a class twice.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TUnarchiveNote, OBObject>("TUnarchiveNote")
            .adopts("OBSecureCoding")
            .exposed("encodeWithCoder:", &TUnarchiveNote::encodeWithCoder)
            .exposed("initWithCoder:", &TUnarchiveNote::initWithCoder);
        // The parent given to the registry is OBObject, although the C++ base is TUnarchiveNote.
        // initWithCoder need not be exposed again, because the unarchiver calls it through a cast
        // to OBCoding.
        r.def<TUnarchiveOther, OBObject>("TUnarchiveOther").adopts("OBSecureCoding");
        // The C++ type inherits OBSecureCoding, but only OBCoding is declared here, and the
        // unarchiver goes by the registered class.
        r.def<TUnarchiveInsecure, OBObject>("TUnarchiveInsecure").adopts("OBCoding");
        return true;
    }();
    (void)once;
}

template <class T = TUnarchiveNote>
Ref<T> note(std::string text, OBValue attachment = {}) {
    registerNotes();
    Ref<T> n = make<T>();
    n->text = std::move(text);
    n->attachment = std::move(attachment);
    return n;
}

OBData archive(const OBValue& root) { return OBKeyedArchiver::archivedDataWithRootObject(root); }

// An archive's property list, changed by the caller and written back.
OBData edited(const OBValue& root, const std::function<void(OBDictionary&)>& edit) {
    // The result is the archive's outer dictionary, so an edit can reach "$top", "$objects" and
    // the other parts directly.
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(archive(root), 0, nullptr, nullptr);
    edit(plist.mutableDictionary());
    return *OBPropertyListSerialization::dataWithPropertyList_format_options_error(plist, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
}

OBValue uid(uint64_t v) { return OBValue(OBPropertyListUID::make(v)); }

// Every case goes through the secure path, so the list must cover the objects inside the root too.
// That is why {"OBArray"} fails for an array holding a note, while {"OBArray", "TUnarchiveNote"}
// succeeds.
TEST(OBKeyedUnarchiver, AWrongExpectedClassFailsWithAnErrorBeforeAnythingIsMade) {
    registerNotes();
    struct Case {
        const char* what;
        OBValue root;
        std::vector<std::string> expected;
        bool ok;
    };
    const Case cases[] = {
        {"the class asked for", OBValue(note("n")), {"TUnarchiveNote"}, true},
        {"a dictionary asked for, a note found", OBValue(note("n")), {"OBDictionary"}, false},
        {"a subclass asked for, its base found", OBValue(note("n")), {"TUnarchiveOther"}, false},
        {"a note asked for, an array found", OBValue::array({1}), {"TUnarchiveNote"}, false},
        {"an array asked for, a note inside", OBValue::array({OBValue(note("n"))}), {"OBArray"}, false},
        {"an array of notes asked for", OBValue::array({OBValue(note("n"))}), {"OBArray", "TUnarchiveNote"}, true},
        {"a note holding a note, decoded without a class", OBValue(note("outer", OBValue(note("inner")))),
         {"TUnarchiveNote"}, true},
        {"a value asked for by its kind", OBValue("text"), {"OBString"}, true},
        {"a number asked for, a string found", OBValue("text"), {"OBNumber"}, false},
    };
    for (const Case& c : cases) {
        OBData data = archive(c.root);
        // Taken after the cases were built and archived, so that only notes made by decoding can
        // change the count.
        int madeBefore = TUnarchiveNote::made;
        Ref<OBError> error;
        OBValue v = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error(c.expected, data, &error);
        EXPECT_EQ(!v.isNull() && !error, c.ok) << c.what;
        // A successful read may make notes, so the count below is compared only for refused cases.
        if (c.ok) continue;
        EXPECT_TRUE(v.isNull()) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->domain(), OBCocoaErrorDomain) << c.what;
        EXPECT_EQ(error->code(), OBCoderReadCorruptError) << c.what;
        EXPECT_EQ(TUnarchiveNote::made, madeBefore) << c.what << ": an unexpected class was made";
    }
}

TEST(OBKeyedUnarchiver, SecureCodingRefusesClassesThatDoNotAdoptIt) {
    // The class asked for is exactly the one archived, so the allowed list is satisfied and the
    // refusal must come from the secure coding check.
    OBData data = archive(OBValue(note<TUnarchiveInsecure>("insecure")));
    Ref<OBError> error;
    EXPECT_TRUE(OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error({"TUnarchiveInsecure"}, data, &error).isNull());
    ASSERT_TRUE(error);
    // Many failures share one error code, so the message is what shows which check refused.
    EXPECT_NE(error->localizedDescription().find("OBSecureCoding"), std::string::npos);
    // Without secure coding it reads.
    error = nullptr;
    // The error was cleared above because a successful read leaves the variable as it was.
    EXPECT_TRUE(OBKeyedUnarchiver::unarchiveTopLevelObjectWithData_error(data, &error).objectAs<TUnarchiveInsecure>());
    EXPECT_FALSE(error);
}

TEST(OBKeyedUnarchiver, DamagedArchivesAnswerAnError) {
    registerNotes();
    // The note holds an array so that the table has an array entry for the self-reference case to
    // change.
    OBValue root = OBValue(note("n", OBValue::array({"x"})));
    struct Case {
        const char* what;
        OBData data;
    };
    const Case cases[] = {
        {"not a property list", OBData::fromString("not an archive")},
        {"a property list that is not an archive",
         *OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue::array({1}), OBPropertyListBinaryFormat_v1_0, 0, nullptr)},
        {"another archiver", edited(root, [](OBDictionary& d) { d.set("$archiver", OBValue("Elsewhere")); })},
        {"a newer version", edited(root, [](OBDictionary& d) { d.set("$version", OBValue(2)); })},
        {"no object table", edited(root, [](OBDictionary& d) { d.erase("$objects"); })},
        {"no root object", edited(root, [](OBDictionary& d) { d.set("$top", OBValue(OBDictionary())); })},
        {"a reference past the table", edited(root, [](OBDictionary& d) {
             d.set("$top", OBValue::dictionary({{"root", uid(999)}}));
         })},
        {"an object without a class", edited(root, [](OBDictionary& d) {
             // Appending leaves the existing indexes alone. With 6 entries before, the new one has
             // index 6 and the count is 7, hence the count minus 1 in the next line.
             d.findMutable("$objects")->mutableArray().push_back(OBValue::dictionary({{"text", 1}}));
             d.set("$top", OBValue::dictionary({{"root", uid(d["$objects"].count() - 1)}}));
         })},
        {"an array holding itself", edited(root, [](OBDictionary& d) {
             OBArray& objects = d.findMutable("$objects")->mutableArray();
             // An entry with "OB.objects" but no "OB.keys" is an array; a dictionary entry has
             // both.
             for (OBValue& o : objects)
                 if (o.isDictionary() && o.dictionary().contains("OB.objects") && !o.dictionary().contains("OB.keys")) {
                     // The distance from the start of the table is the entry's index, so the
                     // fourth entry gets a reference to 3 as its only element. Replacing its
                     // contents does not move the table.
                     size_t self = size_t(&o - objects.data());
                     o.mutableDictionary().set("OB.objects", OBValue::array({uid(self)}));
                 }
         })},
        {"a class that is not registered", edited(root, [](OBDictionary& d) {
             // Every class description is renamed, so the root already fails, at the lookup of its
             // class.
             for (OBValue& o : d.findMutable("$objects")->mutableArray())
                 if (o.isDictionary() && o.dictionary().contains("$classname")) o.mutableDictionary().set("$classname", OBValue("TNoSuchClass"));
         })},
        {"a scalar where a string belongs", edited(root, [](OBDictionary& d) {
             // The 5 takes the place of the stored text, and the note's own request for an
             // OBString refuses it.
             for (OBValue& o : d.findMutable("$objects")->mutableArray())
                 if (o.isDictionary() && o.dictionary().contains("text")) o.mutableDictionary().set("text", OBValue(5));
         })},
    };
    for (const Case& c : cases) {
        Ref<OBError> error;
        EXPECT_TRUE(OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<TUnarchiveNote>(c.data, &error) == nullptr) << c.what;
        ASSERT_TRUE(error) << c.what;
        // The same code is expected whether the archive was refused on opening or failed during
        // decoding.
        EXPECT_EQ(error->code(), OBCoderReadCorruptError) << c.what << ": " << error->localizedDescription();
        // The legacy call raises instead.
        EXPECT_THROW(OBKeyedUnarchiver::unarchiveObjectWithData(c.data), OBException) << c.what;
    }
    // Empty data is not counted as damage: the legacy call answers null and does not raise.
    EXPECT_TRUE(OBKeyedUnarchiver::unarchiveObjectWithData(OBData()).isNull());
}

// The keys are written at the top level, so these reads go to the bottom frame and need no root
// object.
TEST(OBKeyedUnarchiver, CoderReadsByKeyAndReportsBadScalars) {
    registerNotes();
    Ref<OBKeyedArchiver> archiver = OBKeyedArchiver::make();
    // 1 << 40 is 1099511627776, which fits in 64 bits but not in 32, so one key serves both the
    // good read and the failing one.
    archiver->encodeInt64_forKey(int64_t(1) << 40, "big");
    archiver->encodeObject_forKey("text", "string");
    archiver->encodeObject_forKey(note("n"), "note");
    const OBData& data = archiver->encodedData();

    Ref<OBKeyedUnarchiver> u = OBKeyedUnarchiver::makeForReadingWithData(data);
    ASSERT_TRUE(u);
    EXPECT_FALSE(u->requiresSecureCoding());
    EXPECT_TRUE(u->containsValueForKey("big"));
    EXPECT_FALSE(u->containsValueForKey("missing"));
    EXPECT_EQ(u->decodeInt64ForKey("missing"), 0);
    EXPECT_TRUE(u->decodeObjectForKey("missing").isNull());
    EXPECT_EQ(u->decodeInt64ForKey("big"), int64_t(1) << 40);
    // This works because secure coding is off; with it on, an object read without a class at the
    // top level is refused.
    EXPECT_TRUE(u->decodeObjectForKey("note").objectAs<TUnarchiveNote>());
    // This has to come after the reads that should succeed, since the error it records stops the
    // later ones.
    EXPECT_EQ(u->decodeInt32ForKey("big"), 0);  // does not fit
    ASSERT_TRUE(u->error());
    EXPECT_TRUE(u->decodeObjectForKey("string").isNull()) << "nothing is read after a failure";

    // A renamed class reads through setClass_forClassName.
    Ref<OBKeyedUnarchiver> renamed = OBKeyedUnarchiver::makeForReadingFromData_error(data, nullptr);
    ASSERT_TRUE(renamed);
    // The mapping must be set before the note is first read, because a decoded entry is kept and
    // not made again. The class asked for below is the new one, and it passes secure coding
    // because it was registered as adopting it.
    renamed->setClass_forClassName(obClassOf<TUnarchiveOther>(), "TUnarchiveNote");
    Ref<TUnarchiveOther> other = renamed->decodeObjectOfClass_forKey<TUnarchiveOther>("note");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->text, "n");

    // Under the raising policy a failure throws.
    Ref<OBKeyedUnarchiver> raising = OBKeyedUnarchiver::makeForReadingWithData(data);
    // A fresh unarchiver is needed, as u already carries an error. The policy is set before the
    // read that is meant to fail.
    raising->setDecodingFailurePolicy(OBDecodingFailurePolicyRaiseException);
    // The stored value is a string, so it decodes well and is refused only when its kind is
    // compared with OBNumber.
    EXPECT_THROW(raising->decodeObjectOfClasses_forKey({"OBNumber"}, "string"), OBException);
    // Encoding on an unarchiver is refused.
    EXPECT_THROW(u->encodeBool_forKey(true, "x"), OBException);
}

}  // namespace
