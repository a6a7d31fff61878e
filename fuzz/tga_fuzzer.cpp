// Feeds arbitrary bytes to the TGA decoder that loadTGA reads its file with, once through a
// stream over memory (which can seek, as a file can) and once through a pipe (which cannot),
// and checks that both agree and keep the promises loadTGA makes about the record.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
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

TgaStatus decodeFromMemory(const std::uint8_t* data, std::size_t size, TextureImage* record) {
    // fmemopen wants a writable buffer; the extra byte keeps it non-null for empty input.
    std::vector<std::uint8_t> copy(data, data + size);
    copy.push_back(0);
    std::FILE* stream = fmemopen(copy.data(), size, "rb");
    require(stream != nullptr, "fmemopen");
    const TgaStatus status = Motewerk::detail::readTgaFile(stream, record);
    std::fclose(stream);
    return status;
}

// The bytes go in from a thread of their own, as from a writing process; the decoder reads the
// other end until it has what it wants or the writer closes.
TgaStatus decodeFromPipe(const std::uint8_t* data, std::size_t size, TextureImage* record) {
    int ends[2];
    require(pipe2(ends, O_CLOEXEC) == 0, "pipe");
    std::thread writer([fd = ends[1], data, size] {
        std::size_t written = 0;
        while (written < size) {
            const ssize_t n = write(fd, data + written, size - written);
            if (n <= 0)
                break;  // the decoder stopped reading early
            written += static_cast<std::size_t>(n);
        }
        close(fd);
    });
    std::FILE* stream = fdopen(ends[0], "rb");
    require(stream != nullptr, "fdopen");
    const TgaStatus status = Motewerk::detail::readTgaFile(stream, record);
    std::fclose(stream);
    writer.join();
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A decoder that stops reading early closes the pipe under the writer.
    std::signal(SIGPIPE, SIG_IGN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TextureImage fromMemory = sentinelRecord();
    const TgaStatus memoryStatus = decodeFromMemory(data, size, &fromMemory);
    checkOutcome(memoryStatus, fromMemory, data, size);

    TextureImage fromPipe = sentinelRecord();
    const TgaStatus pipeStatus = decodeFromPipe(data, size, &fromPipe);
    checkOutcome(pipeStatus, fromPipe, data, size);

    require(memoryStatus == pipeStatus, "seekable and non-seekable streams decode alike");
    require(sameRecord(fromMemory, fromPipe), "both streams fill the record alike");
    releaseDecoded(memoryStatus, &fromMemory);
    releaseDecoded(pipeStatus, &fromPipe);
    return 0;
}
