#pragma once
// The search index's map from words to values, answering every word that begins with a prefix, so that the
// search matches as the reader types. Keys are the words lowercased as UTF-16 units (createQueryString), the unit
// of storages and CFI offsets, compared as unsigned numbers. The tree grows by insertion only; its owner empties
// it by making a new one. Filled on one thread and read afterwards: the owner keeps the two apart.

#include "app/textbook/search/OBString+UnicharAdditions.h"
#include "app/textbook/search/RVLSearchTreeNode.h"

template <class V>
class RVLSearchTree {
public:
    using Node = RVLSearchTreeNode<V>;

    // "insertWord:value:": a word stored again keeps the later value.
    void insertWord(std::string_view word, V value) { Node::insert(_root, createQueryString(word), std::move(value)); }

    // "wordsForPrefix:": the values of the words beginning with the prefix, in key order; empty for none.
    std::vector<const V*> wordsForPrefix(std::string_view prefix) const {
        const Node* found = findPrefix(prefix);
        return found ? found->collect() : std::vector<const V*>{};
    }

    // "enumerateWordsForPrefix:withBlock:": the same values, one call each; no call when nothing begins so.
    template <class F>
    void enumerateWordsForPrefix(std::string_view prefix, F&& f) const {
        if (const Node* found = findPrefix(prefix)) found->traverse(std::forward<F>(f));
    }

    bool empty() const noexcept { return !_root; }
    const Node* root() const noexcept { return _root.get(); }

private:
    const Node* findPrefix(std::string_view prefix) const { return _root ? _root->find(createQueryString(prefix)) : nullptr; }

    std::unique_ptr<Node> _root;
};
