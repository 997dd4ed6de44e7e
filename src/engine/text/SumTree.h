#pragma once
#include <QtGlobal>

#include <utility>
#include <vector>

// An ordered sequence of leaves kept in a treap, each node carrying the sum
// of its subtree, so that finding a leaf by a running total, splitting the
// sequence at a total and joining two sequences all take O(log n).
//
// Leaf must provide `Sum sum() const`; Sum must be default-constructible to
// zero, provide `operator+` and `qint64 key() const` (the measure by which
// the sequence is split, the editor offset for every user of this tree).
template <class Leaf, class Sum>
class SumTree {
public:
    static constexpr int None = -1;

    SumTree() = default;

    void clear()
    {
        m_nodes.clear();
        m_free.clear();
        m_root = None;
    }
    bool isEmpty() const { return m_root == None; }
    Sum total() const { return sumOf(m_root); }
    int leafCount() const { return int(m_nodes.size() - m_free.size()); }

    // Appends leaves at the end, in order.
    void append(const Leaf &leaf) { m_root = merge(m_root, make(leaf)); }

    // Splits the whole sequence at `key`: leaves wholly before it stay, a
    // leaf straddling it is cut by `cut(leaf, localKey)` into two.
    template <class Cut>
    void insertAt(qint64 key, const std::vector<Leaf> &leaves, Cut cut)
    {
        auto [a, b] = split(m_root, key, cut);
        m_root = merge(merge(a, build(leaves)), b);
    }

    // Removes the stretch [from, to) and returns its leaves, in order.
    template <class Cut>
    std::vector<Leaf> removeRange(qint64 from, qint64 to, Cut cut)
    {
        std::vector<Leaf> out;
        if (to <= from)
            return out;
        auto [a, bc] = split(m_root, from, cut);
        auto [b, c] = split(bc, to - from, cut);
        take(b, out);
        release(b);
        m_root = merge(a, c);
        return out;
    }

    // Where a descent stopped: the leaf's node and the sum of everything
    // before it. node == None when the target lies past the end.
    struct Place {
        int node = None;
        Sum before;
    };

    // Descends to the first leaf whose running total (including itself)
    // satisfies `reached`. `reached` must be monotone along the sequence.
    template <class Reached>
    Place find(Reached reached) const
    {
        Place p;
        int n = m_root;
        Sum acc;
        while (n != None) {
            const Node &node = m_nodes[size_t(n)];
            const Sum left = acc + sumOf(node.l);
            if (node.l != None && reached(left)) {
                n = node.l;
                continue;
            }
            const Sum through = left + node.leaf.sum();
            if (reached(through)) {
                p.node = n;
                p.before = left;
                return p;
            }
            acc = through;
            n = node.r;
        }
        p.before = acc;
        return p;
    }
    // The leaf holding editor offset `key` (key < its end).
    Place findKey(qint64 key) const
    {
        return find([key](const Sum &s) { return s.key() > key; });
    }

    const Leaf &leaf(int node) const { return m_nodes[size_t(node)].leaf; }

    // Changes the leaf holding `key` in place through `change(Leaf &)` and
    // fixes the sums on the way back up. False when key is past the end.
    template <class Change>
    bool modifyAt(qint64 key, Change change)
    {
        return modify(m_root, key, change);
    }

    // Calls `visit(leaf, before)` for each leaf from the one holding `key`
    // on, in order, until it returns false.
    template <class Visit>
    void forEachFrom(qint64 key, Visit visit) const
    {
        bool go = true;
        walk(m_root, Sum(), key, visit, go);
    }

private:
    struct Node {
        Leaf leaf;
        Sum sum;
        int l = None;
        int r = None;
        quint32 prio = 0;
    };

    Sum sumOf(int n) const { return n == None ? Sum() : m_nodes[size_t(n)].sum; }
    void update(int n)
    {
        Node &node = m_nodes[size_t(n)];
        node.sum = sumOf(node.l) + node.leaf.sum() + sumOf(node.r);
    }
    quint32 random()
    {
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        return m_seed;
    }
    int make(const Leaf &leaf)
    {
        int n;
        if (!m_free.empty()) {
            n = m_free.back();
            m_free.pop_back();
        } else {
            n = int(m_nodes.size());
            m_nodes.emplace_back();
        }
        Node &node = m_nodes[size_t(n)];
        node.leaf = leaf;
        node.l = node.r = None;
        node.prio = random();
        node.sum = leaf.sum();
        return n;
    }
    void release(int n)
    {
        if (n == None)
            return;
        release(m_nodes[size_t(n)].l);
        release(m_nodes[size_t(n)].r);
        m_nodes[size_t(n)].leaf = Leaf();   // a leaf may hold memory of its own
        m_free.push_back(n);
    }
    // Moves the leaves of a subtree out in order (release() then frees
    // the nodes): a removed stretch keeps its leaves without copying them.
    void take(int n, std::vector<Leaf> &out)
    {
        if (n == None)
            return;
        take(m_nodes[size_t(n)].l, out);
        out.push_back(std::move(m_nodes[size_t(n)].leaf));
        take(m_nodes[size_t(n)].r, out);
    }
    // A treap of the leaves in order, in O(n): the right spine is kept on a
    // stack, and a node's sum is final once it leaves the stack.
    int build(const std::vector<Leaf> &leaves)
    {
        if (m_free.size() < leaves.size())
            m_nodes.reserve(m_nodes.size() + leaves.size() - m_free.size());
        std::vector<int> spine;
        for (const Leaf &leaf : leaves) {
            const int n = make(leaf);
            int last = None;
            while (!spine.empty() && m_nodes[size_t(spine.back())].prio < m_nodes[size_t(n)].prio) {
                last = spine.back();
                spine.pop_back();
                update(last);
            }
            m_nodes[size_t(n)].l = last;
            if (!spine.empty())
                m_nodes[size_t(spine.back())].r = n;
            spine.push_back(n);
        }
        while (!spine.empty()) {
            update(spine.back());
            if (spine.size() == 1)
                return spine.back();
            spine.pop_back();
        }
        return None;
    }
    int merge(int a, int b)
    {
        if (a == None)
            return b;
        if (b == None)
            return a;
        if (m_nodes[size_t(a)].prio >= m_nodes[size_t(b)].prio) {
            const int r = merge(m_nodes[size_t(a)].r, b);
            m_nodes[size_t(a)].r = r;
            update(a);
            return a;
        }
        const int l = merge(a, m_nodes[size_t(b)].l);
        m_nodes[size_t(b)].l = l;
        update(b);
        return b;
    }
    // Left part: the first `key` units; right part: the rest.
    template <class Cut>
    std::pair<int, int> split(int n, qint64 key, Cut &cut)
    {
        if (n == None)
            return {None, None};
        const qint64 leftKey = sumOf(m_nodes[size_t(n)].l).key();
        const qint64 leafKey = m_nodes[size_t(n)].leaf.sum().key();
        if (key <= leftKey) {
            if (key == leftKey && key > 0) {
                // Exactly at this leaf's start: everything to the left goes left.
                const int l = m_nodes[size_t(n)].l;
                m_nodes[size_t(n)].l = None;
                update(n);
                return {l, n};
            }
            auto [a, b] = split(m_nodes[size_t(n)].l, key, cut);
            m_nodes[size_t(n)].l = b;
            update(n);
            return {a, n};
        }
        if (key >= leftKey + leafKey) {
            auto [a, b] = split(m_nodes[size_t(n)].r, key - leftKey - leafKey, cut);
            m_nodes[size_t(n)].r = a;
            update(n);
            return {n, b};
        }
        // The cut falls inside this leaf.
        auto [first, second] = cut(m_nodes[size_t(n)].leaf, key - leftKey);
        const int l = m_nodes[size_t(n)].l;
        const int r = m_nodes[size_t(n)].r;
        m_nodes[size_t(n)].leaf = first;
        m_nodes[size_t(n)].l = None;
        m_nodes[size_t(n)].r = None;
        update(n);
        const int tail = make(second);
        return {merge(l, n), merge(tail, r)};
    }
    template <class Change>
    bool modify(int n, qint64 key, Change &change)
    {
        if (n == None)
            return false;
        Node &node = m_nodes[size_t(n)];
        const qint64 leftKey = sumOf(node.l).key();
        const qint64 leafKey = node.leaf.sum().key();
        bool done;
        if (key < leftKey)
            done = modify(node.l, key, change);
        else if (key < leftKey + leafKey) {
            change(m_nodes[size_t(n)].leaf);
            done = true;
        } else
            done = modify(node.r, key - leftKey - leafKey, change);
        if (done)
            update(n);
        return done;
    }
    template <class Visit>
    void walk(int n, Sum before, qint64 key, Visit &visit, bool &go) const
    {
        if (n == None || !go)
            return;
        const Node &node = m_nodes[size_t(n)];
        const Sum left = before + sumOf(node.l);
        const Sum through = left + node.leaf.sum();
        if (key < left.key())
            walk(node.l, before, key, visit, go);
        if (!go)
            return;
        if (key < through.key() && !visit(node.leaf, left)) {
            go = false;
            return;
        }
        walk(node.r, through, key, visit, go);
    }

    std::vector<Node> m_nodes;
    std::vector<int> m_free;
    int m_root = None;
    quint32 m_seed = 0x9E3779B9u;
};
