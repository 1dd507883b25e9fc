#include "app/textbook/search/RVLSearchTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tree = RVLSearchTree<std::string>;

std::vector<std::string> values(const Tree& tree, std::string_view prefix) {
    std::vector<std::string> out;
    for (const std::string* v : tree.wordsForPrefix(prefix)) out.push_back(*v);
    return out;
}

Tree treeOf(std::initializer_list<std::string> words) {
    Tree tree;
    for (const std::string& w : words) tree.insertWord(w, "v:" + w);
    return tree;
}

}  // namespace

TEST(RVLSearchTree, PrefixesAnswerTheirWordsInKeyOrder) {
    const Tree tree = treeOf({"photons", "light", "photon", "photosynthesis", "ts", "rs", "Light"});
    struct Case {
        const char* prefix;
        std::vector<std::string> expected;
    } cases[] = {
        {"photo", {"v:photon", "v:photons", "v:photosynthesis"}},
        {"photons", {"v:photons"}},
        {"PHOTON", {"v:photon", "v:photons"}},    // prefixes are lowercased
        {"light", {"v:Light"}},                     // the later of two equal keys
        {"", {}},                                   // the empty prefix finds nothing
        {"photonsx", {}},                           // longer than every key
        {"x", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(values(tree, c.prefix), c.expected) << c.prefix;
    // The whole tree in order: units compare as unsigned numbers.
    std::vector<std::string> all;
    tree.root()->traverse([&](const std::string& v) { all.push_back(v); });
    EXPECT_EQ(all, (std::vector<std::string>{"v:Light", "v:photon", "v:photons", "v:photosynthesis", "v:rs", "v:ts"}));
}

TEST(RVLSearchTree, KeysAreUnsignedUTF16Units) {
    // "é" (0xE9) sorts after "z"; a character beyond the basic plane is two units, above both.
    const Tree tree = treeOf({"caf\xC3\xA9", "cafz", "caf\xF0\x9F\x98\x80", "Caf\xC3\x89s"});
    EXPECT_EQ(values(tree, "caf"), (std::vector<std::string>{"v:cafz", "v:caf\xC3\xA9", "v:Caf\xC3\x89s", "v:caf\xF0\x9F\x98\x80"}));
    EXPECT_EQ(values(tree, "CAF\xC3\x89"), (std::vector<std::string>{"v:caf\xC3\xA9", "v:Caf\xC3\x89s"}));
    EXPECT_EQ(createQueryString("Ab\xC3\x89"), (std::u16string{u'a', u'b', u'\u00E9', u'\0'}));
}

TEST(RVLSearchTree, EnumerationCallsOncePerWordAndNotForAMiss) {
    const Tree tree = treeOf({"cell", "cells", "cellwall"});
    std::vector<std::string> seen;
    tree.enumerateWordsForPrefix("cell", [&](const std::string& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<std::string>{"v:cell", "v:cells", "v:cellwall"}));
    int calls = 0;
    tree.enumerateWordsForPrefix("cellx", [&](const std::string&) { ++calls; });
    Tree().enumerateWordsForPrefix("a", [&](const std::string&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Tree().wordsForPrefix("a").empty());
}

TEST(RVLSearchTree, DeepKeysAndLongChainsNeitherRecurseNorOverflow) {
    Tree tree;
    // A stem of 200,000 units: the equal chain is as deep.
    const std::string deep(200000, 'q');
    tree.insertWord(deep, "deep");
    // Keys inserted in ascending order hang off one another's high links: a chain of 12,000 (CJK letters, three
    // bytes each, clear of the surrogates).
    for (char32_t c = 0x4E00; c < 0x4E00 + 12000; ++c)
        tree.insertWord(std::string{char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))}, "cjk");
    EXPECT_EQ(values(tree, std::string(150000, 'q')), (std::vector<std::string>{"deep"}));
    size_t count = 0;
    tree.root()->traverse([&](const std::string&) { ++count; });
    EXPECT_EQ(count, 12001u);
    // The tree is freed when it goes out of scope: that too is a loop.
}
