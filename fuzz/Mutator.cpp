// Changes to single bytes seldom put an extreme number into a text that is still well formed, so a share of the
// mutations does just that.

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::array kExtremes{"0",          "-1",         "2",           "255",  "65536", "1000000", "2147483647",
                               "4294967295", "2147483648", "-2147483648", "1e38", "-1e39", "1e300",   "1e-40"};

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* bytes, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
    std::minstd_rand random(seed);
    const bool isText = std::count(bytes, bytes + size, 0) == 0;
    if (size == 0 || !isText || random() % 2) return LLVMFuzzerMutate(bytes, size, maxSize);

    std::string text(bytes, bytes + size);
    const std::size_t start = text.find_first_of(kDigits, random() % size);
    if (start == std::string::npos) return LLVMFuzzerMutate(bytes, size, maxSize);
    text.replace(start, text.find_first_not_of(kDigits, start) - start, kExtremes[random() % kExtremes.size()]);
    text.resize(std::min(text.size(), maxSize));
    std::ranges::copy(text, bytes);
    return text.size();
}
