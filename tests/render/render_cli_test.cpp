// glintkit-render's command line as a user meets it: usage errors, bad effect files and
// sprites, --check, a machine without a GL context and outputs that cannot be written, each
// with its exit status and message.
#include <glintkit/effects.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "render_runner.h"

namespace glintkit_test {
namespace {

// Without a newline, find gives npos and substr returns the whole text.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The npos case needs its own branch: npos + 1 wraps to 0, and substr would then return the whole
// text instead of nothing.
std::string afterFirstLine(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(end + 1);
}

// One command line to be refused. what labels the failure output, and message is the expected
// first line without the program's name in front.
struct UsageCase {
    const char* what;
    std::vector<std::string> args;
    std::string message;
};

// Runs the tool once for each case and splits standard error in two: the first line must name the
// problem exactly, the rest must begin with the usage. Standard output stays empty, so a script
// that captures it gets no error text.
TEST(RenderCommandLine, UsageErrorsPrintTheProblemAndTheUsageAndExitTwo) {
    const std::string demo = preset("demo");
    // Several values sit just past a limit: 16385 is one above the largest side, and 2147483648 is
    // one above the largest signed 32-bit number. The 200 of --every exceeds the 120 frames the
    // run has when --frames is not given. The last sheet would hold 316942596 pixels, more than
    // twice the limit. Options are given both as two arguments and joined with an equals sign.
    const std::vector<UsageCase> cases = {
        {"no arguments", {}, "no effect file given"},
        {"nothing to write",
         {demo},
         "nothing to write: give -o, --gif, --webp or --sheet (or --check)"},
        {"unknown option", {demo, "-o", "x.png", "--fast"}, "unknown option '--fast'"},
        {"option without its value", {demo, "-o"}, "-o needs a value"},
        {"two effect files",
         {demo, demo, "--check"},
         "more than one effect file given: '" + demo + "' and '" + demo + "'"},
        {"zero frames",
         {demo, "-o", "x.png", "--frames", "0"},
         "--frames takes a whole number from 1 to 10000000, not '0'"},
        {"frames not a number",
         {demo, "-o", "x.png", "--frames=12a"},
         "--frames takes a whole number from 1 to 10000000, not '12a'"},
        {"frames with a plus sign",
         {demo, "-o", "x.png", "--frames", "+5"},
         "--frames takes a whole number from 1 to 10000000, not '+5'"},
        {"size without a height",
         {demo, "-o", "x.png", "--size", "640"},
         "--size takes WIDTHxHEIGHT, each from 1 to 16384, not '640'"},
        {"size of zero",
         {demo, "-o", "x.png", "--size", "0x480"},
         "--size takes WIDTHxHEIGHT, each from 1 to 16384, not '0x480'"},
        {"size too large",
         {demo, "-o", "x.png", "--size", "640x16385"},
         "--size takes WIDTHxHEIGHT, each from 1 to 16384, not '640x16385'"},
        {"seed beyond 32 bits",
         {demo, "-o", "x.png", "--seed", "2147483648"},
         "--seed takes a 32-bit whole number, not '2147483648'"},
        {"background not hexadecimal",
         {demo, "-o", "x.png", "--background", "00ff0g"},
         "--background takes six hexadecimal digits RRGGBB, not '00ff0g'"},
        {"background too short",
         {demo, "-o", "x.png", "--background", "fff"},
         "--background takes six hexadecimal digits RRGGBB, not 'fff'"},
        {"sheet without every", {demo, "--sheet", "s.png"}, "--sheet needs --every K"},
        {"every without an animation",
         {demo, "-o", "x.png", "--every", "5"},
         "--every needs --gif, --webp or --sheet"},
        {"columns without a sheet",
         {demo, "--gif", "a.gif", "--columns", "3"},
         "--columns needs --sheet"},
        {"every beyond the run",
         {demo, "--gif", "a.gif", "--every", "200"},
         "--every 200 leaves no frame of the 120 to show"},
        {"every twice, once meant for each animation",
         {demo, "--gif", "a.gif", "--every", "20", "--sheet", "s.png", "--every", "5"},
         "--every given twice, '20' and '5': give it once"},
        {"an output twice under its two names",
         {demo, "-o", "a.png", "--output=b.png"},
         "--output given twice, 'a.png' and 'b.png': give it once"},
        {"sheet too large",
         {demo, "--sheet", "s.png", "--every", "1", "--frames", "1000"},
         "the sheet would be 20546x15426 pixels, more than 134217728: raise --every or lower "
         "--size"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = runRender(c.args, false);
        EXPECT_EQ(describe(run.status), describe({true, 2, 0}));
        EXPECT_EQ(firstLine(run.err), "glintkit-render: " + c.message);
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // text begins with the usage line.
        EXPECT_EQ(afterFirstLine(run.err).rfind("usage: glintkit-render EFFECT.json", 0), 0u)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Help that was asked for is a success: it goes to standard output with status 0, whereas the
// usage after an error goes to standard error with status 2.
TEST(RenderCommandLine, HelpPrintsTheUsageOnStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const RunResult run = runRender({preset("demo"), option}, false);
        EXPECT_EQ(describe(run.status), describe({true, 0, 0}));
        EXPECT_EQ(run.out.rfind("usage: glintkit-render EFFECT.json", 0), 0u) << run.out;
        // The match includes the column spacing, so realigning the help text means changing this
        // string too.
        EXPECT_NE(run.out.find("Exit status:\n  0                     done\n"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
}

// The loader's own message, as the library words it for this file.
std::string loaderMessage(const std::string& path) {
    // Loads the file in the test's own process, so the expected text follows the library's wording
    // and need not be repeated here. The newline is the one the tool prints after it.
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    EXPECT_FALSE(Motewerk::loadEffectFile(path, &effect, &error)) << path;
    return error.text() + "\n";
}

// Covers three stages at which a file can fail, and then a path with no file at all. The tool must
// pass on the loader's message unchanged, with no prefix of its own.
TEST(RenderCommandLine, BadEffectFilesGiveTheLoadersMessageAndExitOne) {
    ScratchDir scratch;
    struct BadFile {
        const char* what;
        std::string text;
    };
    // The first text ends inside the emitters array, the second misspells a key on purpose, and
    // the third is well formed but has a value that is refused.
    const std::vector<BadFile> files = {
        {"malformed", "{\"format\": \"glintkit-effect\", \"version\": 1,\n  \"emitters\": [\n"},
        {"unknown key",
         "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [\n"
         "  {\"particles\": 5, \"gravty\": 0.5}]}\n"},
        {"refused configuration",
         "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [\n"
         "  {\"particles\": 5, \"maxSize\": 0}]}\n"},
    };
    for (const BadFile& bad : files) {
        SCOPED_TRACE(bad.what);
        const std::string path = scratch.file(std::string(bad.what) + ".json");
        writeText(path, bad.text);
        for (const bool check : {false, true}) {
            // Both forms pass three arguments: --frames=5 fills the last place in the check run,
            // where the other run names its output.
            const RunResult run = runRender(
                {path, check ? "--check" : "-o", check ? "--frames=5" : scratch.file("out.png")},
                false);
            EXPECT_EQ(describe(run.status), describe({true, 1, 0}));
            EXPECT_EQ(run.err, loaderMessage(path));
            EXPECT_EQ(run.out, "");
        }
    }
    // This name is never written to, so the loader meets a path that does not exist.
    const std::string missing = scratch.file("missing.json");
    const RunResult run = runRender({missing, "--check"}, false);
    EXPECT_EQ(describe(run.status), describe({true, 1, 0}));
    EXPECT_EQ(run.err, loaderMessage(missing));
    // The absence of out.png shows that the failed runs left no output. The comparison depends on
    // order, and the expected names are in alphabetical order.
    EXPECT_EQ(scratch.entries(),
              (std::vector<std::string>{"malformed.json", "refused configuration.json",
                                        "unknown key.json"}));
}

// Both effects are valid JSON, and only their sprites fail: one file does not exist, the other is
// just four bytes long. Each is tried with --check and with an output, because checking an effect
// includes loading its sprite.
TEST(RenderCommandLine, ASpriteThatDoesNotLoadNamesItsPathAndTheLoadersLine) {
    ScratchDir scratch;
    const std::string effect = scratch.file("lost.json");
    writeText(effect,
              "{\"format\": \"glintkit-effect\", \"version\": 1, \"sprite\": \"nowhere.tga\",\n"
              " \"emitters\": [{\"particles\": 5}]}\n");
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and the file would be empty.
    writeText(scratch.file("short.tga"), std::string("\0\0\2\0", 4));
    const std::string shortSprite = scratch.file("short.json");
    writeText(shortSprite,
              "{\"format\": \"glintkit-effect\", \"version\": 1, \"sprite\": \"short.tga\",\n"
              " \"emitters\": [{\"particles\": 5}]}\n");
    struct SpriteCase {
        std::string effect;
        std::string sprite;
        std::string line;
    };
    for (const SpriteCase& c : {SpriteCase{effect, "nowhere.tga", "File does not exist."},
                                SpriteCase{shortSprite, "short.tga", "Could not read file."}}) {
        SCOPED_TRACE(c.sprite);
        for (const bool check : {false, true}) {
            const RunResult run = check ? runRender({c.effect, "--check"})
                                        : runRender({c.effect, "-o", scratch.file("out.png")});
            EXPECT_EQ(describe(run.status), describe({true, 1, 0}));
            // Looks for the sprite's name and the loader's line separately, which leaves the order
            // and the words around them open.
            EXPECT_NE(run.err.find(c.sprite), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_EQ(scratch.entries(),
              (std::vector<std::string>{"lost.json", "short.json", "short.tga"}));
}

// An output is named on purpose: --check wins over -o, so the folder must still be empty
// afterwards.
TEST(RenderCommandLine, CheckOfAGoodEffectPrintsNothingAndWritesNothing) {
    ScratchDir scratch;
    const RunResult run = runRender({preset("fire"), "--check", "-o", scratch.file("fire.png")});
    EXPECT_EQ(describe(run.status), describe({true, 0, 0}));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(scratch.entries().empty());
}

TEST(RenderCommandLine, WithoutAGlContextItExitsThree) {
    ScratchDir scratch;
    // With no EGL vendor library to load, no display and so no context can be had.
    Environment noDriver;
    // libglvnd reads these two variables to find its EGL vendor files. One names a file that does
    // not exist, the other a folder that is still empty. They are set for the child only, through
    // the environment passed to runRender.
    noDriver.set("__EGL_VENDOR_LIBRARY_FILENAMES", scratch.file("no-such-vendor.json"));
    noDriver.set("__EGL_VENDOR_LIBRARY_DIRS", scratch.path());
    const RunResult run =
        runRender({preset("demo"), "-o", scratch.file("out.png")}, true, noDriver);
    EXPECT_EQ(describe(run.status), describe({true, 3, 0}));
    EXPECT_EQ(run.err, "glintkit-render: cannot make a GL context: no surfaceless EGL display\n");
    EXPECT_TRUE(scratch.entries().empty());
}

// Tries each kind of output in turn, and then a good output together with a bad one. In that last
// case fine.png must not remain either, so one failure undoes the whole set.
TEST(RenderCommandLine, AnOutputThatCannotBeWrittenFailsBeforeTheRunAndLeavesNothing) {
    ScratchDir scratch;
    // The folder in between does not exist, so opening the file fails for any user. A folder
    // without write permission would not stop a run as root.
    const std::string lost = scratch.file("no-such-folder/out.png");
    for (const std::vector<std::string>& outputs :
         {std::vector<std::string>{"-o", lost},
          {"--gif", lost},
          {"--sheet", lost, "--every", "5"},
          {"-o", scratch.file("fine.png"), "--gif", lost}}) {
        std::vector<std::string> args = {preset("demo")};
        args.insert(args.end(), outputs.begin(), outputs.end());
        // args[0] is the preset, so the label shows the first option and its path; for the last
        // case that is fine.png, not the output that fails.
        SCOPED_TRACE(args[1] + " " + args[2]);
        const RunResult run = runRender(args);
        EXPECT_EQ(describe(run.status), describe({true, 1, 0}));
        EXPECT_EQ(run.err,
                  "glintkit-render: cannot write '" + lost + "': No such file or directory\n");
        EXPECT_TRUE(scratch.entries().empty());
    }
}

// Starts a run far too long to finish, waits until its outputs exist, sends the signal and checks
// the exit status, the message and the folder. Both signals use the same folder, so the second
// round relies on the first having cleaned up.
TEST(RenderCommandLine, AnInterruptedRunStopsAndLeavesNoFileBehind) {
    ScratchDir scratch;
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ChildOptions options;
        // 10000000 is the largest number of frames the tool accepts, which keeps the run going
        // until the signal comes. The child is started directly, so argv begins with the tool's
        // own path.
        options.argv = {renderTool(), preset("fire"),
                        "--frames",   "10000000",
                        "--gif",      scratch.file("endless.gif"),
                        "-o",         scratch.file("last.png")};
        // In a build with AddressSanitizer, a leak report at exit would add text to standard error
        // and could change the exit status, both of which are checked below.
        options.environment.set("ASAN_OPTIONS", "detect_leaks=0");
        options.stderrPath = scratch.file("err.txt");
        ChildProcess child(options);
        // Wait until the outputs are open, that is until the frames are running.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Three entries are err.txt and one for each of the two outputs. Only the number is
        // checked, not the names. The deadline keeps a child that fails early from hanging the
        // test.
        while (scratch.entries().size() < 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(scratch.entries().size(), 3u) << "the outputs were never opened";
        // Gives the run a little time after opening its files, so that the signal is more likely
        // to arrive among the frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(kill(child.pid(), signal), 0);
        // The wait is bounded too, so a tool that ignores the signal fails the test instead of
        // blocking it.
        const std::optional<ExitStatus> status = child.waitFor(std::chrono::seconds(60));
        ASSERT_TRUE(status.has_value()) << "the run did not stop";
        // The status is 128 plus the signal's number, the convention shells use: 130 for SIGINT,
        // which is 2, and 143 for SIGTERM, which is 15.
        EXPECT_EQ(describe(*status), describe({true, 128 + signal, 0}));
        EXPECT_EQ(readFile(scratch.file("err.txt")),
                  "glintkit-render: interrupted; nothing written\n");
        // Both outputs must be gone, under whatever names they were being written. The next round
        // also needs this, since leftovers would count towards its three entries and end the wait
        // too early.
        EXPECT_EQ(scratch.entries(), std::vector<std::string>{"err.txt"});
    }
}

}  // namespace
}  // namespace glintkit_test
