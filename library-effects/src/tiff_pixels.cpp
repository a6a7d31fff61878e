/*
 * Decodes a TIFF held in memory by giving libtiff a set of file callbacks over the string. A
 * MemoryFile carries the read place and the first error message; its address is passed both as the
 * file handle and as the error handler's user data. The size is read and checked before the raster
 * is allocated, and the TIFF is closed before the colours are converted. The outputs are set last,
 * so a failure changes only *why.
 */
#include "tiff_pixels.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Motewerk {
namespace detail {
namespace {

// The bytes libtiff reads, as a file it cannot write.
struct MemoryFile {
    // A reference, not a copy: the caller's string must outlive the MemoryFile and the TIFF handle
    // opened on it.
    const std::string& bytes;
    toff_t place = 0;
    std::string firstError;  // libtiff's first error message
};

// Gives at most what is left: with 10 bytes left, a request for 16 returns 10 and the next one 0,
// which libtiff sees as a short read.
tmsize_t readBytes(thandle_t handle, void* buffer, tmsize_t size) {
    MemoryFile& file = *static_cast<MemoryFile*>(handle);
    if (size <= 0 || file.place >= file.bytes.size())
        return 0;
    const std::size_t left = file.bytes.size() - static_cast<std::size_t>(file.place);
    const std::size_t count = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buffer, file.bytes.data() + file.place, count);
    file.place += count;
    return static_cast<tmsize_t>(count);
}

// A failure for each write, as the string is const.
tmsize_t writeBytes(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
    MemoryFile& file = *static_cast<MemoryFile*>(handle);
    const toff_t size = file.bytes.size();
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = file.place;
    else if (whence == SEEK_END)
        base = size;
    // A place beyond the end reads nothing; one that wraps around is refused.
    if (offset > ~toff_t{0} - base)
        return static_cast<toff_t>(-1);
    file.place = base + offset;
    return file.place;
}

// Nothing to release, since the bytes belong to decodeTiff's caller.
int closeFile(thandle_t) {
    return 0;
}

toff_t sizeOf(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->bytes.size();
}

// The answer 0 says that no mapping is available, so libtiff has to use readBytes.
int mapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

// Keeps libtiff's first error for the message; errors and warnings never reach standard error.
int keepError(TIFF*, void* user, const char*, const char* format, va_list arguments) {
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    // Later errors are often consequences of the first, so they are dropped. A message longer than
    // 255 characters is cut to fit.
    if (file.firstError.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, arguments);
        file.firstError = text;
    }
    // A result other than 0 tells libtiff the message is dealt with, so its global handler, which
    // may print, is not called.
    return 1;
}

int dropWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

std::string cannotRead(const MemoryFile& file) {
    return "the TIFF image cannot be read" +
           (file.firstError.empty() ? std::string() : ": " + file.firstError);
}

}  // namespace

bool isTiff(const std::string& bytes) {
    // The length 4 is given because the signatures hold a zero byte, at which a plain literal
    // would end. Fewer than 4 bytes compare as unequal.
    return bytes.compare(0, 4, std::string("II*\0", 4)) == 0 ||
           bytes.compare(0, 4, std::string("MM\0*", 4)) == 0 ||
           bytes.compare(0, 4, std::string("II+\0", 4)) == 0 ||
           bytes.compare(0, 4, std::string("MM\0+", 4)) == 0;
}

bool decodeTiff(const std::string& bytes, std::int64_t maxPixels, std::int32_t* width,
                std::int32_t* height, std::vector<std::uint8_t>* rgba, std::string* why) {
    MemoryFile file{bytes, 0, std::string()};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        *why = "not enough memory to read the TIFF image";
        return false;
    }
    // The limits and handlers go in before the open, because opening already parses the file and
    // can fail or report errors.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxTiffAllocation));
    TIFFOpenOptionsSetErrorHandlerExtR(options, keepError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, dropWarning, &file);
    // "m": read through the calls above, never a mapping.
    TIFF* tiff = TIFFClientOpenExt("embedded image", "rm", &file, readBytes, writeBytes, seekTo,
                                   closeFile, sizeOf, mapNothing, unmapNothing, options);
    // The options are needed only for the open, so they are freed here once for both outcomes.
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) {
        *why = cannotRead(file);
        return false;
    }
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    // A missing tag, or a side of 0, is treated as unreadable; past this point there is at least
    // one pixel.
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &columns) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &rows) != 1 || columns == 0 || rows == 0) {
        *why = cannotRead(file);
        TIFFClose(tiff);
        return false;
    }
    const std::int64_t pixels = std::int64_t{columns} * rows;
    if (pixels > maxPixels) {
        *why = "the TIFF image is " + std::to_string(columns) + " x " + std::to_string(rows) +
               " pixels, more than " + std::to_string(maxPixels);
        TIFFClose(tiff);
        return false;
    }
    // One packed 32-bit value a pixel, taken apart below with the TIFFGet macros, so the byte
    // order of the machine does not matter.
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(pixels));
    if (TIFFReadRGBAImageOriented(tiff, columns, rows, raster.data(), ORIENTATION_TOPLEFT, 0) !=
        1) {
        *why = cannotRead(file);
        TIFFClose(tiff);
        return false;
    }
    TIFFClose(tiff);
    // libtiff hands the colours multiplied by the alpha (it multiplies unassociated alpha
    // itself); a sprite holds them whole.
    std::vector<std::uint8_t> out(raster.size() * 4);
    for (std::size_t i = 0; i < raster.size(); ++i) {
        const std::uint32_t alpha = TIFFGetA(raster[i]);
        const std::uint32_t channels[3] = {TIFFGetR(raster[i]), TIFFGetG(raster[i]),
                                           TIFFGetB(raster[i])};
        for (int k = 0; k < 3; ++k) {
            // Divides the alpha out again, rounding to nearest: a channel of 64 at alpha 128 gives
            // (64 * 255 + 64) / 128 = 128. Alpha 0 would divide by zero and alpha 255 changes
            // nothing, so both keep the channel. The cap holds a channel larger than its alpha at
            // 255 instead of letting it wrap in the cast.
            const std::uint32_t whole =
                alpha == 0 || alpha == 255
                    ? channels[k]
                    : std::min<std::uint32_t>(255, (channels[k] * 255 + alpha / 2) / alpha);
            out[4 * i + k] = static_cast<std::uint8_t>(whole);
        }
        out[4 * i + 3] = static_cast<std::uint8_t>(alpha);
    }
    *width = static_cast<std::int32_t>(columns);
    *height = static_cast<std::int32_t>(rows);
    *rgba = std::move(out);
    return true;
}

}  // namespace detail
}  // namespace Motewerk
