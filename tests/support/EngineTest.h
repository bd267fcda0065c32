#pragma once

#include <gtest/gtest.h>

#include "tests/support/EngineHarness.h"

namespace engine::test {

/// The fixture of every test that needs the engine: each test gets a fresh one, with the harness's operations as its
/// own. For another size or projection, derive and pass them to the constructor.
class EngineTest : public ::testing::Test, public EngineHarness {
protected:
    using EngineHarness::EngineHarness;
};

}  // namespace engine::test
