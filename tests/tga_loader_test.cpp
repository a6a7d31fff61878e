// loadTGA on a real GL context: messages, the record members each outcome writes, and the
// texture the GL ends up holding. Every TGA file is written here from bytes.
#include <GL/gl.h>
#include <fcntl.h>
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gl_test_fixture.h"
#include "largest_malloc.h"
#include "scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Motewerk::TextureImage;

// The eighteen header bytes of an uncompressed true-colour image.
Bytes tgaHeader(unsigned width, unsigned height, std::uint8_t bitsPerPixel,
                std::uint8_t descriptor = 0) {
    Bytes header(18, 0);
    header[2] = 2;
    // Sizes are stored low byte first: a width of 4096 (0x1000) puts 0x00 in byte 12 and 0x10 in
    // byte 13. Only sixteen bits fit, so width and height must not exceed 65535.
    header[12] = static_cast<std::uint8_t>(width & 0xFF);
    header[13] = static_cast<std::uint8_t>(width >> 8);
    header[14] = static_cast<std::uint8_t>(height & 0xFF);
    header[15] = static_cast<std::uint8_t>(height >> 8);
    header[16] = bitsPerPixel;
    header[17] = descriptor;
    return header;
}

// Takes the vector by value, so the caller's bytes stay unchanged and calls can be nested to alter
// several bytes. The index is not checked and must lie inside the vector.
Bytes withByte(Bytes bytes, std::size_t index, std::uint8_t value) {
    bytes[index] = value;
    return bytes;
}

// The count must not exceed the size, since the end iterator is computed without a check.
Bytes firstBytes(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

Bytes concat(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Pixel bytes that differ from those 256, 64 Ki or 1 Mi bytes away, so a piece of a long image
// read into the wrong place shows.
Bytes scrambledPixels(std::size_t count) {
    Bytes pixels(count);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : pixels) {
        // The fixed seed gives the same bytes on every run. The low bits of such a generator
        // repeat quickly (the lowest eight every 256 steps), so each byte is taken from bits 23 to
        // 30.
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 23);
    }
    return pixels;
}

// Pixel bytes numbered 1, 2, 3, ... so every byte of an upload is recognisable.
Bytes numberedPixels(std::size_t count) {
    Bytes pixels(count);
    // The value wraps at 256, so index 255 gives 0. The images built from these bytes hold at most
    // 75 of them, which keeps every byte of an image distinct.
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<std::uint8_t>(i + 1);
    return pixels;
}

// The same bytes with blue and red swapped in every pixel.
Bytes swappedPixels(Bytes pixels, std::size_t bytesPerPixel) {
    // With three bytes per pixel, 1 2 3 4 5 6 becomes 3 2 1 6 5 4; with four, the byte at i + 3
    // (alpha) stays where it is. The bound i + 2 keeps the swap inside the vector if the last
    // pixel is incomplete.
    for (std::size_t i = 0; i + 2 < pixels.size(); i += bytesPerPixel) {
        std::swap(pixels[i], pixels[i + 2]);
    }
    return pixels;
}

// Only the address of this byte matters: a record still pointing at it shows that the load left
// imageData alone. The numbers below differ from each other and from the sizes and depths in the
// test files, so a stray write shows up.
std::uint8_t sentinelByte;
std::uint8_t* const kSentinelData = &sentinelByte;
constexpr std::uint32_t kSentinelBpp = 77;
constexpr std::uint32_t kSentinelWidth = 88;
constexpr std::uint32_t kSentinelHeight = 99;
constexpr std::uint32_t kSentinelTexID = 4242;

TextureImage sentinelRecord() {
    // Filled by position, so this relies on the order of the members in TextureImage.
    return TextureImage{kSentinelData, kSentinelBpp, kSentinelWidth, kSentinelHeight,
                        kSentinelTexID};
}

// The iterator holds a descriptor of its own while it walks the folder, so the count includes it.
// That cancels out when two counts are subtracted, which is the only way the result is used.
int openDescriptors() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        static_cast<void>(entry);
        ++count;
    }
    return count;
}

// descriptorsLeftOpen is a difference between two counts for the whole process. Zero means the
// load closed what it opened, unless another thread, such as a FIFO writer, opened or closed
// something meanwhile.
struct LoadOutcome {
    bool result;
    std::string printed;
    int descriptorsLeftOpen;
    std::size_t largestMalloc;  // the largest block asked of the C allocator during the load
};

LoadOutcome load(TextureImage* record, const std::string& path) {
    testing::internal::CaptureStdout();
    // Counted after the capture starts and again before it ends, so the descriptors that the
    // capture itself holds are in both counts.
    const int descriptors = openDescriptors();
    // The watch encloses the call alone; allocations made by the counting and capturing around it
    // would otherwise blur the largest request.
    glintkit_support::startWatchingMalloc();
    const bool result = Motewerk::loadTGA(record, path.c_str());
    const std::size_t largest = glintkit_support::stopWatchingMalloc();
    const int leftOpen = openDescriptors() - descriptors;
    std::fflush(stdout);
    return {result, testing::internal::GetCapturedStdout(), leftOpen, largest};
}

// No failure reserves more than a read piece for pixels a file does not hold.
constexpr std::size_t kSmallRequest = 64 * 1024;

// A folder of its own for the files of one test (see scratch_folder.h), written as bytes.
class ScratchDirectory {
  public:
    // An empty path means the folder could not be made. Tests assert on this before they write, as
    // file names would otherwise not lie in a scratch folder.
    bool made() const { return !folder_.path().empty(); }
    std::string path(const std::string& name) const { return folder_.file(name); }

    std::string writeFile(const std::string& name, const Bytes& bytes) const {
        const std::string file = path(name);
        // Opening truncates, so a short case written under a name used before keeps no tail of a
        // longer one. The stream closes when the function returns, so the loader then sees all the
        // bytes.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return file;
    }

  private:
    glintkit_test::ScratchFolder folder_;
};

// A FIFO that a thread of its own fills with bytes, as a writing process would: the write end
// opens once the loader opens the read end, takes what the reader accepts and closes.
class FifoWriter {
  public:
    // With stops, the writer pauses before each of those offsets and, when reader is given,
    // sends it SIGUSR1 while it waits for the rest.
    FifoWriter(const std::string& path, Bytes bytes, std::vector<std::size_t> stops = {},
               const pthread_t* reader = nullptr)
        : path_(path) {
        // A reader that stops early makes the remaining writes fail instead of raising SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        // Made here and not in the thread, so the path exists once the constructor returns and the
        // loader can open it. mkfifo fails on a name already in use, so the tests remove each FIFO
        // before making the next of that name.
        made_ = mkfifo(path.c_str(), 0600) == 0;
        if (!made_)
            return;
        const bool interrupt = reader != nullptr;
        // The handle is copied out of the pointer, and the lambda captures values only, so the
        // thread touches neither the caller's variable nor the members of this object.
        const pthread_t readerThread = interrupt ? *reader : pthread_t{};
        thread_ = std::thread(
            [path, bytes = std::move(bytes), stops = std::move(stops), interrupt, readerThread] {
                // Blocks until a reader opens the path, so the constructor returns without waiting
                // and the load can follow on the calling thread.
                const int fd = open(path.c_str(), O_WRONLY);
                if (fd < 0)
                    return;
                std::size_t written = 0;
                // One write may take fewer bytes than asked, so this repeats until the offset end
                // is reached. written carries over between calls, so an end already passed writes
                // nothing. It gives false when a write fails, as when the reader has closed the
                // FIFO.
                auto writeUpTo = [&](std::size_t end) {
                    while (written < end) {
                        const ssize_t n = write(fd, bytes.data() + written, end - written);
                        if (n <= 0)
                            return false;
                        written += static_cast<std::size_t>(n);
                    }
                    return true;
                };
                bool open = true;
                // Offsets must ascend and stay within bytes. With stops 10 and 8210, the thread
                // sends bytes 0 to 9, pauses, sends up to 8209, pauses and then sends the rest.
                // After a failed write, open stays false: nothing more is written, but the pauses
                // and signals still run.
                for (const std::size_t stop : stops) {
                    open = open && writeUpTo(stop);
                    // Long enough for the reader to block on the missing bytes.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    if (interrupt)
                        pthread_kill(readerThread, SIGUSR1);
                    // Leaves the signal time to reach the blocked read before more bytes arrive;
                    // data arriving first could let the read finish normally.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                if (open)
                    writeUpTo(bytes.size());
                // Closing gives the reader its end of file, which is how a load learns that no
                // more pixels will come when the header claimed too many.
                close(fd);
            });
    }
    // The join waits for a thread that may still be blocked in open, so something must open the
    // path for reading before this object goes away. Once the destructor is done the write end is
    // closed, and descriptor counts are steady again.
    ~FifoWriter() {
        if (thread_.joinable())
            thread_.join();
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    bool made() const { return made_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    bool made_ = false;
    std::thread thread_;
};

GLint boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

GLint levelParameter(GLenum parameter) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    return value;
}

// The bound texture's level 0, rows tightly packed.
Bytes readTexture(GLenum format, std::size_t size) {
    // The filler makes bytes that the GL did not write stand out in a comparison. size must cover
    // the whole image in the given format, because the GL is not told how long the buffer is.
    Bytes pixels(size, 0xEE);
    // With the usual alignment of 4, rows of 15 bytes would be written 16 apart: a 5 x 5 image
    // would need 4 * 16 + 15 = 79 bytes and overrun a buffer of 75.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Joins the GL set-up of GlTest to a scratch folder per test. Tests of good files go through
// loadGood or loadGoodFrom and must pass the record to release; tests of failures call load
// directly and use expectRecord or checks of their own.
class TgaLoaderTest : public glintkit_test::GlTest {
  protected:
    void SetUp() override {
        // An override replaces the base version, so GlTest's own set-up has to be called by hand.
        GlTest::SetUp();
        ASSERT_TRUE(scratch_.made());
    }

    std::string path(const std::string& name) const { return scratch_.path(name); }

    std::string writeFile(const std::string& name, const Bytes& bytes) const {
        return scratch_.writeFile(name, bytes);
    }

    // Loads a successful file and checks the parts every success shares.
    TextureImage loadGood(const Bytes& file) {
        int descriptorsLeftOpen = -1;
        TextureImage record = loadGoodFrom(writeFile("good.tga", file), &descriptorsLeftOpen);
        EXPECT_EQ(descriptorsLeftOpen, 0);
        return record;
    }

    // The same from any path. The descriptors are left to the caller to judge, since the
    // writer of a FIFO may still hold its end open when the load returns.
    TextureImage loadGoodFrom(const std::string& file, int* descriptorsLeftOpen) {
        // Starting from the sentinel lets the checks below tell members that a success replaced
        // from members it forgot.
        TextureImage record = sentinelRecord();
        const LoadOutcome outcome = load(&record, file);
        *descriptorsLeftOpen = outcome.descriptorsLeftOpen;
        // The ASSERT macros can only be used in functions returning void, so these checks record a
        // failure and go on; the caller still gets the record.
        EXPECT_TRUE(outcome.result);
        EXPECT_EQ(outcome.printed, "loadTGA succeeded.\n");
        EXPECT_NE(record.imageData, nullptr);
        EXPECT_NE(record.imageData, kSentinelData);
        EXPECT_NE(record.texID, 0u);
        EXPECT_NE(record.texID, kSentinelTexID);
        // readTexture and levelParameter ask about the bound texture, so the tests that call them
        // afterwards depend on the load leaving its texture bound.
        EXPECT_EQ(boundTexture(), static_cast<GLint>(record.texID));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return record;
    }

    // A successful load leaves the caller both a texture and a pixel buffer from the C allocator,
    // hence free and not delete. Deleting the texture also sets the binding back to 0 if it was
    // bound.
    static void release(TextureImage* record) {
        glDeleteTextures(1, &record->texID);
        std::free(record->imageData);
    }

  private:
    ScratchDirectory scratch_;
};

// What a failed load writes into the record: the members not listed keep the sentinel.
enum class Written { kNothing, kSize, kSizeDepthAndNullData };

// width, height and bpp count only as far as written says: kNothing ignores all three, and kSize
// ignores bpp.
struct FailureCase {
    const char* name;
    Bytes file;
    const char* message;
    Written written;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bpp = 0;
};

std::vector<FailureCase> failureCases() {
    // A valid file of 18 + 2 * 2 * 3 = 30 bytes. Most cases below cut it or change one byte, so
    // that a refusal can be put down to that change.
    const Bytes good = concat(tgaHeader(2, 2, 24), numberedPixels(12));
    const char* unreadable = "Could not read file.\n";
    const char* unsupported = "Unsupported image size.\n";
    const char* noData = "Unable to allocate image data.\n";
    // The rows follow the header: first the prefix and truncated headers, then bad sizes and
    // depths, then missing pixels. The largest claim, 65535 x 65535 at 4 bytes, is 17179344900
    // bytes, which does not fit in 32 bits.
    std::vector<FailureCase> cases = {
        {"empty file", {}, unreadable, Written::kNothing},
        {"eleven bytes of the prefix", firstBytes(good, 11), unreadable, Written::kNothing},
        {"exactly the twelve prefix bytes", firstBytes(good, 12), unreadable, Written::kNothing},
        {"header cut after width", firstBytes(good, 14), unreadable, Written::kNothing},
        {"header cut before the descriptor", firstBytes(good, 17), unreadable, Written::kNothing},
        {"identification field length 1", withByte(good, 0, 1), unreadable, Written::kNothing},
        {"colour map present", withByte(good, 1, 1), unreadable, Written::kNothing},
        {"colour-mapped image (type 1)", withByte(withByte(good, 1, 1), 2, 1), unreadable,
         Written::kNothing},
        {"run-length colour-mapped image (type 9)", withByte(good, 2, 9), unreadable,
         Written::kNothing},
        {"run-length true-colour image (type 10)", withByte(good, 2, 10), unreadable,
         Written::kNothing},
        {"grey image (type 3)", withByte(good, 2, 3), unreadable, Written::kNothing},
        {"run-length grey image (type 11)", withByte(good, 2, 11), unreadable, Written::kNothing},
        {"colour-map length field set", withByte(good, 5, 1), unreadable, Written::kNothing},
        {"colour-map entry size set", withByte(good, 7, 24), unreadable, Written::kNothing},
        {"x origin 1", withByte(good, 8, 1), unreadable, Written::kNothing},
        {"y origin 256", withByte(good, 11, 1), unreadable, Written::kNothing},
        {"width 0", concat(tgaHeader(0, 3, 24), numberedPixels(12)), unsupported, Written::kSize, 0,
         3},
        {"height 0", tgaHeader(3, 0, 32), unsupported, Written::kSize, 3, 0},
        {"both 0", tgaHeader(0, 0, 24), unsupported, Written::kSize, 0, 0},
        {"8 bits per pixel", concat(tgaHeader(2, 2, 8), numberedPixels(4)), unsupported,
         Written::kSize, 2, 2},
        {"15 bits per pixel", concat(tgaHeader(2, 2, 15), numberedPixels(8)), unsupported,
         Written::kSize, 2, 2},
        {"16 bits per pixel", concat(tgaHeader(2, 2, 16), numberedPixels(8)), unsupported,
         Written::kSize, 2, 2},
        {"0 bits per pixel", tgaHeader(5, 6, 0), unsupported, Written::kSize, 5, 6},
        {"no pixels after the header", tgaHeader(2, 2, 24), noData, Written::kSizeDepthAndNullData,
         2, 2, 24},
        {"pixels cut one byte short", firstBytes(good, good.size() - 1), noData,
         Written::kSizeDepthAndNullData, 2, 2, 24},
        {"32-bit pixels cut inside the first pixel", concat(tgaHeader(1, 1, 32), {1, 2, 3}), noData,
         Written::kSizeDepthAndNullData, 1, 1, 32},
        {"65535 x 65535 claimed by an 18-byte file", tgaHeader(65535, 65535, 32), noData,
         Written::kSizeDepthAndNullData, 65535, 65535, 32},
        {"64 MiB claimed by a file of 1 MiB", concat(tgaHeader(4096, 4096, 32), Bytes(1 << 20, 7)),
         noData, Written::kSizeDepthAndNullData, 4096, 4096, 32},
    };
    return cases;
}

void expectRecord(const TextureImage& record, const FailureCase& c) {
    // Holds for every failure, whatever else was written.
    EXPECT_EQ(record.texID, kSentinelTexID);
    switch (c.written) {
        case Written::kNothing:
            EXPECT_EQ(record.imageData, kSentinelData);
            EXPECT_EQ(record.bpp, kSentinelBpp);
            EXPECT_EQ(record.width, kSentinelWidth);
            EXPECT_EQ(record.height, kSentinelHeight);
            break;
        // A refused depth is not stored: a file with 16 bits per pixel leaves bpp at the sentinel,
        // though its width and height are already in the record.
        case Written::kSize:
            EXPECT_EQ(record.imageData, kSentinelData);
            EXPECT_EQ(record.bpp, kSentinelBpp);
            EXPECT_EQ(record.width, c.width);
            EXPECT_EQ(record.height, c.height);
            break;
        // Here the header was accepted, so its values stay. The pointer is null instead of the
        // sentinel, so a caller that frees it does no harm.
        case Written::kSizeDepthAndNullData:
            EXPECT_EQ(record.imageData, nullptr);
            EXPECT_EQ(record.bpp, c.bpp);
            EXPECT_EQ(record.width, c.width);
            EXPECT_EQ(record.height, c.height);
            break;
    }
}

TEST_F(TgaLoaderTest, EveryFailurePrintsItsLineAndWritesOnlyItsMembers) {
    // With 0 bound beforehand, the check after each load shows whether a failure left a texture of
    // its own bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        TextureImage record = sentinelRecord();
        const LoadOutcome outcome = load(&record, writeFile("bad.tga", c.file));
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.printed, c.message);
        EXPECT_EQ(outcome.descriptorsLeftOpen, 0);
        // This covers the file that really holds 1 MiB of its claimed 64 MiB: it too must be
        // refused without a large reservation.
        EXPECT_LT(outcome.largestMalloc, kSmallRequest);
        expectRecord(record, c);
        EXPECT_EQ(boundTexture(), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(TgaLoaderTest, MissingFileOrDirectory) {
    struct {
        const char* name;
        std::string path;
        const char* message;
    } cases[] = {
        {"missing file", path("absent.tga"), "File does not exist.\n"},
        {"missing directory", path("absent/particle.tga"), "File does not exist.\n"},
        {"empty name", "", "File does not exist.\n"},
        // A directory opens for reading on Linux but yields no bytes.
        {"a directory", path(""), "Could not read file.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextureImage record = sentinelRecord();
        const LoadOutcome outcome = load(&record, c.path);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.printed, c.message);
        EXPECT_EQ(outcome.descriptorsLeftOpen, 0);
        // Reuses the record check with a case made on the spot; the sizes stay at 0 and are not
        // looked at for kNothing.
        expectRecord(record, FailureCase{c.name, {}, c.message, Written::kNothing});
    }
}

TEST_F(TgaLoaderTest, ThirtyTwoBitPixelsUploadAsRgba) {
    Bytes file = tgaHeader(2, 2, 32);
    for (int i = 0; i < 4; ++i)
        file = concat(file, {1, 2, 3, 4});
    TextureImage record = loadGood(file);
    EXPECT_EQ(record.width, 2u);
    EXPECT_EQ(record.height, 2u);
    EXPECT_EQ(record.bpp, 32u);
    // The file stores blue, green, red, alpha, so 1 2 3 4 turns into 3 2 1 4. The buffer in memory
    // and the texture are compared separately, as both must hold the swapped order.
    const Bytes expected = {3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4};
    EXPECT_EQ(Bytes(record.imageData, record.imageData + 16), expected);
    EXPECT_EQ(levelParameter(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(readTexture(GL_RGBA, 16), expected);
    release(&record);
}

TEST_F(TgaLoaderTest, TwentyFourBitPixelsUploadAsRgbInFileRowOrder) {
    // Rows of 4 * 3 = 12 bytes numbered 1 to 24: a flipped image would start with the row from 13
    // on. Unequal sides also reveal width and height being exchanged.
    const Bytes pixels = numberedPixels(4 * 2 * 3);
    TextureImage record = loadGood(concat(tgaHeader(4, 2, 24), pixels));
    EXPECT_EQ(record.width, 4u);
    EXPECT_EQ(record.height, 2u);
    EXPECT_EQ(record.bpp, 24u);
    EXPECT_EQ(levelParameter(GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(levelParameter(GL_TEXTURE_HEIGHT), 2);
    EXPECT_EQ(readTexture(GL_RGB, pixels.size()), swappedPixels(pixels, 3));
    release(&record);
}

TEST_F(TgaLoaderTest, ImageDescriptorNeverFlipsOrReordersRows) {
    const Bytes pixels = numberedPixels(3 * 2 * 4);
    // The values set the alpha-depth bits, each origin bit, both origin bits and finally all eight
    // bits; the expected texture is the same for each.
    for (const std::uint8_t descriptor : {0x00, 0x08, 0x10, 0x20, 0x30, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(descriptor));
        TextureImage record = loadGood(concat(tgaHeader(3, 2, 32, descriptor), pixels));
        EXPECT_EQ(readTexture(GL_RGBA, pixels.size()), swappedPixels(pixels, 4));
        release(&record);
    }
}

TEST_F(TgaLoaderTest, RowsOfFifteenBytesAreReadTightlyPacked) {
    // A row of 15 bytes is no multiple of 4. At an unpack alignment of 4 the GL would step 16
    // bytes per row, so the second row would start one byte late and the fifth four bytes late.
    const Bytes pixels = numberedPixels(5 * 5 * 3);
    TextureImage record = loadGood(concat(tgaHeader(5, 5, 24), pixels));
    EXPECT_EQ(readTexture(GL_RGB, pixels.size()), swappedPixels(pixels, 3));
    release(&record);
}

TEST_F(TgaLoaderTest, CallersUnpackStateIsIgnoredForTheUploadAndPutBack) {
    // Under these settings a row would span 9 * 3 = 27 bytes, rounded up to 32, and reading would
    // begin at 2 * 32 + 3 = 67, beyond the 45 bytes of the image. The upload can only be right if
    // the loader sets its own values.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 9);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
    const Bytes pixels = numberedPixels(5 * 3 * 3);
    TextureImage record = loadGood(concat(tgaHeader(5, 3, 24), pixels));
    EXPECT_EQ(readTexture(GL_RGB, pixels.size()), swappedPixels(pixels, 3));
    const std::pair<GLenum, GLint> expected[] = {{GL_UNPACK_ALIGNMENT, 8},
                                                 {GL_UNPACK_ROW_LENGTH, 9},
                                                 {GL_UNPACK_SKIP_PIXELS, 1},
                                                 {GL_UNPACK_SKIP_ROWS, 2}};
    for (const auto& [parameter, value] : expected) {
        // None of these parameters can be -1, so a query that writes nothing fails the comparison.
        GLint now = -1;
        glGetIntegerv(parameter, &now);
        EXPECT_EQ(now, value) << "pixel-store parameter 0x" << std::hex << parameter;
    }
    release(&record);
}

TEST_F(TgaLoaderTest, FiltersAreLinearAndTheTextureStaysBound) {
    TextureImage record = loadGood(concat(tgaHeader(1, 1, 24), {9, 8, 7}));
    GLint minFilter = 0;
    GLint magFilter = 0;
    // The GL's default minifying filter uses mipmaps, and a texture with level 0 alone would then
    // be incomplete, so the loader has to set the filter itself.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(glIsTexture(record.texID), GL_TRUE);
    release(&record);
}

TEST_F(TgaLoaderTest, ErrorsRaisedBeforeTheCallDoNotFailTheLoad) {
    // The first bad enum proves that the call raises an error, and reading it clears it. The
    // second leaves an error pending for the load, and loadGood expects none afterwards, so the
    // loader must also clear what it found.
    glEnable(0xFFFF);
    ASSERT_NE(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glEnable(0xFFFF);
    TextureImage record = loadGood(concat(tgaHeader(1, 1, 24), {9, 8, 7}));
    release(&record);
}

TEST_F(TgaLoaderTest, SecondLoadIntoTheSameRecordMakesANewTexture) {
    const Bytes file = concat(tgaHeader(1, 1, 32), {1, 2, 3, 4});
    TextureImage first = loadGood(file);
    // The copy keeps the first texture and buffer reachable. The load must neither reuse nor free
    // them, so both records are released at the end.
    TextureImage second = first;
    const LoadOutcome outcome = load(&second, writeFile("again.tga", file));
    EXPECT_TRUE(outcome.result);
    EXPECT_NE(second.texID, first.texID);
    EXPECT_NE(second.imageData, first.imageData);
    EXPECT_EQ(glIsTexture(first.texID), GL_TRUE);
    release(&first);
    release(&second);
}

TEST_F(TgaLoaderTest, ImageWiderThanTheGlAllowsIsRefused) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    // A TGA width has sixteen bits, so the limit must be below 65535 for limit + 1 to be storable.
    // A limit of 16384, for example, gives a width of 16385 and 49155 pixel bytes.
    ASSERT_LT(maxSize, 65535) << "no TGA side can exceed this GL's limit";
    const auto width = static_cast<unsigned>(maxSize) + 1;
    // A texture and an alignment of the caller's own, neither a default, show that a refused
    // upload puts both back.
    GLuint callerTexture = 0;
    glGenTextures(1, &callerTexture);
    glBindTexture(GL_TEXTURE_2D, callerTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);

    TextureImage record = sentinelRecord();
    const Bytes file = concat(tgaHeader(width, 1, 24), Bytes(width * 3, 0x80));
    const LoadOutcome outcome = load(&record, writeFile("wide.tga", file));
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.printed, "Unable to create texture.\n");
    EXPECT_EQ(outcome.descriptorsLeftOpen, 0);
    EXPECT_EQ(record.texID, kSentinelTexID);
    // The file was complete, so its pixels had been read; null says they were given up, and there
    // is no buffer for this test to free.
    EXPECT_EQ(record.imageData, nullptr);
    EXPECT_EQ(record.width, width);
    EXPECT_EQ(record.height, 1u);
    EXPECT_EQ(record.bpp, 24u);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(callerTexture));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &callerTexture);
}

// A stream that cannot seek gives no length up front: the pixel buffer grows with what
// arrives, so a header that lies reserves about twice what the pipe delivered, never its claim.
TEST_F(TgaLoaderTest, PixelsFromAFifoAreReservedAsTheyArrive) {
    struct {
        const char* name;
        Bytes header;
        std::size_t sent;
    } cases[] = {
        {"65535 x 65535 x 32 claimed, header alone", tgaHeader(65535, 65535, 32), 0},
        {"64 MiB claimed, 1 MiB sent", tgaHeader(4096, 4096, 32), std::size_t{1} << 20},
        {"64 MiB claimed, 3 MiB + 5 sent", tgaHeader(4096, 4096, 32), (std::size_t{3} << 20) + 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int descriptors = openDescriptors();
        TextureImage record = sentinelRecord();
        LoadOutcome outcome{};
        {
            // The writer is built before load starts its watch, so the copy of the sent bytes does
            // not count towards largestMalloc. The enclosing scope ends the writer before
            // descriptors are counted again.
            const FifoWriter fifo(path("lying.fifo"), concat(c.header, Bytes(c.sent, 0x55)));
            ASSERT_TRUE(fifo.made());
            outcome = load(&record, fifo.path());
        }
        EXPECT_EQ(openDescriptors(), descriptors);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.printed, "Unable to allocate image data.\n");
        // For 3 MiB + 5 bytes sent the limit is 6291466, far below the 64 MiB claimed. With the
        // header alone, twice nothing is 0, so the small allowance applies instead.
        EXPECT_LE(outcome.largestMalloc, std::max(2 * c.sent, kSmallRequest));
        EXPECT_EQ(record.imageData, nullptr);
        EXPECT_EQ(record.bpp, 32u);
        EXPECT_EQ(record.texID, kSentinelTexID);
        std::filesystem::remove(path("lying.fifo"));
    }
}

// Images larger than one read piece arrive whole and in order, from a FIFO and from a file.
TEST_F(TgaLoaderTest, LongImagesLoadAlikeFromAFifoAndAFile) {
    // The pixel data comes to 75, 1048576 and 2100000 bytes: one tiny image, one of exactly 1 MiB
    // and one whose length is not a power of two.
    struct {
        unsigned width, height;
        std::uint8_t bits;
    } sizes[] = {{5, 5, 24}, {512, 512, 32}, {1000, 700, 24}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message()
                     << size.width << " x " << size.height << " x " << int{size.bits});
        const std::size_t pixelBytes = std::size_t{size.width} * size.height * (size.bits / 8);
        const Bytes pixels = scrambledPixels(pixelBytes);
        const Bytes file = concat(tgaHeader(size.width, size.height, size.bits), pixels);
        const Bytes expected = swappedPixels(pixels, size.bits / 8);
        const GLenum format = size.bits == 24 ? GL_RGB : GL_RGBA;

        TextureImage fromFile = loadGood(file);
        EXPECT_EQ(Bytes(fromFile.imageData, fromFile.imageData + pixelBytes), expected);
        release(&fromFile);

        const int descriptors = openDescriptors();
        TextureImage fromFifo{};
        {
            const FifoWriter fifo(path("image.fifo"), file);
            ASSERT_TRUE(fifo.made());
            // Filled in but not checked, because the writer may still hold its end when the load
            // returns. The count after the scope, once the writer has been joined, is the one that
            // matters.
            int leftOpenAtReturn = 0;
            fromFifo = loadGoodFrom(fifo.path(), &leftOpenAtReturn);
        }
        EXPECT_EQ(openDescriptors(), descriptors);
        EXPECT_EQ(Bytes(fromFifo.imageData, fromFifo.imageData + pixelBytes), expected);
        EXPECT_EQ(readTexture(format, pixelBytes), expected);
        release(&fromFifo);
        std::filesystem::remove(path("image.fifo"));
    }
}

// A signal whose handler does not restart system calls interrupts the blocked reads of a FIFO,
// in the header and in the pixels; the load carries on and gets the whole image.
TEST_F(TgaLoaderTest, SignalsWhileReadingAFifoDoNotCutTheImageShort) {
    struct sigaction interrupting {};
    // The handler does nothing but has to be in place before the writer starts: by default SIGUSR1
    // would end the process.
    interrupting.sa_handler = [](int) {};
    sigemptyset(&interrupting.sa_mask);
    interrupting.sa_flags = 0;
    ASSERT_EQ(sigaction(SIGUSR1, &interrupting, nullptr), 0);

    const std::size_t pixelBytes = 64 * 64 * 4;
    const Bytes pixels = scrambledPixels(pixelBytes);
    const Bytes file = concat(tgaHeader(64, 64, 32), pixels);
    const pthread_t self = pthread_self();
    TextureImage record{};
    {
        // Offset 10 lies inside the header, and 18 + 16384 / 2 = 8210 lies halfway through the
        // pixels, so both stages of reading get interrupted.
        const FifoWriter fifo(path("interrupted.fifo"), file, {10, 18 + pixelBytes / 2}, &self);
        ASSERT_TRUE(fifo.made());
        int leftOpenAtReturn = 0;
        record = loadGoodFrom(fifo.path(), &leftOpenAtReturn);
    }
    EXPECT_EQ(Bytes(record.imageData, record.imageData + pixelBytes), swappedPixels(pixels, 4));
    release(&record);
    std::filesystem::remove(path("interrupted.fifo"));
}

// Without a current context the GL hands out texture name 0: no texture was made.
TEST(TgaLoaderWithoutContext, ReportsThatNoTextureWasCreated) {
    // A plain TEST, not TEST_F, so that GlTest's set-up does not run first. Without a current
    // context glGetString gives null.
    ASSERT_EQ(glGetString(GL_VERSION), nullptr)
        << "a GL context is current: run this case in a process of its own";
    const ScratchDirectory scratch;
    ASSERT_TRUE(scratch.made());
    TextureImage record = sentinelRecord();
    // The file is valid, with 2 * 1 * 3 = 6 pixel bytes, so the only thing left to fail is making
    // the texture. The record then keeps the size and depth, while the name 0 is not stored in
    // texID.
    const LoadOutcome outcome = load(
        &record, scratch.writeFile("good.tga", concat(tgaHeader(2, 1, 24), {1, 2, 3, 4, 5, 6})));
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.printed, "Unable to create texture.\n");
    EXPECT_EQ(outcome.descriptorsLeftOpen, 0);
    EXPECT_EQ(record.imageData, nullptr);
    EXPECT_EQ(record.texID, kSentinelTexID);
    EXPECT_EQ(record.width, 2u);
    EXPECT_EQ(record.height, 1u);
    EXPECT_EQ(record.bpp, 24u);
}

}  // namespace
