#include "engine/foundation/files/NameFolding.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// The folded form groups the names that a file system which matches names case-blind or by their Unicode form may
// take for one, whichever way it matches them: by lower case, by upper case as FAT and exFAT do, or by form. Only
// names alike once folded are asked of the folder, so a pair that it left apart would land onto one file there.
TEST(NameFoldingTest, NamesThatAStorageMayTakeForOneAreAlikeOnceFolded) {
    const struct {
        std::string one;
        std::string other;
        bool alike;
    } cases[] = {
        {"Readme.txt", "README.txt", true},
        {"caf\u00e9.txt", "cafe\u0301.txt", true},
        {"CAF\u00c9.txt", "caf\u00e9.txt", true},
        {"\u0131.txt", "I.txt", true},  // Dotless ı in upper case is I.
        {"\u0131.txt", "i.txt", true},
        {"Stra\u00dfe", "STRASSE", true},
        {"\u03c2", "\u03a3", true},  // Final sigma.
        {"a.txt", "b.txt", false},
        {"cafe.txt", "caf\u00e9.txt", false},
    };
    for (const auto& [one, other, alike] : cases)
        EXPECT_EQ(foldedName(one) == foldedName(other), alike) << one << " " << other;
}

}  // namespace
}  // namespace engine
