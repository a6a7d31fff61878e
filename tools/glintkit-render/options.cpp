/*
 * Turns the command line into RenderOptions and works out which frames are captured and how a
 * sheet is laid out. parseOptions() walks the arguments, maps an option name to a Valued and hands
 * the value to storeValue(), which checks its form and range. Rules between options wait for
 * checkCombination() at the end, as options may come in any order. The functions at the bottom
 * derive the capture interval and the grid from the stored options, and the sheet size check calls
 * them too, so it measures the same grid they describe.
 */
#include "options.h"

#include "contact_sheet.h"
#include "glintkit_help.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <string_view>

namespace glintkit_render {
namespace {

constexpr int kMaxSide = 16384;
constexpr int kMaxFrames = 10000000;
// A sheet is held in memory as RGB: 2^27 pixels are 384 MiB.
constexpr std::int64_t kMaxSheetPixels = std::int64_t{1} << 27;

// Accepts decimal text that is a number from end to end, with both bounds included; *out is
// written only on success.
bool parseInteger(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t* out) {
    // Twenty characters are enough for the longest 64-bit value, a minus sign and 19 digits.
    if (text.empty() || text.size() > 20)
        return false;
    // strtoll needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), &end, 10);
    // For "12x" strtoll stops at the x, so end falls short of the end of the copy and the text is
    // refused.
    if (errno != 0 || end != copy.c_str() + copy.size() || value < low || value > high)
        return false;
    // strtoll takes leading blanks and a plus sign; a command line value should not have them.
    if (copy[0] != '-' && (copy[0] < '0' || copy[0] > '9'))
        return false;
    *out = value;
    return true;
}

// Splits at the first x: "640x480" gives 640 and 480, while "1x2x3" fails because "2x3" is not a
// whole number. The outputs are written only when both sides fit.
bool parseSize(std::string_view text, int* width, int* height) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    std::int64_t w = 0;
    std::int64_t h = 0;
    if (!parseInteger(text.substr(0, x), 1, kMaxSide, &w) ||
        !parseInteger(text.substr(x + 1), 1, kMaxSide, &h)) {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// The value of a hexadecimal digit in either case, or -1 for another character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes the digits with or without one leading #: "#ff8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 =
// 128 and 0.
bool parseColour(std::string_view text, Colour* colour) {
    if (!text.empty() && text[0] == '#')
        text.remove_prefix(1);
    if (text.size() != 6)
        return false;
    std::uint8_t channels[3];
    for (int i = 0; i < 3; ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        channels[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    *colour = {channels[0], channels[1], channels[2]};
    return true;
}

// The options that take a value, and what the value must look like.
enum class Valued {
    None,
    Output,
    Gif,
    Webp,
    Sheet,
    Frames,
    Size,
    Seed,
    Background,
    Every,
    Columns,
    SpriteDir,
    MaxParticles
};

// Names must match exactly, with no abbreviations. None stands for an unknown name, so options
// without a value have to be handled before this is asked.
Valued valuedOption(std::string_view name) {
    if (name == "-o" || name == "--output")
        return Valued::Output;
    if (name == "--gif")
        return Valued::Gif;
    if (name == "--webp")
        return Valued::Webp;
    if (name == "--sheet")
        return Valued::Sheet;
    if (name == "--frames")
        return Valued::Frames;
    if (name == "--size")
        return Valued::Size;
    if (name == "--seed")
        return Valued::Seed;
    if (name == "--background")
        return Valued::Background;
    if (name == "--every")
        return Valued::Every;
    if (name == "--columns")
        return Valued::Columns;
    if (name == "--sprite-dir")
        return Valued::SpriteDir;
    if (name == "--max-particles")
        return Valued::MaxParticles;
    return Valued::None;
}

// Stores one option's value; false with *error set when it does not fit.
bool storeValue(Valued option, std::string_view name, std::string_view value,
                RenderOptions* options, std::string* error) {
    // Numbers are parsed into 64 bits and checked against their range first, so the narrowing
    // casts below lose nothing.
    std::int64_t number = 0;
    const std::string quoted = "'" + std::string(value) + "'";
    switch (option) {
        case Valued::Output:
        case Valued::Gif:
        case Valued::Webp:
        case Valued::Sheet: {
            if (value.empty()) {
                *error = std::string(name) + " needs a file name";
                return false;
            }
            std::string& path = option == Valued::Output ? options->pngPath
                                : option == Valued::Gif  ? options->gifPath
                                : option == Valued::Webp ? options->webpPath
                                                         : options->sheetPath;
            path = std::string(value);
            return true;
        }
        case Valued::SpriteDir:
            if (value.empty()) {
                *error = "--sprite-dir needs a folder";
                return false;
            }
            // Folders add up in the order given, unlike the other values, which are single.
            options->spriteDirs.emplace_back(value);
            return true;
        case Valued::Frames:
            if (!parseInteger(value, 1, kMaxFrames, &number)) {
                *error = "--frames takes a whole number from 1 to " + std::to_string(kMaxFrames) +
                         ", not " + quoted;
                return false;
            }
            options->frames = static_cast<int>(number);
            return true;
        case Valued::Size:
            if (!parseSize(value, &options->width, &options->height)) {
                *error = "--size takes WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxSide) +
                         ", not " + quoted;
                return false;
            }
            return true;
        case Valued::Seed:
            if (!parseInteger(value, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max(), &number)) {
                *error = "--seed takes a 32-bit whole number, not " + quoted;
                return false;
            }
            options->seed = static_cast<std::int32_t>(number);
            return true;
        case Valued::Background:
            if (!parseColour(value, &options->background)) {
                *error = "--background takes six hexadecimal digits RRGGBB, not " + quoted;
                return false;
            }
            return true;
        // The lower bound of 1 matters: 0 in these two fields stands for "not given" in
        // checkCombination(), captureInterval() and sheetColumns().
        case Valued::Every:
        case Valued::Columns: {
            if (!parseInteger(value, 1, kMaxFrames, &number)) {
                *error = std::string(name) + " takes a whole number from 1 to " +
                         std::to_string(kMaxFrames) + ", not " + quoted;
                return false;
            }
            (option == Valued::Every ? options->every : options->columns) =
                static_cast<int>(number);
            return true;
        }
        case Valued::MaxParticles:
            if (!parseInteger(value, 1, std::numeric_limits<std::int64_t>::max(), &number)) {
                *error = "--max-particles takes a whole number of at least 1, not " + quoted;
                return false;
            }
            options->maxParticles = number;
            return true;
        // parseOptions() refuses an unknown name before it calls this function, so None sets no
        // error text here.
        case Valued::None:
            break;
    }
    return false;
}

// The checks that need the whole command line.
bool checkCombination(const RenderOptions& options, std::string* error) {
    if (options.effectPath.empty()) {
        *error = "no effect file given";
        return false;
    }
    // A check run needs no output, so --check alone passes.
    if (!options.check && options.pngPath.empty() && !takesEveryKth(options)) {
        *error = "nothing to write: give -o, --gif, --webp or --sheet (or --check)";
        return false;
    }
    if (!options.sheetPath.empty() && options.every == 0) {
        *error = "--sheet needs --every K";
        return false;
    }
    if (options.columns != 0 && options.sheetPath.empty()) {
        *error = "--columns needs --sheet";
        return false;
    }
    if (options.every != 0 && !takesEveryKth(options)) {
        *error = "--every needs --gif, --webp or --sheet";
        return false;
    }
    // --every 50 with --frames 30 would capture 30 / 50 = 0 frames. This has to come before the
    // sheet is measured: with a count of 0 and --columns given, sheetColumns() returns 0 and
    // sheetRows() would divide by it.
    if (options.every > options.frames) {
        *error = "--every " + std::to_string(options.every) + " leaves no frame of the " +
                 std::to_string(options.frames) + " to show";
        return false;
    }
    if (!options.sheetPath.empty()) {
        // The sides are computed in 64 bits because a long row of wide pictures can exceed an int
        // before the limit is applied. A sheet that passes has sides that fit the int casts in
        // ContactSheet.
        const std::int64_t width = sheetSide(sheetColumns(options), options.width);
        const std::int64_t height = sheetSide(sheetRows(options), options.height);
        if (width * height > kMaxSheetPixels) {
            *error = "the sheet would be " + std::to_string(width) + "x" + std::to_string(height) +
                     " pixels, more than " + std::to_string(kMaxSheetPixels) +
                     ": raise --every or lower --size";
            return false;
        }
    }
    return true;
}

}  // namespace

// Works on a local copy, so *options changes only when the result is Run. On Error the reason is
// in *error; Help leaves both untouched.
ParseResult parseOptions(int argc, const char* const* argv, RenderOptions* options,
                         std::string* error) {
    RenderOptions parsed;
    // Each option that takes a value is given once, but for --sprite-dir, which adds a folder
    // each time: a second value would silently replace the first (two --every meant for --gif
    // and --sheet, say), so it is refused instead.
    std::map<Valued, std::string> given;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone "-" counts as a file name, and after "--" so does a name that begins with a dash.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            if (!parsed.effectPath.empty()) {
                *error = "more than one effect file given: '" + parsed.effectPath + "' and '" +
                         std::string(argument) + "'";
                return ParseResult::Error;
            }
            parsed.effectPath = std::string(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Help ends the parsing at once, so later arguments are not looked at, but a mistake
        // before it is still reported.
        if (argument == "-h" || argument == "--help")
            return ParseResult::Help;
        if (argument == "--check") {
            parsed.check = true;
            continue;
        }
        if (argument == "--batched") {
            parsed.batched = true;
            continue;
        }
        // --name=value or --name value.
        std::string_view name = argument;
        std::string_view value;
        bool inlineValue = false;
        const std::size_t equals = argument.find('=');
        // Only long options take the inline form, split at the first equals sign:
        // "--output=a=b.png" names the file "a=b.png", while "-o=a.png" is looked up whole and is
        // unknown.
        if (argument.substr(0, 2) == "--" && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            inlineValue = true;
        }
        const Valued option = valuedOption(name);
        if (option == Valued::None) {
            *error = "unknown option '" + std::string(name) + "'";
            return ParseResult::Error;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                *error = std::string(name) + " needs a value";
                return ParseResult::Error;
            }
            // The next argument is taken even when it starts with a dash, which is what lets
            // "--seed -5" work. Advancing i keeps it from being read again as an argument of its
            // own.
            value = argv[++i];
        }
        // The key is the option and not its spelling, so -o and --output together count as given
        // twice.
        const auto earlier = given.find(option);
        if (earlier != given.end() && option != Valued::SpriteDir) {
            *error = std::string(name) + " given twice, '" + earlier->second + "' and '" +
                     std::string(value) + "': give it once";
            return ParseResult::Error;
        }
        given.emplace(option, std::string(value));
        if (!storeValue(option, name, value, &parsed, error))
            return ParseResult::Error;
    }
    // Runs after the loop, since a rule such as --sheet needing --every can only be judged once
    // both have had their chance to appear.
    if (!checkCombination(parsed, error))
        return ParseResult::Error;
    *options = parsed;
    return ParseResult::Run;
}

std::string usageText() {
    return glintkit_help::kText;
}

// True for the outputs made of many frames. The -o picture does not count, which is why --every
// with -o alone is refused.
bool takesEveryKth(const RenderOptions& options) {
    return !options.gifPath.empty() || !options.webpPath.empty() || !options.sheetPath.empty();
}

// Without --every each frame is captured.
int captureInterval(const RenderOptions& options) {
    return options.every == 0 ? 1 : options.every;
}

// The division rounds down: 100 frames at an interval of 30 give 3 captures, and the last 10
// frames add none.
int capturedFrames(const RenderOptions& options) {
    return options.frames / captureInterval(options);
}

// Uses --columns but no more than there are pictures, so that no column stays empty. Otherwise it
// takes the square root rounded up, for a nearly square grid: 10 pictures give 4 columns.
int sheetColumns(const RenderOptions& options) {
    const int count = capturedFrames(options);
    if (options.columns != 0)
        return options.columns < count ? options.columns : count;
    int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    // A count of 0 has the root 0; the floor of 1 keeps the divisor in sheetRows() from being 0.
    return columns < 1 ? 1 : columns;
}

// Rounds up so that a partly filled last row counts: 10 pictures in 4 columns need (10 + 3) / 4 =
// 3 rows.
int sheetRows(const RenderOptions& options) {
    const int count = capturedFrames(options);
    const int columns = sheetColumns(options);
    return (count + columns - 1) / columns;
}

}  // namespace glintkit_render
