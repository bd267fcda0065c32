#pragma once

namespace engine {

/// Fills in the functions of libraries that a service opens on first use rather than links, one library at a time.
/// The libraries stay loaded to the end of the process. Each failure logs one line that begins with what is lost.
class LibraryLoader {
public:
    /// `lost` says what stops working without the libraries, such as "The network is off".
    explicit LibraryLoader(const char* lost) : _lost(lost) {}

    /// Makes `file` the library in which `find` looks.
    bool open(const char* file);

    template <class Function>
    bool find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

private:
    void* symbol(const char* name);

    const char* _lost;
    const char* _file = nullptr;
    void* _handle = nullptr;
};

}  // namespace engine
