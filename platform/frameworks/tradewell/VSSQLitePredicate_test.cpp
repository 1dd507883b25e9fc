/*
 * Checks the predicates first as text and then at work in an SQLite database. TBookEntity
 * describes books joined to shelves and supplies the property names the tests use. The plain tests
 * need only its description and compare what a fresh builder holds, or that a name is refused. The
 * fixture's tests begin with new book and shelf tables and go through the entity and query classes
 * to store, find, order and delete rows.
 */
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSMemoryEntity.h"
#include "platform/frameworks/tradewell/VSSQLiteEntity.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// A small entity: books on shelves, with a shelf's name joined in and an expression over it.
class TBookEntity : public VSSQLiteEntityOf<TBookEntity> {
public:
    // The lambda runs on the first call only, and the description is never deleted, so the pointer
    // stays valid for the whole run.
    static const VSSQLiteEntityDescription* entityClass() {
        static const VSSQLiteEntityDescription* description = [] {
            VSSQLiteEntityDescription::Configuration c;
            c.className = "TBookEntity";
            c.table = "book";
            // These names must agree with the CREATE TABLE statements for book further down, as
            // the queries are built from them.
            c.columns = {"pid", "title", "shelf_id", "rank"};
            // Stands for LEFT OUTER JOIN shelf ON book.shelf_id = shelf.pid. A book without a
            // shelf stays in the result, with NULL for the shelf's columns.
            c.joins = {{"shelf", "shelf_id", "pid"}};
            c.joinedColumns = {{"shelf", "name"}};
            // Name and SQL are the same text here. The entry also says that the expression needs
            // the shelf join and that a write to it goes to shelf.name.
            c.expressions = {{"IFNULL(shelf.name, 'loose')", {"IFNULL(shelf.name, 'loose')", "shelf", "name"}}};
            c.clientGetMap = {{"BookTitle", "title"}, {"ShelfName", "IFNULL(shelf.name, 'loose')"}};
            // ShelfName is read through the expression with its default but written to the plain
            // column. BookTitle has no entry here and uses "title" both ways.
            c.clientSetOverrides = {{"ShelfName", "shelf.name"}};
            c.factory = [](int64_t pid, VSSQLiteDatabase* db) -> Ref<VSSQLiteEntity> {
                return initWithPersistentID_inDatabase(pid, db);
            };
            return new VSSQLiteEntityDescription(std::move(c));
        }();
        return description;
    }

private:
    friend class VSSQLiteEntityOf<TBookEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
};

// The function-local static makes the registration happen once, although SetUp calls this before
// each fixture test.
void registerTestEntity() {
    static bool once = [] {
        OBRegistry::shared().def<TBookEntity, VSSQLiteEntity>("TBookEntity");
        return true;
    }();
    (void)once;
}

Ref<VSSQLitePredicate> equal(const char* property, OBValue value) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue(property, std::move(value));
}

TEST(VSSQLitePredicate, WritesPropertiesThroughTheEntityAndBindsEveryValue) {
    // This query has a "?" of its own, bound to 1; the sub-query case expects that value to turn
    // up in the outer bindings.
    auto shelves = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(TBookEntity::entityClass(), equal("rank", 1));
    struct Case {
        const char* what;
        Ref<VSSQLitePredicate> predicate;
        const char* sql;
        OBArray bindings;
    };
    // Own columns are expected with the table in front, so "title" becomes "book.title". Cases
    // with NULL or an empty group expect no bindings at all.
    const Case cases[] = {
        {"equal", equal("title", "Emma"), "book.title = ?", {"Emma"}},
        {"not equal", VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType("rank", 3, VSSQLiteComparisonTypeNotEqual),
         "book.rank != ?", {3}},
        {"less than", VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType("rank", 3, VSSQLiteComparisonTypeLessThan),
         "book.rank < ?", {3}},
        {"greater than",
         VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType("rank", 3, VSSQLiteComparisonTypeGreaterThan),
         "book.rank > ?", {3}},
        {"equal to none", equal("title", OBValue()), "book.title IS NULL", {}},
        {"joined column", equal("shelf.name", "attic"), "shelf.name = ?", {"attic"}},
        {"expression", equal("IFNULL(shelf.name, 'loose')", "loose"), "IFNULL(shelf.name, 'loose') = ?", {"loose"}},
        {"all of", VSSQLiteCompoundPredicate::predicateMatchingAllPredicates({equal("rank", 1), equal("title", "a")}),
         "(book.rank = ? AND book.title = ?)", {1, "a"}},
        {"any of", VSSQLiteCompoundPredicate::predicateMatchingAnyPredicates({equal("rank", 1), equal("rank", 2)}),
         "(book.rank = ? OR book.rank = ?)", {1, 2}},
        {"all of nothing", VSSQLiteCompoundPredicate::predicateMatchingAllPredicates({}), "1", {}},
        {"any of nothing", VSSQLiteCompoundPredicate::predicateMatchingAnyPredicates({}), "0", {}},
        {"contains", VSSQLiteContainsPredicate::containsPredicateWithProperty_values("title", {"a", "b"}),
         "book.title IN (?, ?)", {"a", "b"}},
        {"lacks", VSSQLiteContainsPredicate::doesNotContainPredicateWithProperty_values("rank", {7}), "book.rank NOT IN (?)", {7}},
        {"null", VSSQLiteNullPredicate::isNullPredicateWithProperty("shelf_id"), "book.shelf_id IS NULL", {}},
        {"not null", VSSQLiteNullPredicate::isNotNullPredicateWithProperty("shelf.name"), "shelf.name IS NOT NULL", {}},
        {"sub-query", VSSQLiteSubqueryPredicate::predicateWithProperty_query_queryProperty("pid", shelves, "shelf_id"),
         "book.pid IN (SELECT book.shelf_id FROM book WHERE book.rank = ?)", {1}},
    };
    for (const auto& c : cases) {
        // appendSQL only appends, so each case needs an empty builder.
        VSSQLiteSQLBuilder builder;
        ASSERT_TRUE(c.predicate->appendSQL(*TBookEntity::entityClass(), builder)) << c.what;
        EXPECT_EQ(builder.sql, c.sql) << c.what;
        EXPECT_EQ(OBValue(builder.bindings), OBValue(c.bindings)) << c.what;
    }
}

TEST(VSSQLitePredicate, NamesOutsideTheEntityMakeTheQueryFail) {
    // Two names carry SQL of their own, one is an unlisted column of a known table, and the last
    // is valid SQL that merely resembles the known expression. A name has to be in the description
    // exactly as written.
    const char* names[] = {"1=1) OR (1", "title; DROP TABLE book", "shelf.secret", "IFNULL(book.title, 0)"};
    for (const char* name : names) {
        VSSQLiteSQLBuilder builder;
        EXPECT_FALSE(equal(name, 1)->appendSQL(*TBookEntity::entityClass(), builder)) << name;
        // With no predicate, the ordering name is the only thing that can make buildSelect fail,
        // so this covers the second way a name gets into a query.
        auto descriptor = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(TBookEntity::entityClass(), nullptr);
        descriptor->setOrderingProperties({name});
        VSSQLiteSQLBuilder select;
        EXPECT_FALSE(VSSQLiteQuery::buildSelect(*descriptor, {}, true, select)) << name;
    }
    // Client keys that no map knows are dropped, the rest renamed (writes take the plain joined column).
    OBDictionary client{{"BookTitle", "t"}, {"ShelfName", "s"}, {"rank); DELETE FROM book; --", 1}};
    OBDictionary values = TBookEntity::copyDatabaseDictionaryToSetClientDictionary(client);
    EXPECT_EQ(OBValue(values), OBValue(OBDictionary{{"title", "t"}, {"shelf.name", "s"}}));
}

class VSSQLiteEntityTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on both tables
    // being there.
    void SetUp() override {
        registerTestEntity();
        database = VSSQLiteDatabase::initWithDatabasePath(root.path() + "/books.sqlitedb");
        // An INTEGER primary key is SQLite's row id, so an insert that leaves out pid gets a
        // number from the database.
        ASSERT_TRUE(database->executeSQL("CREATE TABLE book (pid INTEGER, title TEXT, shelf_id INTEGER, rank INTEGER, PRIMARY KEY (pid));"));
        ASSERT_TRUE(database->executeSQL("CREATE TABLE shelf (pid INTEGER, name TEXT, PRIMARY KEY (pid));"));
    }
    // Declared before the database because members are destroyed in reverse order: the fixture
    // lets go of the database before the directory that holds its file.
    OBTemporaryDeviceRoot root;
    Ref<VSSQLiteDatabase> database;
};

TEST_F(VSSQLiteEntityTest, AValueWithQuotesAndKeywordsIsStoredAndFoundLiterally) {
    // Holds both kinds of quotes, a closing bracket, statement ends and a comment mark, which
    // would break out of a literal if the value were ever pasted into the SQL.
    const std::string hostile = "O'Brien\" ); DROP TABLE book; SELECT * FROM shelf WHERE '1'='1 -- OR 1=1";
    auto book = TBookEntity::initWithPropertyValues_inDatabase(OBDictionary{{"title", hostile}, {"rank", 1}}, database.get());
    ASSERT_TRUE(book);
    EXPECT_EQ(book->valueForProperty("title").string(), hostile);
    auto found = TBookEntity::anyInDatabase_predicate(database.get(), equal("title", hostile));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->persistentID(), book->persistentID());
    // The stored title only starts with this text, and equality must compare the whole value.
    EXPECT_FALSE(TBookEntity::anyInDatabase_predicate(database.get(), equal("title", "O'Brien")));
    auto all = TBookEntity::queryWithDatabase_predicate(database.get(), nullptr);
    EXPECT_EQ(all->countOfEntities(), 1) << "the table is still there, with one row";
}

TEST_F(VSSQLiteEntityTest, JoinedRowsAreReadWithDefaultsAndMadeOnFirstWrite) {
    // No shelf_id is given, so the join finds no shelf and the expression falls back to 'loose'.
    auto book = TBookEntity::initWithPropertyValues_inDatabase(OBDictionary{{"title", "a"}}, database.get());
    EXPECT_EQ(book->valueForProperty("IFNULL(shelf.name, 'loose')").string(), "loose");
    EXPECT_FALSE(book->setValue_forProperty("attic", "shelf.name")) << "no shelf id to join on";
    // No shelf row 9 exists yet. Setting the id only gives the next write something to join on,
    // and that write then has to make the row.
    EXPECT_TRUE(book->setValuesWithDictionary(OBDictionary{{"shelf_id", 9}, {"rank", 2}}));
    EXPECT_TRUE(book->setValue_forProperty("attic", "shelf.name"));
    // The values come back in the order the properties are asked for, not in column order.
    EXPECT_EQ(book->getValues_forProperties({"IFNULL(shelf.name, 'loose')", "rank", "title"}),
              (OBArray{"attic", 2, "a"}));
    EXPECT_FALSE(book->setValue_forProperty(1, "ROWID")) << "read-only";

    // The first book got rank 2 above, so with 5 here the descending order must give "b" before
    // "a", and the maximum and minimum below must be 5 and 2.
    auto second = TBookEntity::initWithPropertyValues_inDatabase(OBDictionary{{"title", "b"}, {"rank", 5}}, database.get());
    auto ordered = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(TBookEntity::entityClass(), nullptr);
    ordered->setOrderingProperties({"rank"});
    ordered->setOrderingDirections({VSSQLiteOrdering::Descending});
    std::vector<std::string> titles;
    VSSQLiteQuery::queryWithDatabase_descriptor(database.get(), ordered.get())
        ->enumerateMemoryEntitiesWithProperties_usingBlock({"title"}, [&](VSMemoryEntity* entity, bool*) {
            titles.push_back(entity->valueForProperty("title").string());
        });
    EXPECT_EQ(titles, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(TBookEntity::maxValueForProperty_predicate_database("rank", nullptr, database.get()), OBValue(5));
    EXPECT_EQ(TBookEntity::minValueForProperty_predicate_database("rank", nullptr, database.get()), OBValue(2));
    EXPECT_TRUE(second->deleteFromDatabase());
    // The object outlives its row and can still be asked whether the row exists.
    EXPECT_FALSE(second->existsInDatabase());
}

TEST_F(VSSQLiteEntityTest, ARowWhoseCommitFailsIsNoRow) {
    // A deferred foreign key is checked only at COMMIT, after the INSERT itself went well.
    ASSERT_TRUE(database->executeSQL("PRAGMA foreign_keys = ON;"));
    // The foreign key has to be part of the table's definition, so the empty table from SetUp is
    // dropped and made again with it.
    ASSERT_TRUE(database->executeSQL("DROP TABLE book;"));
    ASSERT_TRUE(database->executeSQL("CREATE TABLE book (pid INTEGER, title TEXT, shelf_id INTEGER REFERENCES shelf (pid) "
                                     "DEFERRABLE INITIALLY DEFERRED, rank INTEGER, PRIMARY KEY (pid));"));
    // There is no shelf 99, so the commit is refused, and the caller must get null and not an
    // entity for a row that was never kept.
    EXPECT_FALSE(TBookEntity::initWithPropertyValues_inDatabase(OBDictionary{{"title", "lost"}, {"shelf_id", 99}}, database.get()));
    // Counting through a new query shows that the insert left nothing behind in the table.
    EXPECT_EQ(TBookEntity::queryWithDatabase_predicate(database.get(), nullptr)->countOfEntities(), 0);
}

}  // namespace
