/*
 * Checks that a predicate picks the same items whether a fetch answers it from SQLite or
 * evaluateWithObject judges it in memory. Google Test builds a new fixture for each test, and
 * SetUp saves five items through ctx before the body runs. The two table-driven tests go through
 * expectBothSelect, which asks the translator, then a fresh context, then ctx. The others cover
 * texts full of SQL syntax, work that stays in memory, and key paths that must raise. The expected
 * sets rest on the values in SetUp, so changing an item there changes many cases.
 */
#include "platform/persist/OBSQLTranslator.h"

#include "platform/core/OBException.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/PersistTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace persisttest;

namespace {

// Items of two accounts with values that test the corners: nil, case, diacritics, quotes.
class PredicateStore : public ::testing::Test {
protected:
    void SetUp() override {
        coordinator = openStore(makeModel(), dir.file("predicates.sqlite"));
        // A fatal assertion here ends SetUp, and Google Test then skips the test body, so the
        // tests can use coordinator and ctx unchecked.
        ASSERT_TRUE(coordinator);
        ctx = makeContext(coordinator.get());
        auto server42 = insert(ctx.get(), "Server", {{"userUID", OBValue("42")}});
        auto server7 = insert(ctx.get(), "Server", {{"userUID", OBValue("7")}});
        dbA = insert(ctx.get(), "Database", {{"identifier", OBValue("A")}});
        dbA->setValue_forKey(OBValue(server42), "server");
        auto dbB = insert(ctx.get(), "Database", {{"identifier", OBValue("B")}});
        dbB->setValue_forKey(OBValue(server7), "server");
        poetry = insert(ctx.get(), "Tag", {{"name", OBValue("poetry")}});
        auto french = insert(ctx.get(), "Tag", {{"name", OBValue("French")}});
        auto date = [](double s) { return OBValue(OBDate::withTimeIntervalSinceReferenceDate(s)); };
        struct Item {
            const char* storeID;
            OBValue title, artist, count, price, hidden, purchased;
            // Raw pointers suffice because the Refs in SetUp and in the fixture hold these objects
            // until the loop is done.
            OBManagedObject* database;
            std::vector<OBManagedObject*> tags;
        };
        // Item 3 has the same title and artist, and its count 7 equals its price 7.0, for
        // comparisons of two columns. Item 4 has neither title, count, price, date nor database,
        // and item 5 has no isHidden, so that nil meets the operators in several column types.
        const Item items[] = {
            {"1", OBValue("Le Cœur d'Étoile"), OBValue("Ann O'Neil"), OBValue(3), OBValue(1.0), OBValue(false), date(100),
             dbA.get(), {poetry.get(), french.get()}},
            {"2", OBValue("le coeur d'etoile"), OBValue("Bob"), OBValue(5), OBValue(2.5), OBValue(true), date(200), dbA.get(),
             {french.get()}},
            {"3", OBValue("Zebra"), OBValue("Zebra"), OBValue(7), OBValue(7.0), OBValue(false), date(300), dbB.get(), {}},
            {"4", OBValue(), OBValue("Robert'); DROP TABLE \"Item\";--"), OBValue(), OBValue(), OBValue(false), OBValue(),
             nullptr, {}},
            {"5", OBValue("ÉTOILE"), OBValue("Ann"), OBValue(10), OBValue(0.5), OBValue(), date(400), dbB.get(), {poetry.get()}},
        };
        for (const auto& i : items) {
            auto o = insert(ctx.get(), "Item",
                            {{"storeID", OBValue(i.storeID)}, {"title", i.title}, {"artist", i.artist}, {"count", i.count},
                             {"price", i.price}, {"isHidden", i.hidden}, {"purchasedAt", i.purchased}});
            o->setValue_forKey(i.database ? OBValue(i.database) : OBValue(), "database");
            for (auto* t : i.tags) o->addObject_toRelationship(t, "tags");
            if (std::string(i.storeID) == "3") zebra = o;
        }
        Ref<OBError> error;
        ASSERT_TRUE(ctx->save(&error)) << describe(error);
    }

    // The store IDs of the items the predicate selects, fetched through SQL in a fresh context.
    std::set<std::string> fetched(OBPredicate* p) {
        // A new context holds none of the objects ctx has registered, so the answer has to come
        // from the saved rows.
        auto fresh = makeContext(coordinator.get());
        auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
        request->setPredicate(Ref<OBPredicate>(p));
        Ref<OBError> error;
        OBValue result = fresh->executeFetchRequest_error(request.get(), &error);
        EXPECT_TRUE(result.isArray()) << describe(error);
        std::set<std::string> ids;
        // The IDs land in a set, so the expectations say nothing about order or repeated rows.
        for (const auto& o : result.array()) ids.insert(o.objectAs<OBManagedObject>()->valueForKeyAs<std::string>("storeID"));
        return ids;
    }

    // The same, judged in memory object by object.
    std::set<std::string> evaluated(OBPredicate* p) {
        std::set<std::string> ids;
        auto all = OBFetchRequest::fetchRequestWithEntityName("Item");
        OBValue objects = ctx->executeFetchRequest_error(all.get(), nullptr);
        for (const auto& o : objects.array())
            if (p->evaluateWithObject(o)) ids.insert(o.objectAs<OBManagedObject>()->valueForKeyAs<std::string>("storeID"));
        return ids;
    }

    // SQL takes it, and SQL and memory both select exactly the expected items.
    void expectBothSelect(OBPredicate* p, const std::set<std::string>& expected, const char* format) {
        // Asked separately because a fetch also answers predicates that SQL cannot take, by
        // judging them in memory. Without this check a predicate that stopped translating would
        // still pass the two comparisons below.
        EXPECT_TRUE(translates(p)) << format;
        EXPECT_EQ(fetched(p), expected) << format;
        EXPECT_EQ(evaluated(p), expected) << format;
    }

    bool translates(OBPredicate* p) {
        OBSQLTranslator t(coordinator->managedObjectModel()->entityNamed("Item"),
                          coordinator->persistentStores()[0]->identifier());
        return t.translatePredicate(p);
    }

    // Declared first and therefore destroyed last, after the context and the coordinator have been
    // released.
    TempDir dir;
    Ref<OBPersistentStoreCoordinator> coordinator;
    Ref<OBManagedObjectContext> ctx;
    Ref<OBManagedObject> dbA, poetry, zebra;
};

}  // namespace

// Nil behaves as a value here, unlike NULL in SQL. Item 4 has no title, so "title != 'Zebra'" must
// select it, where a bare SQL comparison would give NULL and drop the row. It has no count either,
// so "count < 5" leaves it out while NOT of that takes it in, and "count = price" selects it
// because both are nil.
TEST_F(PredicateStore, SQLAnswersAsMemoryDoes) {
    // The texts "0" to "299" make a long argument list. The five store IDs are among them, so IN
    // on storeID selects every item, while no title is a number, so the same list against title
    // selects none.
    OBArray many;
    for (int i = 0; i < 300; ++i) many.push_back(OBValue(std::to_string(i)));
    struct Case {
        const char* format;
        OBArray arguments;
        std::set<std::string> expected;
    };
    // [c] folds case only and [d] diacritics only: "LE COEUR D'ETOILE" with [c] finds item 2 but
    // not item 1, whose É differs. With [cd], "LE CŒUR D'ETOILE" finds item 1 alone, since œ does
    // not fold to oe. Plain ordering puts lower case and accented letters after the capitals, so
    // "title > 'M'" takes "le coeur d'etoile" and "ÉTOILE" but not "Le Cœur d'Étoile".
    const Case cases[] = {
        {"title = %@", {OBValue("Zebra")}, {"3"}},
        {"title != 'Zebra'", {}, {"1", "2", "4", "5"}},
        {"title ==[c] %@", {OBValue("LE COEUR D'ETOILE")}, {"2"}},
        {"title ==[cd] %@", {OBValue("LE CŒUR D'ETOILE")}, {"1"}},
        {"title ==[n] %@", {OBValue("Zebra")}, {"3"}},
        {"title == [n] %@", {OBValue("zebra")}, {}},
        {"count < 5", {}, {"1"}},
        {"count <= 5", {}, {"1", "2"}},
        {"count > 5", {}, {"3", "5"}},
        {"count >= %d", {OBValue(7)}, {"3", "5"}},
        {"NOT (count < 5)", {}, {"2", "3", "4", "5"}},
        {"price > 1.5 AND price < 7.5", {}, {"2", "3"}},
        {"count = price", {}, {"3", "4"}},
        {"count < price", {}, {}},
        {"title = artist", {}, {"3"}},
        {"isHidden = %@", {OBValue(false)}, {"1", "3", "4"}},
        {"isHidden == YES", {}, {"2"}},
        {"isHidden != 1", {}, {"1", "3", "4", "5"}},
        {"purchasedAt < %@", {OBValue(OBDate::withTimeIntervalSinceReferenceDate(250))}, {"1", "2"}},
        {"title BEGINSWITH 'Le'", {}, {"1"}},
        {"title BEGINSWITH[c] 'le'", {}, {"1", "2"}},
        // A list of prefixes, one bound value per prefix length: the text starts with one of them.
        {"title BEGINSWITH %@", {OBValue(OBArray{OBValue("Ze"), OBValue("Le C"), OBValue("x")})}, {"1", "3"}},
        {"title BEGINSWITH[n] %@", {OBValue(many)}, {}},
        {"NOT (title BEGINSWITH %@)", {OBValue(OBArray{OBValue("Ze"), OBValue("ÉT")})}, {"1", "2", "4"}},
        {"title BEGINSWITH[cd] %@", {OBValue(OBArray{OBValue("etoile"), OBValue("LE")})}, {"1", "2", "5"}},
        {"title ENDSWITH[d] 'etoile'", {}, {"2"}},
        {"title ENDSWITH[d] 'Etoile'", {}, {"1"}},
        {"title ENDSWITH[cd] 'ÉTOILE'", {}, {"1", "2", "5"}},
        {"title CONTAINS 'Cœur'", {}, {"1"}},
        {"title CONTAINS[c] 'cŒUR'", {}, {"1"}},
        {"%K BEGINSWITH %@", {OBValue("artist"), OBValue("Ann")}, {"1", "5"}},
        {"title <[c] 'm'", {}, {"1", "2"}},
        {"title > 'M'", {}, {"3", "5", "2"}},
        {"storeID IN %@", {OBValue::array({OBValue("2"), OBValue("5"), OBValue("9")})}, {"2", "5"}},
        {"storeID IN[n] %@", {OBValue::array({OBValue("1")})}, {"1"}},
        {"%K IN (%@)", {OBValue("count"), OBValue::array({OBValue(3), OBValue(10)})}, {"1", "5"}},
        {"count IN {5, 7}", {}, {"2", "3"}},
        {"title IN %@", {OBValue::array({OBValue("Zebra"), OBValue()})}, {"3", "4"}},
        {"NOT (title IN %@)", {OBValue::array({OBValue("Zebra")})}, {"1", "2", "4", "5"}},
        {"storeID IN %@", {OBValue(many)}, {"1", "2", "3", "4", "5"}},
        {"title IN[c] %@", {OBValue(many)}, {}},
        {"title = nil", {}, {"4"}},
        {"price != nil", {}, {"1", "2", "3", "5"}},
        {"%K = %@", {OBValue("artist"), OBValue("Robert'); DROP TABLE \"Item\";--")}, {"4"}},
        {"database.identifier = %@", {OBValue("A")}, {"1", "2"}},
        {"database.server.userUID = %@", {OBValue("7")}, {"3", "5"}},
        {"database.server.userUID != %@", {OBValue("7")}, {"1", "2", "4"}},
        {"database == nil", {}, {"4"}},
        {"database != nil AND isHidden = %@", {OBValue(false)}, {"1", "3"}},
        {"ANY tags.name = 'poetry'", {}, {"1", "5"}},
        {"ANY tags.name BEGINSWITH[c] 'FR'", {}, {"1", "2"}},
        {"NOT (ANY tags.name = 'poetry')", {}, {"2", "3", "4"}},
        {"'French' IN tags.name", {}, {"1", "2"}},
        {"tags.name CONTAINS 'poetry'", {}, {"1", "5"}},
        {"ANY database.items.title = 'Zebra'", {}, {"3", "5"}},
        {"TRUEPREDICATE", {}, {"1", "2", "3", "4", "5"}},
        {"FALSEPREDICATE OR count = 3", {}, {"1"}},
        {"count < 4 || title = nil", {}, {"1", "4"}},
    };
    for (const auto& c : cases)
        expectBothSelect(OBPredicate::predicateWithFormat_argumentArray(c.format, c.arguments).get(), c.expected, c.format);
}

TEST_F(PredicateStore, ObjectsCompareByIdentityInBoth) {
    // Objects from another context compare by their identifiers, as rows do.
    auto other = makeContext(coordinator.get());
    auto dbAThere = other->objectWithID(dbA->objectID());
    struct Case {
        const char* format;
        OBValue argument;
        std::set<std::string> expected;
    };
    // An object, its counterpart in another context and its bare identifier must all select the
    // same rows. The last case mixes in a Database: primary keys are counted per entity, so its
    // key can equal that of an Item, and only zebra may match.
    const Case cases[] = {
        {"database = %@", OBValue(dbA), {"1", "2"}},
        {"database = %@", OBValue(dbAThere), {"1", "2"}},
        {"database = %@", OBValue(Ref<OBManagedObjectID>(dbA->objectID())), {"1", "2"}},
        {"database != %@", OBValue(dbA), {"3", "4", "5"}},
        {"tags CONTAINS %@", OBValue(poetry), {"1", "5"}},
        {"SELF = %@", OBValue(zebra), {"3"}},
        {"SELF IN %@", OBValue::array({OBValue(zebra), OBValue(dbA)}), {"3"}},
    };
    for (const auto& c : cases) expectBothSelect(OBPredicate::predicateWithFormat(c.format, c.argument).get(), c.expected, c.format);
}

TEST_F(PredicateStore, ValuesWithQuotesAndSQLWordsAreStoredAndMatchedLiterally) {
    // These hold quotes, statement ends and comment marks, and the third has the wildcards of both
    // LIKE and GLOB. The last one is also the artist of item 4, whose title is nil, so a search by
    // title still finds only the new item.
    const char* hostile[] = {"x' OR '1'='1", "\"; DELETE FROM \"Item\"; --", "%_*?", "Robert'); DROP TABLE \"Item\";--"};
    // The text serves as store ID too, so the set that fetched returns names the title that
    // matched.
    for (const char* text : hostile) insert(ctx.get(), "Item", {{"storeID", OBValue(text)}, {"title", OBValue(text)}});
    ASSERT_TRUE(ctx->save(nullptr));
    for (const char* text : hostile) {
        EXPECT_EQ(fetched(OBPredicate::predicateWithFormat("title = %@", text).get()), std::set<std::string>{text}) << text;
        EXPECT_EQ(fetched(OBPredicate::predicateWithFormat("title BEGINSWITH[c] %@", text).get()), std::set<std::string>{text});
    }
    auto count = OBFetchRequest::fetchRequestWithEntityName("Item");
    // Five items from SetUp and four from here: no text ran as a DELETE or DROP.
    EXPECT_EQ(makeContext(coordinator.get())->countForFetchRequest_error(count.get(), nullptr), 9u);
}

TEST_F(PredicateStore, WhatSQLCannotSayIsJudgedInMemory) {
    // Counts 3, 5 and 7 leave a remainder of 1, and 10 does not. Item 4, which has no count, is
    // expected to stay out as well.
    auto block = OBPredicate::predicateWithBlock([](const OBValue& o, const OBDictionary&) {
        return o.objectAs<OBManagedObject>()->valueForKeyAs<int>("count") % 2 == 1;
    });
    EXPECT_FALSE(translates(block.get()));
    EXPECT_EQ(fetched(block.get()), (std::set<std::string>{"1", "2", "3"}));
    // A comparator sorts in memory; the window is applied after it.
    auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
    request->setPredicate(OBPredicate::predicateWithFormat("count > 0"));
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending_comparator(
        "storeID", false, [](const OBValue& a, const OBValue& b) { return OBComparisonResult(a.compare(b)); })});
    // The predicate keeps items 1, 2, 3 and 5, which in descending order are 5, 3, 2, 1, so a
    // limit of two leaves 5 and 3. Cutting to two rows before sorting could return another pair.
    request->setFetchLimit(2);
    OBValue result = makeContext(coordinator.get())->executeFetchRequest_error(request.get(), nullptr);
    ASSERT_EQ(result.array().size(), 2u);
    EXPECT_EQ(result.array()[0].objectAs<OBManagedObject>()->valueForKeyAs<std::string>("storeID"), "5");
    EXPECT_EQ(result.array()[1].objectAs<OBManagedObject>()->valueForKeyAs<std::string>("storeID"), "3");
}

TEST_F(PredicateStore, KeyPathsThatNameNoPropertyOrCrossToManyWithoutAnyRaise) {
    // The first two name a missing property, directly and behind a to-one relationship. The third
    // compares a to-many path with a single value. "tags.name CONTAINS 'poetry'" is accepted above
    // without ANY because it asks for membership.
    for (const char* format : {"nothing = 1", "database.nothing = 1", "tags.name = 'poetry'"}) {
        auto request = OBFetchRequest::fetchRequestWithEntityName("Item");
        // Parsing stands outside EXPECT_THROW, so the format itself must be accepted and the
        // exception must come from running the fetch.
        request->setPredicate(OBPredicate::predicateWithFormat(format));
        EXPECT_THROW(makeContext(coordinator.get())->executeFetchRequest_error(request.get(), nullptr), OBException) << format;
    }
}
