/*
 * Reads the file as binary, so its bytes stay unchanged; when it cannot be opened, the test fails
 * but runs on with an empty string.
 */
#include "tests/support/TestFiles.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace engine::test {

std::string readTestFile(const std::string& path) {
    std::ifstream file(LANTERN_TESTS_FOLDER "/" + path, std::ios::binary);
    EXPECT_TRUE(file) << "There is no tests/" << path;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace engine::test
