#pragma once

#include <string>

namespace engine::network {

/// The certificate authorities that `SSL_CERT_FILE` and `SSL_CERT_DIR` name, as far as they can be used: the file must
/// be a regular file and the folder a folder. Anything else, such as a pipe that would make every reader wait for a
/// writer, is skipped, with a line in the log the first time that a setting names it. Empty for a setting that is
/// unset or skipped.
struct NamedAuthorities {
    std::string file;
    std::string folder;

    /// Reads the settings anew, from any thread.
    static NamedAuthorities fromEnvironment();
};

}  // namespace engine::network
