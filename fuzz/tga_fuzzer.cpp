// Feeds arbitrary bytes to the TGA decoder, once from memory and once as a stream, and checks
// that both agree and keep the promises loadTGA makes about the record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tga_parse.h"

namespace {

using Motewerk::TextureImage;
using Motewerk::detail::TgaStatus;

std::uint8_t sentinelByte;
constexpr std::uint32_t kSentinel = 0xA5A5A5A5u;

TextureImage sentinelRecord() {
    return TextureImage{&sentinelByte, kSentinel, kSentinel, kSentinel, kSentinel};
}

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

// The members each outcome may write, and a decoded image that matches the input.
void checkOutcome(TgaStatus status, const TextureImage& record, const std::uint8_t* data,
                  std::size_t size) {
    require(record.texID == kSentinel, "texID is never written without GL");
    switch (status) {
        case TgaStatus::kUnreadable:
            require(record.width == kSentinel && record.height == kSentinel,
                    "an unreadable header writes no size");
            [[fallthrough]];
        case TgaStatus::kUnsupportedSize:
            require(record.bpp == kSentinel, "bpp is written only for a supported size");
            require(record.imageData == &sentinelByte, "imageData untouched");
            break;
        case TgaStatus::kNoImageData:
            require(record.imageData == nullptr, "imageData null after a failed allocation");
            break;
        case TgaStatus::kDecoded: {
            const std::size_t pixelBytes = std::size_t{record.bpp} / 8;
            const std::size_t imageSize = std::size_t{record.width} * record.height * pixelBytes;
            require(record.bpp == 24 || record.bpp == 32, "decoded depth");
            require(record.width > 0 && record.height > 0, "decoded size");
            require(imageSize <= size - Motewerk::detail::kTgaHeaderLength, "pixels in the input");
            const std::uint8_t* file = data + Motewerk::detail::kTgaHeaderLength;
            for (std::size_t i = 0; i < imageSize; i += pixelBytes) {
                require(record.imageData[i] == file[i + 2] &&
                            record.imageData[i + 1] == file[i + 1] &&
                            record.imageData[i + 2] == file[i],
                        "blue and red swapped");
                require(pixelBytes == 3 || record.imageData[i + 3] == file[i + 3], "alpha kept");
            }
            break;
        }
    }
}

bool sameRecord(const TextureImage& a, const TextureImage& b) {
    if (a.bpp != b.bpp || a.width != b.width || a.height != b.height || a.texID != b.texID)
        return false;
    if ((a.imageData == nullptr) != (b.imageData == nullptr))
        return false;
    if (a.imageData == &sentinelByte || b.imageData == &sentinelByte)
        return a.imageData == b.imageData;
    if (a.imageData == nullptr)
        return true;
    const std::size_t imageSize = std::size_t{a.width} * a.height * (a.bpp / 8);
    return std::memcmp(a.imageData, b.imageData, imageSize) == 0;
}

void releaseDecoded(TgaStatus status, TextureImage* record) {
    if (status == TgaStatus::kDecoded)
        std::free(record->imageData);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TextureImage fromMemory = sentinelRecord();
    const TgaStatus memoryStatus = Motewerk::detail::decodeTga(data, size, &fromMemory);
    checkOutcome(memoryStatus, fromMemory, data, size);

    // fmemopen wants a writable buffer; the extra byte keeps it non-null for empty input.
    std::vector<std::uint8_t> copy(data, data + size);
    copy.push_back(0);
    std::FILE* stream = fmemopen(copy.data(), size, "rb");
    require(stream != nullptr, "fmemopen");
    TextureImage fromStream = sentinelRecord();
    const TgaStatus streamStatus = Motewerk::detail::readTgaFile(stream, &fromStream);
    std::fclose(stream);
    checkOutcome(streamStatus, fromStream, data, size);

    require(memoryStatus == streamStatus, "memory and stream decode alike");
    require(sameRecord(fromMemory, fromStream), "memory and stream fill the record alike");
    releaseDecoded(memoryStatus, &fromMemory);
    releaseDecoded(streamStatus, &fromStream);
    return 0;
}
