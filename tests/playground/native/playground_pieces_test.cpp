// The page's C++ that runs without a browser: its parameter setter, and the float text
// conversions the web build supplies against this platform's <charconv>. (Its random generator
// is the core's and its sprites are decoded by the core's decodeTGAStream, both tested with the
// core.)
#include <gtest/gtest.h>

#include <glintkit/effects.h>
#include <glintkit/glintkit.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charconv_floats.h"
#include "parameter_edit.h"

namespace {

using Motewerk::playground::setEmitterNumber;
using Motewerk::playground::setEmitterText;

// Drives the parameter setters through a table of accepted and refused edits, and holds the page's
// own float conversions against std::to_chars and std::from_chars. An edit is judged by formatting
// the whole emitter before and after it, so a change to any member that formatEffect writes shows
// up. The conversion tests share one list of floats from floatsToConvert and compare text, error
// codes, end pointers and bits, taking the standard library's answer as the expected one.
TEST(ParameterEditTest, SetsTheNamedMemberOrRefusesWithTheReason) {
    struct Case {
        const char* key;
        double value;
        bool accepted;
        const char* why;
    };
    // An accepted row needs a value that differs from the member's default, since the loop expects
    // the formatted text to change. Refused rows carry the exact message.
    const Case cases[] = {
        {"particles", 120, true, ""},
        {"life.min", 7, true, ""},
        {"life.max", 9, true, ""},
        {"maxSize", 3, true, ""},
        {"drag", 25, true, ""},
        {"origin.x", -40, true, ""},
        {"origin.z", 2, true, ""},
        {"speed.min.x", -3, true, ""},
        {"speed.max.y", 44, true, ""},
        {"gravity", 0.05, true, ""},
        {"green.end", 0.25, true, ""},
        {"alpha", 0.5, true, ""},
        {"userFlag", 1, true, ""},
        {"particles", 2.5, false,
         "particles must be a whole number between -2147483648 and 2147483647"},
        {"origin.y", 2147483648.0, false,
         "origin.y must be a whole number between -2147483648 and 2147483647"},
        {"alpha", 1e39, false, "alpha must fit in a float"},
        {"gravity", std::nan(""), false, "gravity must be a number"},
        {"userFlag", 2, false, "userFlag must be true or false"},
        {"gravty", 1, false, "unknown parameter \"gravty\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new emitter for each row keeps one edit from hiding or causing a difference in the
        // next.
        Motewerk::EffectEmitter emitter = Motewerk::EffectEmitter{};
        const std::string before = Motewerk::formatEffect({"e", "", {emitter}});
        std::string why;
        ASSERT_EQ(setEmitterNumber(&emitter, c.key, c.value, &why), c.accepted) << why;
        const std::string after = Motewerk::formatEffect({"e", "", {emitter}});
        if (!c.accepted) {
            EXPECT_EQ(why, c.why);
            // A refusal must come before any assignment: the emitter still formats as it did.
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after, before) << "nothing changed";
        }
    }
    // The table shows that something changed but not what. These calls read the member itself, to
    // catch a key wired to the wrong one.
    Motewerk::EffectEmitter emitter = Motewerk::EffectEmitter{};
    std::string why;
    ASSERT_TRUE(setEmitterNumber(&emitter, "speed.max.y", 44, &why));
    EXPECT_EQ(emitter.maxSpeed.y, 44);
    ASSERT_TRUE(setEmitterNumber(&emitter, "green.end", 0.25, &why));
    EXPECT_EQ(emitter.green.end, 0.25f);
    ASSERT_TRUE(setEmitterText(&emitter, "sprite", "flake.tga", &why));
    EXPECT_EQ(emitter.sprite, "flake.tga");
    EXPECT_FALSE(setEmitterText(&emitter, "colour", "red", &why));
    EXPECT_EQ(why, "unknown parameter \"colour\"");
}

// Every kind of float: the effect files' own values, powers of ten and two, the limits,
// subnormals, and a spread of bit patterns across the whole range.
std::vector<float> floatsToConvert() {
    std::vector<float> values = {
        0.0f,          -0.0f,           0.1f,     0.2f,  0.3f,  1.0f / 3.0f, 0.025f,
        0.55f,         1e-5f,           9.99e-6f, 1e16f, 1e15f, 123456.79f,  16777216.0f,
        3.4028235e38f, 1.17549435e-38f, 1e-45f,   2.5f,  -4.75f};
    std::uint32_t bits = 12345u;
    // The unsigned arithmetic wraps modulo 2^32. With an odd increment and a multiplier that is 1
    // modulo 4 the sequence has full period, so no bit pattern repeats within these steps.
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Patterns with all exponent bits set are infinities or NaNs, about one in 256, and are
        // left out.
        if (std::isfinite(f))
            values.push_back(f);
    }
    return values;
}

TEST(CharconvFloatsTest, WritesWhatThisPlatformsToCharsWrites) {
    const std::chars_format formats[] = {std::chars_format::general, std::chars_format::fixed,
                                         std::chars_format::scientific};
    int checked = 0;
    for (const float value : floatsToConvert()) {
        for (const std::chars_format format : formats) {
            char expected[128];
            char actual[128];
            // The overload without a format picks the shorter of fixed and scientific notation,
            // which differs from passing general. The page's general has to match the former.
            const auto want =
                format == std::chars_format::general
                    ? std::to_chars(expected, expected + sizeof expected, value)
                    : std::to_chars(expected, expected + sizeof expected, value, format);
            const auto got =
                Motewerk::web_compat::floatToChars(actual, actual + sizeof actual, value, format);
            // Neither buffer is null-terminated; the returned pointers mark where the text ends.
            ASSERT_EQ(std::string(actual, got.ptr), std::string(expected, want.ptr))
                << "value bits " << std::hexfloat << value << " format "
                << static_cast<int>(format);
            ++checked;
        }
    }
    // Guards against a list that shrank unnoticed: about 199,000 finite values times three formats
    // gives nearly 600,000 comparisons.
    EXPECT_GT(checked, 300000);
    char small[2];
    // "0.125" takes five characters and the buffer has two.
    EXPECT_EQ(
        Motewerk::web_compat::floatToChars(small, small + 2, 0.125f, std::chars_format::general).ec,
        std::errc::value_too_large);
}

TEST(CharconvFloatsTest, ReadsWhatThisPlatformsFromCharsReads) {
    for (const float value : floatsToConvert()) {
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value);
        float expected = 7.0f;
        float actual = 7.0f;
        const auto want = std::from_chars(text, end.ptr, expected);
        const auto got = Motewerk::web_compat::floatFromChars(text, end.ptr, actual);
        ASSERT_EQ(got.ec, want.ec) << text;
        ASSERT_EQ(got.ptr, want.ptr) << text;
        // Comparing bytes tells -0 from 0, which == would treat as equal.
        ASSERT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << text;
    }
    // Halfway cases and texts a JSON number can be.
    const char* texts[] = {"0.1", "1e-50", "3.4028236e38",         "1e39", "-0", "16777217", "+1",
                           "",    "2.5e",  "7.006492321624085e-46"};
    // For example, 16777217 lies midway between two floats and ties to the even 16777216, "+1" is
    // refused because from_chars takes no leading plus, and "2.5e" reads 2.5 and stops at the e.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const char* last = text + std::strlen(text);
        float expected = 7.0f;
        float actual = 7.0f;
        const auto want = std::from_chars(text, last, expected);
        const auto got = Motewerk::web_compat::floatFromChars(text, last, actual);
        EXPECT_EQ(got.ec, want.ec);
        // On an error the code alone has to agree; the end pointer and the value are compared
        // after a success.
        if (want.ec == std::errc()) {
            EXPECT_EQ(got.ptr, want.ptr);
            EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0);
        }
    }
}

}  // namespace
