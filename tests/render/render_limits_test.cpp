// glintkit-render against files that would take the machine: over the particle budget (and
// --max-particles raising it), memory running out under a limit, a sprite that is a named
// pipe, an endless effect file; and the warning for speeds that cancel out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "address_limit.h"
#include "render_runner.h"

namespace glintkit_test {
namespace {

// Each test gives the tool an input that is too big, never ends or contradicts itself, runs it as
// a child process and compares the exit status and standard error with exact text. The tests
// expect status 1 for a refused effect, 2 for a bad option value, and 0 when there is only a
// warning. Messages about a value in the effect carry its line and column, so the line breaks and
// spacing in the JSON strings are part of the expected results.
const char* const kTwoEmitters =
    "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [\n"
    "  {\"particles\": 6},\n  {\"particles\": 6}]}\n";

TEST(RenderLimits, AnEffectOverTheBudgetIsRefusedAtItsCountUnlessRaised) {
    ScratchDir scratch;
    const std::string path = scratch.file("twelve.json");
    writeText(path, kTwoEmitters);
    const std::string message =
        path +
        ":3:17: error: \"particles\" brings the effect to 12 particles (960 bytes), more "
        "than the budget of 11 (880 bytes)\n"
        "glintkit-render: --max-particles N raises the budget\n";
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check ? "--check" : "render");
        const std::vector<std::string> output =
            check ? std::vector<std::string>{"--check"}
                  : std::vector<std::string>{"-o", scratch.file("out.png"), "--frames", "2"};
        // The limit must stay at index 2, since it is overwritten below for the second run; the
        // output options go after it.
        std::vector<std::string> args{path, "--max-particles", "11"};
        args.insert(args.end(), output.begin(), output.end());
        const RunResult refused = runRender(args, false);
        EXPECT_EQ(describe(refused.status), describe({true, 1, 0}));
        EXPECT_EQ(refused.err, message);
        // A budget equal to the count is enough: 12 particles pass under 12.
        args[2] = "12";
        const RunResult raised = runRender(args);
        EXPECT_EQ(describe(raised.status), describe({true, 0, 0}));
        EXPECT_EQ(raised.err, "");
    }
    // Usage text may follow the message, so just the first line is compared.
    const RunResult bad = runRender({path, "--check", "--max-particles", "0"}, false);
    EXPECT_EQ(describe(bad.status), describe({true, 2, 0}));
    EXPECT_EQ(bad.err.substr(0, bad.err.find('\n')),
              "glintkit-render: --max-particles takes a whole number of at least 1, not '0'");
}

TEST(RenderLimits, RunningOutOfMemoryIsAMessageAndExitOne) {
#if defined(GLINTKIT_NO_ADDRESS_LIMIT)
    GTEST_SKIP() << "an address-space limit does not work under the address sanitizer";
#else
    ScratchDir scratch;
    const std::string path = scratch.file("huge.json");
    // The budget given below, 3000000000, is above this count, so the budget check lets the effect
    // through and the allocation is what fails.
    writeText(path,
              "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [\n"
              "  {\"particles\": 2000000000}]}\n");
    // The shell limits the address space of the tool it starts to 3 GiB; the context and its
    // driver fit in that (they reserve more than 1.5 GiB), the 149 GiB of particles do not.
    const std::optional<RunResult> run =
        runToEnd({"/bin/sh", "-c", "ulimit -v 3145728 && exec \"$0\" \"$@\"", renderTool(), path,
                  "--check", "--max-particles", "3000000000"},
                 Environment(), std::chrono::seconds(120));
    // An empty result means the run was not over within 120 seconds.
    ASSERT_TRUE(run.has_value());
    // The shell's exec puts the tool in its own place, so this is the tool's status and not one
    // passed on by the shell.
    EXPECT_EQ(describe(run->status), describe({true, 1, 0}));
    EXPECT_EQ(run->err, "error: not enough memory to build the effect's 2000000000 particles\n");
#endif
}

TEST(RenderLimits, ASpriteThatIsANamedPipeIsRefusedWithoutWaiting) {
    ScratchDir scratch;
    // Nothing ever opens the pipe for writing, so a plain blocking open for reading would wait
    // until runRender gives up.
    ASSERT_EQ(::mkfifo(scratch.file("pipe.tga").c_str(), 0600), 0);
    const std::string path = scratch.file("pipe.json");
    writeText(path,
              "{\"format\": \"glintkit-effect\", \"version\": 1, \"sprite\": \"pipe.tga\",\n"
              " \"emitters\": [{\"particles\": 5}]}\n");
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check ? "--check" : "render");
        const RunResult run =
            check ? runRender({path, "--check"}) : runRender({path, "-o", scratch.file("out.png")});
        EXPECT_EQ(describe(run.status), describe({true, 1, 0}));
        EXPECT_EQ(run.err, scratch.file("pipe.tga") +
                               ": error: cannot load the sprite: not a regular file but a named "
                               "pipe\n");
    }
}

TEST(RenderLimits, AnEndlessEffectFileIsRefused) {
    // /dev/zero never reaches an end and reports no useful size, so the limit has to be applied
    // while reading.
    const RunResult run = runRender({"/dev/zero", "--check"}, false);
    EXPECT_EQ(describe(run.status), describe({true, 1, 0}));
    EXPECT_EQ(run.err,
              "/dev/zero: error: the file is larger than an effect file may be (4194304 bytes, "
              "about 4.0 MiB)\n");
}

TEST(RenderLimits, SpeedsOnBothSidesOfZeroAreAWarningThatKeepsTheExitStatus) {
    ScratchDir scratch;
    const std::string path = scratch.file("spread.json");
    writeText(path,
              "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [\n"
              "  {\"particles\": 5, \"speed\": {\"min\": {\"x\": -8}, \"max\": {\"x\": 8}}}]}\n");
    const RunResult run = runRender({path, "--check"});
    EXPECT_EQ(describe(run.status), describe({true, 0, 0}));
    EXPECT_EQ(run.err, path +
                           ":2:43: warning: \"speed.min.x\" -8 and \"speed.max.x\" 8 lie on both "
                           "sides of zero, which gives every particle speed 0 on x; for speeds "
                           "both ways use two mirrored emitters, one with \"min\" 1 and \"max\" "
                           "8, the other with \"min\" -1 and \"max\" -8\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace glintkit_test
