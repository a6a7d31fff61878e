/*
 * Builds the inputs of the import's tests: the text of the two particle formats, one-colour
 * images, and the encoding that lets a text file carry an image. A test can chain them, passing
 * image bytes through gzipBase64 and placing the result in an element for pexFile or plistFile.
 * The functions share no state; solidTiff alone goes through the file system.
 */
#include "import_samples.h"

#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <cstring>
#include <stdexcept>

namespace glintkit_test {

std::string pexFile(const std::vector<std::string>& elements) {
    std::string text = "<?xml version=\"1.0\"?>\n<particleEmitterConfig>\n";
    for (const std::string& element : elements)
        text += "  " + element + "\n";
    return text + "</particleEmitterConfig>\n";
}

std::string plistFile(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The empty line is the fourth header line, so entry i, counted from 0, lands on line i + 5; a
    // test that expects a line number in a warning relies on this.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\n";
    for (const auto& entry : entries)
        text += "  <key>" + entry.first + "</key>" + entry.second + "\n";
    return text + "</dict>\n</plist>\n";
}

std::string solidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint8_t a) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer the call only computes the size; the second call, given the same pixels
    // and settings, fills the string. A row stride of 0 means rows packed without gaps.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot size the PNG");
    std::string png(size, '\0');
    if (!png_image_write_to_memory(&image, &png[0], &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write the PNG");
    png.resize(size);
    return png;
}

std::string solidTiff(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/glintkit-tiff-XXXXXX";
    // mkstemp replaces the six X's in place, so path must be a writable string, and creates the
    // file.
    const int fd = ::mkstemp(&path[0]);
    if (fd < 0)
        throw std::runtime_error("cannot make a file for the TIFF");
    ::close(fd);
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        throw std::runtime_error("cannot write the TIFF");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    // RGB accounts for three of the four samples; this declares the fourth as alpha not multiplied
    // into the colour.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height));
    std::vector<std::uint8_t> row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), {r, g, b, a});
    for (int y = 0; y < height; ++y)
        TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0);
    // Closing writes out what is still buffered, so it must come before the file is read back.
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::remove(path.c_str());
    return bytes.str();
}

std::string gzipBase64(const std::string& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits of 15 selects a gzip wrapper instead of a zlib one.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string compressed(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&compressed[0]);
    stream.avail_out = static_cast<uInt>(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);

    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < compressed.size(); i += 3) {
        // The unsigned cast stops a byte such as 0x8B from sign-extending over the bits above it.
        // The gzip header's 1F 8B 08 forms 0x1F8B08, whose 6-bit parts 7, 56, 44 and 8 give H4sI.
        std::uint32_t group = static_cast<std::uint8_t>(compressed[i]) << 16;
        if (i + 1 < compressed.size())
            group |= static_cast<std::uint8_t>(compressed[i + 1]) << 8;
        if (i + 2 < compressed.size())
            group |= static_cast<std::uint8_t>(compressed[i + 2]);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        // A last group of one byte ends in two equals signs, a group of two bytes in one.
        text += i + 1 < compressed.size() ? kAlphabet[(group >> 6) & 63] : '=';
        text += i + 2 < compressed.size() ? kAlphabet[group & 63] : '=';
    }
    return text;
}

}  // namespace glintkit_test
