/*
 * Checks the cascade from sheet text to property set, and the property set by itself. Sheets go
 * through the real parser into dictionaries, are added to a cache and queried with chains built by
 * hand; the answer is flattened to one string for comparison. Because a cache remembers its
 * answers, the order of additions and queries matters here, and a step that must see new rules
 * asks with a chain not used before.
 */
#include "app/import/css/PFSStyleCache.h"

#include "app/import/css/PFSStyleParser.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

PFSRuleDictionary sheet(const char* text) {
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    // Parses with no package and no page cache. ASSERT cannot be used in a function that returns a
    // value, so a failure is recorded and the rules completed so far are still returned.
    EXPECT_TRUE(PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache(text, rules, fonts, {}, nullptr)) << text;
    return rules;
}

// An element's chain, outermost first: each position its element name and classes ("p.a.b").
Ref<PFSStyleSelector> chain(std::initializer_list<std::string> positions) {
    Ref<PFSStyleSelector> q = PFSStyleSelector::makeWithParseOrder(0);
    for (const std::string& position : positions) {
        PFSStyleSimpleSelector* c = q->addSimpleSelector();
        // For "p.a.b" the first mark is at 1, giving the element "p"; next is then 3, giving "a",
        // and then npos, giving "b". Without a mark the whole position is the element name.
        size_t at = position.find_first_of(".#");
        PFSSelectorAddElementName(c, position.substr(0, at));
        while (at != std::string::npos) {
            const size_t next = position.find_first_of(".#", at + 1);
            const std::string name = position.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            if (position[at] == '.') PFSSelectorAddClassName(c, name);
            else PFSSelectorAddIdentifier(c, name);
            at = next;
        }
    }
    // The cache expects frozen queries and keeps a reference to them, so the chain must not change
    // from here on.
    q->freeze();
    return q;
}

// The set's properties as "name=first value;…".
std::string describe(const PFSPropertySet& set) {
    std::string out;
    // The map runs in byte order of the names, so expected strings are sorted whatever the order
    // in the sheet; front() needs a list with at least one value.
    for (const auto& [name, values] : set.peekAtProperties()) out += name + "=" + values->front()->value().string() + ";";
    return out;
}

TEST(PFSStyleCache, LaterSheetsExtendAndReplaceTheRulesOfEarlierOnes) {
    Ref<PFSStyleCache> cache = PFSStyleCache::make();
    PFSRuleDictionary first = sheet("p {color:red}"), second = sheet("p {margin:0}"), third = sheet("p {color:blue}");
    cache->addEntriesFromDictionary(&first);
    cache->addEntriesFromDictionary(&second);
    EXPECT_EQ(describe(*cache->createPropertySetWithSelector(chain({"p"}))), "color=red;margin=0;");
    cache->addEntriesFromDictionary(&third);
    // Asked as "div p", since the answer for "p" was kept before the third sheet came in.
    EXPECT_EQ(describe(*cache->createPropertySetWithSelector(chain({"div", "p"}))), "color=blue;margin=0;");
    cache->addEntriesFromDictionary(nullptr);
}

TEST(PFSStyleCache, TheCascadeTakesTheHighestSpecificity) {
    Ref<PFSStyleCache> cache = PFSStyleCache::make();
    // No query below has a body, so "body p" matches nothing and d never appears. For "p.a" the
    // one class outweighs the two element names of "div p", so f is "class".
    PFSRuleDictionary rules = sheet(
        "p {a:p} div p {b:divp} p.x {c:px} body p {d:bodyp} * {e:star} "
        ".a {f:class} div p {f:descendant} "
        "p.s {g:first} p.t {g:second} "
        "p.m{h:red} p.n{h:blue} p.m{h:green}");
    cache->addEntriesFromDictionary(&rules);
    const struct {
        Ref<PFSStyleSelector> query;
        std::string properties;
    } cases[] = {
        {chain({"div", "p"}), "a=p;b=divp;f=descendant;"},
        {chain({"div", "p.x"}), "a=p;b=divp;c=px;f=descendant;"},
        {chain({"div", "p.a"}), "a=p;b=divp;f=class;"},
        {chain({"div", "p.s.t"}), "a=p;b=divp;f=descendant;g=second;"},
        // A selector repeated later keeps its first parse order: blue (p.n) beats green.
        {chain({"div", "p.m.n"}), "a=p;b=divp;f=descendant;h=blue;"},
        {PFSStyleSelector::allElementsSelector(), "e=star;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query->cssText());
        EXPECT_EQ(describe(*cache->createPropertySetWithSelector(c.query)), c.properties);
    }
}

TEST(PFSStyleCache, EqualSpecificityFromTwoSheetsGoesToTheEarlierMatch) {
    // Both rules weigh one class at parse order 0: the earlier in the matching order (".a"
    // sorts before ".b" in the element's compound) wins, whichever sheet came first.
    Ref<PFSStyleCache> cache = PFSStyleCache::make();
    PFSRuleDictionary one = sheet(".b {x:b}"), two = sheet(".a {x:a}");
    cache->addEntriesFromDictionary(&one);
    cache->addEntriesFromDictionary(&two);
    // The store holds ".b" first, but the lookup follows the element's components, so ".a" is seen
    // first and an equal specificity does not displace it.
    EXPECT_EQ(describe(*cache->createPropertySetWithSelector(chain({"p.a.b"}))), "x=a;");
    // Within one sheet the later rule (higher parse order) wins.
    Ref<PFSStyleCache> tie = PFSStyleCache::make();
    PFSRuleDictionary e1 = sheet(".b {z:first} .a {z:second}");
    tie->addEntriesFromDictionary(&e1);
    EXPECT_EQ(describe(*tie->createPropertySetWithSelector(chain({"p.a.b"}))), "z=second;");
}

TEST(PFSStyleCache, AnswersAreCopiesKeptByTheQuery) {
    Ref<PFSStyleCache> cache = PFSStyleCache::make();
    PFSRuleDictionary rules = sheet("p {color:red}");
    cache->addEntriesFromDictionary(&rules);
    Ref<PFSPropertySet> first = cache->createPropertySetWithSelector(chain({"p"}));
    // Emptying the caller's set must not reach the one the cache kept: color is back in the next
    // answer.
    first->removeValueForProperty("color");
    PFSRuleDictionary later = sheet("p {margin:0}");
    cache->addEntriesFromDictionary(&later);
    Ref<PFSPropertySet> second = cache->createPropertySetWithSelector(chain({"p"}));
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(describe(*second), "color=red;") << "the set computed before the addition is answered again";
    EXPECT_EQ(describe(*cache->createPropertySetWithSelector(chain({"body", "p"}))), "color=red;margin=0;");
}

TEST(PFSStyleCache, IdentifiersNamedByAnyRuleAreKnown) {
    Ref<PFSStyleCache> cache = PFSStyleCache::make();
    PFSRuleDictionary rules = sheet("div #x span {a:1} #y {b:2}");
    cache->addEntriesFromDictionary(&rules);
    // This identifier stands in the middle of its selector and still counts.
    EXPECT_TRUE(cache->hasAnyRulesForIdentifier("x"));
    EXPECT_TRUE(cache->hasAnyRulesForIdentifier("y"));
    EXPECT_FALSE(cache->hasAnyRulesForIdentifier("z"));
    EXPECT_EQ(describe(*cache->createPropertySetWithSelector(chain({"div#y"}))), "b=2;");
}

TEST(PFSPropertySet, CandidatesInheritanceAndOverrides) {
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    auto list = [](const char* v) { return std::make_shared<PFSValueList>(PFSValueList{PFSPair::pairWithType_value(264, v)}); };
    // Starts at a value no lookup here can give, so the check shows that a miss writes the index
    // too.
    size_t index = 99;
    EXPECT_EQ(set->firstValueFromCandidatePropertyNames_selectedIndex({"margin-top", "margin"}, &index), nullptr);
    EXPECT_EQ(index, 2u);
    set->addPropertyValue_forProperty(list("m"), "margin");
    const PFSValueListRef* value = set->firstValueFromCandidatePropertyNames_selectedIndex({"margin-top", "margin"}, &index);
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)->front()->value().string(), "m");
    EXPECT_EQ(index, 1u);

    set->addPropertyValue_forProperty(list("b"), "background");
    set->addPropertyValue_forProperty(list("b"), "border");
    set->addPropertyValue_forProperty(list("c"), "color");
    Ref<PFSPropertySet> copy = set->copy();
    // In map order these are the first two names, side by side, and the last, so erasing is tried
    // at both ends and twice running.
    const std::set<std::string_view> notInherited{"background", "border", "margin"};
    set->removeUninheritedProperties([&](std::string_view name) { return !notInherited.count(name); });
    EXPECT_EQ(describe(*set), "color=c;");
    EXPECT_EQ(copy->valueForProperty("color")->get(), set->valueForProperty("color")->get()) << "copies share value lists";

    Ref<PFSPropertySet> own = PFSPropertySet::make();
    own->addPropertyValue_forProperty(list("own"), "color");
    // Only color is replaced; the three names the other set lacks stay.
    copy->setPropertiesFromPropertySet(*own);
    EXPECT_EQ(describe(*copy), "background=b;border=b;color=own;margin=m;");
}

}  // namespace
