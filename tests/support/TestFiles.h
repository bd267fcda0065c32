#pragma once

#include <string>

namespace engine::test {

/// The bytes of a file of the tests' own, named from the folder tests/; a file that is not there fails the test.
std::string readTestFile(const std::string& path);

}  // namespace engine::test
