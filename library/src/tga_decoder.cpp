// decodeTGA and decodeTGAStream: the public face of the stream decoder, with loadTGA's lines
// handed back rather than printed.
#include <cstdio>

#include "tga_parse.h"

namespace Motewerk {
namespace {

// Null stands for success: kDecoded leaves the switch and reaches the final return, while each
// failure gives a string literal that the caller must not free.
const char* lineFor(detail::TgaStatus status) {
    switch (status) {
        case detail::TgaStatus::kDecoded:
            break;
        case detail::TgaStatus::kUnreadable:
            return "Could not read file.";
        case detail::TgaStatus::kUnsupportedSize:
            return "Unsupported image size.";
        case detail::TgaStatus::kNoImageData:
            return "Unable to allocate image data.";
    }
    return nullptr;
}

// Writes *message on success too, as null, so a line from an earlier call does not linger; a null
// message drops only the text.
bool report(const char* line, const char** message) {
    if (message != nullptr)
        *message = line;
    return line == nullptr;
}

}  // namespace

bool decodeTGAStream(TextureImage* texture, std::FILE* stream, const char** message) {
    return report(lineFor(detail::readTgaFile(stream, texture)), message);
}

bool decodeTGA(TextureImage* texture, const char* const filename, const char** message) {
    std::FILE* file = std::fopen(filename, "rb");
    if (file == nullptr)
        return report("File does not exist.", message);
    // readTgaFile leaves the stream open whatever it returns, so the close precedes any look at
    // the status.
    const detail::TgaStatus status = detail::readTgaFile(file, texture);
    std::fclose(file);
    return report(lineFor(status), message);
}

}  // namespace Motewerk
