#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A TGA file as read. Tile maps use it directly, for the sake of pixels that they can edit.
struct ImageTGA {
    enum class Status { OK = 0, SHORT_DATA = 2, COLOR_MAPPED = 3, BAD_HEADER = 4, UNSUPPORTED = 5 };

    static constexpr std::uint8_t kTrueColor = 2;
    static constexpr std::uint8_t kGrey = 3;
    static constexpr std::uint8_t kRunLengthTrueColor = 10;

    Status status = Status::OK;
    std::uint8_t type = 0;
    std::uint8_t pixelDepth = 0;  ///< Bits per pixel.
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> imageData;  ///< Bottom row first, red first; empty unless the status is `OK`.
};

/// Null only for null bytes; every other failure is told by the status.
std::unique_ptr<ImageTGA> tgaLoadBuffer(std::span<const std::uint8_t> bytes);

/// Null when the file is missing or empty.
std::unique_ptr<ImageTGA> tgaLoad(const std::string& fileName);

}  // namespace engine
