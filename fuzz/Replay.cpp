// Reads a target's seeds once each, as the fuzzer starts by doing, in the ordinary builds of the tests, so that a
// change that breaks a target or a reader of its seeds shows in every build and not only in the next long fuzzing run:
//   fuzz_seeds --target=NAME --seeds=FROM

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/foundation/files/FileAccess.h"

extern "C" int LLVMFuzzerInitialize(int* count, char*** values);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

int main(int count, char** values) {
    std::string folder = (std::filesystem::temp_directory_path() / "fuzz-seeds-XXXXXX").string();
    if (!mkdtemp(folder.data())) return EXIT_FAILURE;
    const std::filesystem::path corpus = folder;
    std::vector<std::string> arguments(values, values + count);
    arguments.push_back("--corpus=" + corpus.string());
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    int size = static_cast<int>(pointers.size());
    char** data = pointers.data();
    LLVMFuzzerInitialize(&size, &data);

    int read = 0;
    for (const auto& file : std::filesystem::directory_iterator(corpus)) {
        const engine::Data seed = engine::readFile(file).value();
        const engine::ByteSpan bytes = seed;
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++read;
    }
    std::filesystem::remove_all(corpus);
    std::cout << read << " seeds read\n";
    return read > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
