#pragma once
// vyn: internal
// A sequence of runs (a length and a value each) in an implicit treap: a
// randomised balanced tree ordered by position, each node keeping its subtree's
// length, run count and weight. Finding the run at a position, a run by number,
// or the weight before a position is O(log n); splitting, joining, inserting and
// erasing runs are O(log n) plus the cost of cutting one value in two.
//
// Traits give: `static V cut(V& left, uint64_t at)` (the right part; `left` keeps
// the first `at` units), `static uint64_t weight(const V&)`, and
// `static bool joinable(const V&, const V&)` with `static void join(V& a, V&& b)`.

#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

template <class V, class Traits>
class RVWPRunTree {
public:
    struct Run {
        V* value = nullptr;
        uint64_t start = 0;
        uint64_t length = 0;
        uint64_t number = 0;  // the run's place in the sequence
    };

    uint64_t length() const noexcept { return _root < 0 ? 0 : _nodes[_root].sum; }
    uint64_t runCount() const noexcept { return _root < 0 ? 0 : _nodes[_root].count; }
    uint64_t totalWeight() const noexcept { return _root < 0 ? 0 : _nodes[_root].weight; }
    bool empty() const noexcept { return _root < 0; }
    void clear() {
        _nodes.clear();
        _free.clear();
        _root = -1;
    }

    // The run holding the position (position < length()); a null value when none.
    Run runAt(uint64_t position) {
        Run run;
        int t = _root;
        uint64_t before = 0, count = 0;
        while (t >= 0) {
            Node& n = _nodes[t];
            const uint64_t left = sumOf(n.l);
            if (position < left) {
                t = n.l;
            } else if (position < left + n.len) {
                run.value = &n.value;
                run.start = before + left;
                run.length = n.len;
                run.number = count + countOf(n.l);
                return run;
            } else {
                position -= left + n.len;
                before += left + n.len;
                count += countOf(n.l) + 1;
                t = n.r;
            }
        }
        return run;
    }
    // The run with the number (< runCount()).
    Run runNumber(uint64_t number) {
        Run run;
        int t = _root;
        uint64_t before = 0, skipped = 0;
        while (t >= 0) {
            Node& n = _nodes[t];
            const uint64_t left = countOf(n.l);
            if (number < left) {
                t = n.l;
            } else if (number == left) {
                run.value = &n.value;
                run.start = before + sumOf(n.l);
                run.length = n.len;
                run.number = skipped + left;
                return run;
            } else {
                number -= left + 1;
                before += sumOf(n.l) + n.len;
                skipped += left + 1;
                t = n.r;
            }
        }
        return run;
    }
    // The weight of the runs wholly before the position.
    uint64_t weightBefore(uint64_t position) const {
        uint64_t w = 0;
        int t = _root;
        while (t >= 0) {
            const Node& n = _nodes[t];
            const uint64_t left = sumOf(n.l);
            if (position <= left) {
                t = n.l;
            } else {
                w += weightOf(n.l);
                if (position >= left + n.len) w += Traits::weight(n.value);
                if (position < left + n.len) return w;
                position -= left + n.len;
                t = n.r;
            }
        }
        return w;
    }

    // Makes a run start at the position (cutting the run that holds it).
    void splitAt(uint64_t position) {
        if (position == 0 || position >= length()) return;
        auto [a, b] = split(_root, position);
        _root = merge(a, b);
    }
    // Inserts a run at the position (joined with a neighbour when the traits allow).
    void insert(uint64_t position, V value, uint64_t len) {
        if (len == 0) return;
        auto [a, b] = split(_root, position);
        int node = make(std::move(value), len);
        _root = merge(merge(a, node), b);
        joinAround(position);
        joinAround(position + len);
    }
    // Removes the units of the range; `removed` hears each removed run's value.
    void erase(uint64_t position, uint64_t len, const std::function<void(V&)>& removed = {}) {
        if (len == 0) return;
        auto [a, rest] = split(_root, position);
        auto [middle, b] = split(rest, len);
        if (removed) visit(middle, removed);
        release(middle);
        _root = merge(a, b);
        joinAround(position);
    }
    // Lengthens the run holding the position by `by` units.
    void grow(uint64_t position, uint64_t by) { growAt(_root, position, by); }
    // Each run overlapping [from, to), in order.
    void forEach(uint64_t from, uint64_t to, const std::function<void(const Run&)>& block) {
        if (from >= to) return;
        for (Run run = runAt(from); run.value; run = run.number + 1 < runCount() ? runNumber(run.number + 1) : Run{}) {
            block(run);
            if (run.start + run.length >= to) return;
        }
    }

private:
    struct Node {
        V value{};
        uint64_t len = 0, sum = 0, weight = 0, count = 1;
        uint32_t priority = 0;
        int l = -1, r = -1;
    };

    uint64_t sumOf(int t) const { return t < 0 ? 0 : _nodes[t].sum; }
    uint64_t countOf(int t) const { return t < 0 ? 0 : _nodes[t].count; }
    uint64_t weightOf(int t) const { return t < 0 ? 0 : _nodes[t].weight; }
    void update(int t) {
        Node& n = _nodes[t];
        n.sum = sumOf(n.l) + n.len + sumOf(n.r);
        n.count = countOf(n.l) + 1 + countOf(n.r);
        n.weight = weightOf(n.l) + Traits::weight(n.value) + weightOf(n.r);
    }
    int make(V value, uint64_t len) {
        int index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            index = int(_nodes.size());
            _nodes.emplace_back();
        }
        Node& n = _nodes[index];
        n = Node{};
        n.value = std::move(value);
        n.len = len;
        n.priority = uint32_t(_random());
        update(index);
        return index;
    }
    void release(int t) {
        if (t < 0) return;
        release(_nodes[t].l);
        release(_nodes[t].r);
        _nodes[t].value = V{};
        _free.push_back(t);
    }
    void visit(int t, const std::function<void(V&)>& block) {
        if (t < 0) return;
        visit(_nodes[t].l, block);
        block(_nodes[t].value);
        visit(_nodes[t].r, block);
    }
    // (first `position` units, the rest); a run holding the position is cut.
    std::pair<int, int> split(int t, uint64_t position) {
        if (t < 0) return {-1, -1};
        const uint64_t left = sumOf(_nodes[t].l);
        if (position <= left) {
            auto [a, b] = split(_nodes[t].l, position);
            _nodes[t].l = b;
            update(t);
            return {a, t};
        }
        if (position >= left + _nodes[t].len) {
            auto [a, b] = split(_nodes[t].r, position - left - _nodes[t].len);
            _nodes[t].r = a;
            update(t);
            return {t, b};
        }
        const uint64_t at = position - left;
        V right = Traits::cut(_nodes[t].value, at);
        const uint64_t rightLen = _nodes[t].len - at;
        _nodes[t].len = at;
        const int rightNode = make(std::move(right), rightLen);  // may move _nodes
        const int oldRight = _nodes[t].r;
        _nodes[t].r = -1;
        update(t);
        return {t, merge(rightNode, oldRight)};
    }
    int merge(int a, int b) {
        if (a < 0) return b;
        if (b < 0) return a;
        if (_nodes[a].priority > _nodes[b].priority) {
            const int r = merge(_nodes[a].r, b);
            _nodes[a].r = r;
            update(a);
            return a;
        }
        const int l = merge(a, _nodes[b].l);
        _nodes[b].l = l;
        update(b);
        return b;
    }
    void growAt(int t, uint64_t position, uint64_t by) {
        if (t < 0) return;
        Node& n = _nodes[t];
        const uint64_t left = sumOf(n.l);
        if (position < left) {
            growAt(n.l, position, by);
        } else if (position < left + n.len || n.r < 0) {
            n.len += by;
        } else {
            growAt(n.r, position - left - n.len, by);
        }
        update(t);
    }
    // Joins the runs on either side of a boundary when the traits allow.
    void joinAround(uint64_t position) {
        if (position == 0 || position >= length()) return;
        Run before = runAt(position - 1);
        Run after = runAt(position);
        if (!before.value || !after.value || before.number == after.number) return;
        if (!Traits::joinable(*before.value, *after.value)) return;
        auto [a, rest] = split(_root, before.start);
        auto [pair, b] = split(rest, before.length + after.length);
        auto [first, second] = split(pair, before.length);
        Traits::join(_nodes[first].value, std::move(_nodes[second].value));
        const uint64_t joined = _nodes[first].len + _nodes[second].len;
        release(second);
        _nodes[first].len = joined;
        update(first);
        _root = merge(merge(a, first), b);
    }

    std::vector<Node> _nodes;
    std::vector<int> _free;
    int _root = -1;
    std::minstd_rand _random{0x5eed};
};
