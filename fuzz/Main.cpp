// One libFuzzer program for all targets. libFuzzer leaves options that begin with two dashes to us:
//   --target=NAME  chooses the target; without it the names are listed
//   --seeds=FROM --corpus=TO  first writes the target's seeds into the folder TO

#include <cstdlib>
#include <iostream>

#include "engine/foundation/Log.h"
#include "engine/foundation/files/FileAccess.h"
#include "fuzz/Target.h"

namespace engine::fuzz {
namespace {

Target chosen;

std::string_view option(std::span<char*> arguments, std::string_view prefix) {
    for (const std::string_view argument : arguments) {
        if (argument.starts_with(prefix)) return argument.substr(prefix.size());
    }
    return {};
}

Target choose(std::string_view name) {
    std::string names;
    for (const auto& family :
         {dataTargets(), resourceTargets(), editorTargets(), skeletonTargets(), consoleTargets()}) {
        for (const Target& target : family) {
            if (target.name == name) return target;
            names.append(target.name) += '\n';
        }
    }
    std::cout << names;
    std::exit(name.empty() ? EXIT_SUCCESS : EXIT_FAILURE);
}

void writeSeeds(const std::filesystem::path& from, const std::filesystem::path& corpus) {
    Seeds seeds;
    std::error_code noFolder;
    for (const auto& file : std::filesystem::directory_iterator(from / chosen.name, noFolder))
        seeds.emplace_back(asText(readFile(file).value()));
    if (chosen.addSeeds) chosen.addSeeds(seeds);
    for (std::size_t i = 0; i < seeds.size(); ++i)
        replaceFile(corpus / ("seed-" + std::to_string(i)), asBytes(seeds[i]));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* count, char*** values) {
    const std::span<char*> arguments(*values, *count);
    setLogSink([](std::string_view) {});
    chosen = choose(option(arguments, "--target="));
    if (const auto corpus = option(arguments, "--corpus="); !corpus.empty())
        writeSeeds(option(arguments, "--seeds="), corpus);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    chosen.read({bytes, size});
    return 0;
}

}  // namespace engine::fuzz
