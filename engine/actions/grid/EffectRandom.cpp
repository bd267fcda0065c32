/*
 * Supplies the grid effects with random offsets and tile orders. Both draw on one generator seeded
 * once per run, except that an order with a given seed gets its own generator and so leaves the
 * shared sequence untouched.
 */
#include "engine/actions/grid/EffectRandom.h"

#include <numeric>
#include <random>

namespace engine {
namespace {

std::mt19937& sharedGenerator() {
    static std::mt19937 generator{std::random_device()()};
    return generator;
}

}  // namespace

float randomOffset(int range) {
    // Both ends are inclusive, so a range of 3 gives -3 to 2.
    return range < 1 ? 0 : static_cast<float>(std::uniform_int_distribution(-range, range - 1)(sharedGenerator()));
}

std::vector<int> shuffledOrder(int count, unsigned seed) {
    std::mt19937 generator(seed == kNoSeed ? sharedGenerator()() : seed);
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Not `std::shuffle`, whose result for a seed differs between libraries.
    for (int i = count - 1; i > 0; --i)
        std::swap(order[i], order[generator() % (i + 1)]);
    return order;
}

}  // namespace engine
