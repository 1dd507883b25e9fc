#pragma once
// One node of the search index's ternary prefix tree: a UTF-16 unit of a key (0 ends a key, and only such a node
// holds a value) and its three children. Plain C++ with single ownership: a tree of a large book has a node per
// unit of every stem, so nodes carry no runtime object.
//
// Every walk is a loop with its own stack, never recursion, so a key of any length from package data, or a long
// low/high chain, cannot overflow the thread's stack; freeing a node frees its subtree the same way.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class V>
class RVLSearchTreeNode {
public:
    // "initWithSplit:".
    explicit RVLSearchTreeNode(char16_t split) : _splitchar(split) {}
    ~RVLSearchTreeNode() {
        std::vector<std::unique_ptr<RVLSearchTreeNode>> pending;
        detachChildrenInto(pending);
        while (!pending.empty()) {
            std::unique_ptr<RVLSearchTreeNode> node = std::move(pending.back());
            pending.pop_back();
            node->detachChildrenInto(pending);
        }
    }
    RVLSearchTreeNode(const RVLSearchTreeNode&) = delete;
    RVLSearchTreeNode& operator=(const RVLSearchTreeNode&) = delete;

    char16_t splitchar() const noexcept { return _splitchar; }
    const RVLSearchTreeNode* low() const noexcept { return _low.get(); }
    const RVLSearchTreeNode* equal() const noexcept { return _equal.get(); }
    const RVLSearchTreeNode* high() const noexcept { return _high.get(); }
    const std::optional<V>& value() const noexcept { return _value; }

    // Stores the value under the key (units up to its first 0 or its end), replacing one stored before.
    static void insert(std::unique_ptr<RVLSearchTreeNode>& root, std::u16string_view key, V value) {
        std::unique_ptr<RVLSearchTreeNode>* link = &root;
        size_t i = 0;
        for (;;) {
            const char16_t unit = unitAt(key, i);
            if (!*link) *link = std::make_unique<RVLSearchTreeNode>(unit);
            RVLSearchTreeNode* node = link->get();
            if (unit < node->_splitchar) {
                link = &node->_low;
            } else if (unit > node->_splitchar) {
                link = &node->_high;
            } else if (unit == 0) {
                node->_value = std::move(value);
                return;
            } else {
                link = &node->_equal;
                ++i;
            }
        }
    }

    // "find:": the root of every key that begins with the prefix (the prefix itself included when it is a key),
    // or none. An empty prefix finds nothing.
    const RVLSearchTreeNode* find(std::u16string_view prefix) const {
        if (unitAt(prefix, 0) == 0) return nullptr;
        const RVLSearchTreeNode* node = this;
        size_t i = 0;
        while (node) {
            const char16_t unit = unitAt(prefix, i);
            if (unit < node->_splitchar) {
                node = node->low();
            } else if (unit > node->_splitchar) {
                node = node->high();
            } else {
                const RVLSearchTreeNode* child = node->equal();
                if (unitAt(prefix, ++i) == 0 || !child) return child;
                node = child;
            }
        }
        return nullptr;
    }

    // "traverse:": the values of this subtree in ascending key order (a key before the longer keys it begins).
    template <class F>
    void traverse(F&& f) const {
        struct Step {
            const RVLSearchTreeNode* node;
            bool emit;
        };
        std::vector<Step> stack{{this, false}};
        while (!stack.empty()) {
            const Step step = stack.back();
            stack.pop_back();
            if (!step.node) continue;
            if (step.emit) {
                if (step.node->_value) f(*step.node->_value);
                continue;
            }
            stack.push_back({step.node->high(), false});
            stack.push_back(step.node->_splitchar == 0 ? Step{step.node, true} : Step{step.node->equal(), false});
            stack.push_back({step.node->low(), false});
        }
    }

    // "collect": the same values, gathered.
    std::vector<const V*> collect() const {
        std::vector<const V*> values;
        traverse([&](const V& v) { values.push_back(&v); });
        return values;
    }

    // "description", for debugging: the split unit and which children and value there are.
    std::string description() const {
        std::string d = "<RVLSearchTreeNode split=" + std::to_string(unsigned(_splitchar));
        d += _value ? " value" : "";
        d += _low ? " low" : "";
        d += _equal ? " equal" : "";
        d += _high ? " high" : "";
        return d + ">";
    }

private:
    static char16_t unitAt(std::u16string_view key, size_t i) noexcept { return i < key.size() ? key[i] : 0; }
    void detachChildrenInto(std::vector<std::unique_ptr<RVLSearchTreeNode>>& into) {
        for (std::unique_ptr<RVLSearchTreeNode>* child : {&_low, &_equal, &_high})
            if (*child) into.push_back(std::move(*child));
    }

    char16_t _splitchar;
    std::unique_ptr<RVLSearchTreeNode> _low, _equal, _high;
    std::optional<V> _value;
};
