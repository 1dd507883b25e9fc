/*
 * List helpers: the transform builds a new list, while the rotations and the shuffle change the
 * caller's list in place.
 */
#include "OBArray+HXAdditions.h"

#include <random>
#include <utility>

HXArray arrayPiecewiseTransformedBy(const HXArray& array,
                                    const std::function<Ref<OBObject>(const Ref<OBObject>&, uint64_t, bool* stop)>& block) {
    HXArray out;
    if (!block) return out;
    bool stop = false;
    // Stop is looked at only before the next element, so the answer given along with it is still
    // kept.
    for (uint64_t i = 0; i < array.size() && !stop; ++i)
        if (Ref<OBObject> mapped = block(array[i], i, &stop)) out.push_back(std::move(mapped));
    return out;
}

void moveFirstObjectToLast(HXArray& array) {
    if (array.empty()) return;
    // Taken out first, because erasing the front slot would otherwise drop the reference.
    Ref<OBObject> first = std::move(array.front());
    array.erase(array.begin());
    array.push_back(std::move(first));
}

void moveLastObjectToFirst(HXArray& array) {
    if (array.empty()) return;
    Ref<OBObject> last = std::move(array.back());
    array.pop_back();
    array.insert(array.begin(), std::move(last));
}

void shuffle(HXArray& array, const std::function<uint32_t()>& random) {
    // One generator per thread, seeded once, so callers on different threads share no state.
    static thread_local std::mt19937 engine{std::random_device{}()};
    for (uint64_t i = 0; i < array.size(); ++i) {
        const uint32_t r = random ? random() : uint32_t(engine());
        // The partner lies in 0 to i, so no slot ahead of the walk is touched and i = 0 swaps with
        // itself.
        std::swap(array[i], array[r % (i + 1)]);
    }
}
