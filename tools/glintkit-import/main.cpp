// glintkit-import: a .pex or particle .plist file to an effect file, its sprite beside it.
#include <glintkit/effect_import.h>
#include <glintkit/effects.h>
#include <glintkit_support/atomic_file.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_line.h"
#include "glintkit_help.h"

namespace {

using glintkit_tools::takeValue;

// The exit statuses are zero or above, which leaves -1 free for parseArguments to say that the
// import should run.
constexpr int kExitDone = 0;
constexpr int kExitBadInput = 1;  // a file that cannot be imported, or an output not written
constexpr int kExitUsage = 2;

std::string usage() {
    return glintkit_help::kText;
}

struct Options {
    std::string input;
    std::string output;
    Motewerk::ImportOptions import;
};

// Returns the status so that parseArguments can report and leave in one statement. The text goes
// to standard error, while a requested --help goes to standard output.
int usageError(const std::string& message) {
    std::fprintf(stderr, "glintkit-import: %s\n%s", message.c_str(), usage().c_str());
    return kExitUsage;
}

bool parseNumber(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "30x" leaves end on the x and is
    // refused. Empty text needs its own test, because end would then point at the terminator as if
    // all had been read. Infinity and NaN parse, but are refused as not finite.
    return !text.empty() && *end == '\0' && std::isfinite(*value);
}

// \returns -1 when the import should run, otherwise the exit status.
int parseArguments(int argc, char* argv[], Options* options) {
    bool optionsOver = false;
    for (int i = 1; i < argc; ++i) {
        // A copy of the argument as it stood before takeValue may step i on to the value.
        const std::string arg = argv[i];
        std::string value;
        if (!optionsOver && (arg == "--help" || arg == "-h")) {
            std::fputs(usage().c_str(), stdout);
            return kExitDone;
        }
        if (!optionsOver && arg == "--") {
            // After "--" the option branches are all skipped, so a file whose name starts with a
            // dash can still be given.
            optionsOver = true;
        } else if (!optionsOver && (takeValue("-o", argc, argv, &i, &value) ||
                                    takeValue("--output", argc, argv, &i, &value))) {
            // Catches both "-o" as the last argument and "-o=". A following argument is taken as
            // the value whatever it looks like, and a repeated option replaces the earlier value.
            if (value.empty())
                return usageError("-o needs the effect file to write");
            options->output = value;
        } else if (!optionsOver && takeValue("--fps", argc, argv, &i, &value)) {
            double fps = 0;
            if (!parseNumber(value, &fps) || fps <= 0 || fps > 1000)
                return usageError("--fps takes a number above 0 and at most 1000, not '" + value +
                                  "'");
            options->import.framesPerSecond = fps;
        } else if (!optionsOver && takeValue("--max-particles", argc, argv, &i, &value)) {
            double count = 0;
            // The count is read as a double, so "1e6" is accepted as 1000000 while "2.5" fails the
            // floor comparison. The upper bound of 9e18 lies below the largest 64-bit integer,
            // about 9.22e18, which keeps the cast below in range.
            if (!parseNumber(value, &count) || count < 1 || count != std::floor(count) ||
                count > 9e18)
                return usageError("--max-particles takes a whole number of at least 1, not '" +
                                  value + "'");
            options->import.maxParticles = static_cast<std::int64_t>(count);
        } else if (!optionsOver && arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option " + arg);
        } else if (!options->input.empty()) {
            return usageError("one file at a time");
        } else {
            options->input = arg;
        }
    }
    // Checked after the loop because options and the input may come in either order.
    if (options->input.empty())
        return usageError("no file to import");
    if (options->output.empty())
        return usageError("-o EFFECT.json is needed");
    return -1;
}

// The folder of path, with its separator, or "" for a bare name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // "out/fire.json" gives "out/" and "/fire.json" gives "/", so a file name can be appended
    // directly.
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    Options options;
    const int status = parseArguments(argc, argv, &options);
    // Covers both the help, which ends with 0, and a usage error, which ends with 2.
    if (status >= 0)
        return status;

    Motewerk::ImportedEffect imported;
    Motewerk::EffectError error;
    if (!Motewerk::importEffectFile(options.input, options.import, &imported, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        // The budget is the one import error that an option of this tool can change, so the option
        // is named.
        if (error.kind == Motewerk::EffectErrorKind::ParticleBudget)
            std::fprintf(stderr, "glintkit-import: --max-particles N raises the budget\n");
        return kExitBadInput;
    }
    // Warnings are printed but do not stop the import or change the exit status.
    for (const Motewerk::EffectError& warning : imported.warnings)
        std::fprintf(stderr, "%s\n", warning.text().c_str());

    // The sprite first, so that an effect file never names a sprite that is not there.
    if (!imported.sprite.fileName.empty()) {
        const std::string spritePath = folderOf(options.output) + imported.sprite.fileName;
        std::string why;
        if (!glintkit_support::writeFileAtomically(
                spritePath, Motewerk::formatSpriteAsTga(imported.sprite), &why)) {
            std::fprintf(stderr, "glintkit-import: cannot write the sprite: %s\n", why.c_str());
            return kExitBadInput;
        }
        std::printf("wrote %s\n", spritePath.c_str());
    }
    if (!Motewerk::saveEffectFile(imported.effect, options.output, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return kExitBadInput;
    }
    std::printf("wrote %s\n", options.output.c_str());
    return kExitDone;
}
