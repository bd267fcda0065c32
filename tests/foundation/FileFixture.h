#pragma once

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/UserDefault.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/foundation/files/FileAccess.h"
#include "tests/support/TemporaryFolder.h"

namespace engine::test {

/// Gives a test a bundle and writable folders of its own, without starting the engine.
class FileFixture : public testing::Test {
protected:
    FileFixture() {
        AppFolders::setCurrent(AppFolders::below(root, bundle));
        std::filesystem::create_directory(bundle);
    }

    ~FileFixture() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }

    /// A relative name lies in the bundle. Answers the full path.
    std::string put(const std::string& name, std::string_view content = "x") const {
        const std::filesystem::path path = bundle / name;
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(replaceFile(path, asBytes(content)));
        return path;
    }

    std::string contentOf(const std::string& name) const {
        return std::string(asText(readFile(bundle / name).value_or(Data())));
    }

    /// Runs a shell command in the bundle.
    void run(const std::string& command) const {
        ASSERT_EQ(std::system(("cd '" + bundle.string() + "' && " + command).c_str()), 0) << command;
    }

    FileUtils& files = *FileUtils::getInstance();
    const TemporaryFolder folder;
    const std::filesystem::path root = folder.path();
    const std::filesystem::path bundle = root / "bundle";
};

/// Calls `check` with every proper prefix of `sound`, and with `sound` damaged at each byte in turn. Each input has an
/// allocation of its exact size, so that the sanitizer sees any read beyond it.
template <class Check>
void forEachDamaged(std::string_view sound, Check check) {
    for (std::size_t at = 0; at < sound.size(); ++at) {
        check(Data(asBytes(sound.substr(0, at))));
        for (const int flipped : {0x01, 0x10, 0xFF}) {
            Data damaged(asBytes(sound));
            damaged.getBytes()[at] ^= flipped;
            check(damaged);
        }
    }
}

}  // namespace engine::test
