#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/foundation/Ref.h"
#include "engine/renderer/images/Bitmap.h"

namespace engine {

/// An image file decoded into data that a texture can take. It needs no GL context, so any thread may decode one.
/// An initialiser that fails leaves the image as it was.
class Image : public Ref {
public:
    enum class Format { JPG, PNG, TIFF, WEBP, PVR, ETC, S3TC, ATITC, TGA, RAW_DATA, UNRECOGNIZED };

    /// Tells the format by the leading bytes. TGA has no signature and comes out as `UNRECOGNIZED`.
    static Format detectFormat(std::span<const std::uint8_t> bytes);

    /// PVR version 2 files do not say whether their alpha is premultiplied; this says it for all of them.
    static void setPVRImagesHavePremultipliedAlpha(bool premultiplied);

    bool initWithImageFile(const std::string& path);
    /// For a file whose colours were multiplied by their alpha when it was written, as packers may do: they reach the
    /// image as they are, even from a TIFF file that calls its alpha straight.
    bool initWithPremultipliedImageFile(const std::string& path);
    /// Skips the search for the file, which belongs to the main thread.
    bool initWithImageFileThreadSafe(const std::string& fullPath);
    /// Takes the bytes of an image file, plain or packed as CCZ or gzip.
    bool initWithImageData(const std::uint8_t* data, std::ptrdiff_t dataLen);
    /// Copies `width * height` RGBA8888 pixels; `dataLen` and `bitsPerComponent` are not consulted.
    bool initWithRawData(const std::uint8_t* data, std::ptrdiff_t dataLen, int width, int height, int bitsPerComponent,
                         bool premultiplied = false);

    /// Writes a PNG when the name has ".png" anywhere in it, else a JPEG. `toRGB` drops a PNG's alpha channel.
    bool saveToFile(const std::string& fileName, bool toRGB = true) const;

    /// Rows run from the top, except that those of a TGA file run from the bottom.
    std::uint8_t* getData() const { return _bitmap.data.get(); }
    std::ptrdiff_t getDataLen() const { return static_cast<std::ptrdiff_t>(_bitmap.size); }
    int getWidth() const { return _bitmap.width; }
    int getHeight() const { return _bitmap.height; }
    Format getFileType() const { return _fileType; }
    PixelFormat getRenderFormat() const { return _bitmap.format; }
    int getNumberOfMipmaps() const { return static_cast<int>(_bitmap.levels.size()); }
    const MipmapInfo* getMipmaps() const { return _bitmap.levels.data(); }
    bool hasPremultipliedAlpha() const { return _bitmap.premultiplied; }
    const std::string& getFilePath() const { return _filePath; }

    int getBitPerPixel() const;
    bool hasAlpha() const;
    bool isCompressed() const;

private:
    /// Nothing when the image is read, else what was refused, in the words of the file's format.
    bool readFile(const std::string& fullPath, StoredAlpha stored);
    std::string decodeFile(std::span<const std::uint8_t> bytes, StoredAlpha stored);
    std::string decodeUnpacked(std::span<const std::uint8_t> bytes, StoredAlpha stored);

    Bitmap _bitmap;
    Format _fileType = Format::UNRECOGNIZED;
    std::string _filePath;
};

}  // namespace engine
