// The table of an emitter's keys against what must agree with it: the member initialisers,
// the reference table of docs/effect-files.md, the fuzzing dictionary; and what it drives:
// every key read into its own member and written back.
#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using Motewerk::EffectEmitter;
using Motewerk::EffectKey;
using Motewerk::EffectValueKind;
using Motewerk::listEmitterKeys;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened fails the
// expectation with its path but does not stop the caller, which goes on with an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(in.good() || in.eof()) << path;
    return text.str();
}

// Empty pieces are kept, so n separators give n + 1 parts and an empty text gives one empty part.
// Callers can therefore take part 0 without a check. "life.min" split at "." gives "life" and
// "min".
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos;
         from = at + separator.size())
        parts.push_back(text.substr(from, at - from));
    // What follows the last separator, or the whole text if there was none.
    parts.push_back(text.substr(from));
    return parts;
}

// Strips spaces and backquotes in any mix from both ends and leaves those inside alone, so a table
// cell such as "`life.min` " becomes "life.min".
std::string trimmed(std::string text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '`'))
        text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '`'))
        text.pop_back();
    return text;
}

TEST(EffectSchemaTest, ANewEmitterHoldsTheTablesDefaults) {
    // Declared without braces on purpose for the checks below: a member without an initialiser
    // would not be set to zero here.
    const EffectEmitter fresh;
    for (const EffectKey& key : listEmitterKeys()) {
        SCOPED_TRACE(key.path);
        if (key.kind == EffectValueKind::Text) {
            // A key with a fixed set of words has the first as its default, so the order of the
            // choices matters; free text starts empty.
            const std::vector<std::string> choices = Motewerk::listKeyChoices(key);
            // The accessor takes a mutable emitter, hence the cast. The object is const, so the
            // result may only be read.
            EXPECT_EQ(*key.text(const_cast<EffectEmitter&>(fresh)),
                      choices.empty() ? "" : choices.front());
        } else if (key.kind == EffectValueKind::Stops) {
            EXPECT_TRUE(key.stops(const_cast<EffectEmitter&>(fresh))->empty());
            EXPECT_TRUE(key.components == 1 || key.components == 3);
        } else {
            EXPECT_EQ(Motewerk::readKeyNumber(key, fresh), key.defaultValue);
            // The default has to lie within the key's own range, or an editor that holds values to
            // that range could not show it.
            EXPECT_GE(key.defaultValue, key.lowest);
            EXPECT_LE(key.defaultValue, key.highest);
        }
    }
    EXPECT_EQ(fresh.origin.w, 1);
    // The braced emitter has its members without initialisers set to zero, so equal text means
    // that both ways of creating one write the same file.
    EXPECT_EQ(Motewerk::formatEffect({"", "", {fresh}}),
              Motewerk::formatEffect({"", "", {Motewerk::EffectEmitter{}}}));
}

// Every key is read into its own member and nothing else: a file that sets one key away from
// its default gives the default emitter with that one member changed.
TEST(EffectSchemaTest, EachKeyIsReadIntoItsOwnMemberAndWrittenBack) {
    // For each key the test builds a small file and parses it, sets the same value through the
    // table's accessors on a default emitter, and compares the two as formatted text.
    for (const EffectKey& key : listEmitterKeys()) {
        SCOPED_TRACE(key.path);
        const std::vector<std::string> parts = split(key.path, ".");
        // One step from the default: a value every rule accepts.
        const double changed = key.kind == EffectValueKind::Flag      ? 1.0 - key.defaultValue
                               : key.kind == EffectValueKind::Integer ? key.defaultValue + 1
                                                                      : 0.25;
        // A key that takes one of a few words takes its second.
        const std::vector<std::string> choices = Motewerk::listKeyChoices(key);
        // With a fixed set of words the first is the default, so only a later one counts as a
        // change. The test needs at least two choices, as at(1) throws otherwise.
        const std::string word = choices.empty() ? "odd" : choices.at(1);
        // A key of stops takes one stop at age 0.25 of value 0.25.
        std::string stop = "[0.25";
        // The age comes first, then one number per component. With three components the finished
        // value is [[0.25, 0.25, 0.25, 0.25]], a list that holds one stop.
        for (int c = 0; c < key.components; ++c)
            stop += ", 0.25";
        std::string value = key.kind == EffectValueKind::Stops  ? "[" + stop + "]]"
                            : key.kind == EffectValueKind::Text ? "\"" + word + "\""
                            : key.kind == EffectValueKind::Flag
                                ? (changed != 0.0 ? "true" : "false")
                            : key.kind == EffectValueKind::Integer ? std::to_string(int(changed))
                                                                   : "0.25";
        // Wraps the value from the innermost part outwards and stops before part 0, which is
        // written as the emitter's own key. For life.min and 41 this gives {"min": 41}, placed
        // after "life" below. A path of one part is not wrapped.
        for (std::size_t i = parts.size(); i-- > 1;)
            value = "{\"" + parts[i] + "\": " + value + "}";
        // The count is left out when it is the key under test, so that it does not appear twice.
        // Elsewhere 50 has to equal the member's default, because the expected emitter below never
        // sets it.
        const std::string particles =
            key.path == std::string("particles") ? "" : "\"particles\": 50, ";
        // A sub-emitter's name needs the emitter it names.
        const bool namesChild =
            key.kind == EffectValueKind::Text && key.version == 2 && choices.empty();
        const std::string child = namesChild ? ", {\"name\": \"odd\", \"particles\": 1}" : "";
        const std::string text =
            "{\"format\": \"glintkit-effect\", \"version\": " + std::to_string(key.version) +
            ", \"emitters\": [{" + particles + "\"" + parts[0] + "\": " + value + "}" + child +
            "]}";
        Motewerk::Effect effect;
        Motewerk::EffectError error;
        ASSERT_TRUE(Motewerk::parseEffect(text, "t.json", &effect, &error)) << error.text();
        EffectEmitter expected;
        if (key.kind == EffectValueKind::Text)
            *key.text(expected) = word;
        else if (key.kind == EffectValueKind::Stops)
            key.stops(expected)->push_back(
                {0.25f,
                 {0.25f, key.components == 3 ? 0.25f : 0.0f, key.components == 3 ? 0.25f : 0.0f}});
        else
            ASSERT_TRUE(Motewerk::writeKeyNumber(key, &expected, changed, nullptr));
        // The same emitter that the child text describes; it is saved only when the key names it.
        EffectEmitter odd;
        odd.name = "odd";
        odd.particles = 1;
        const std::string saved =
            Motewerk::formatEffect({"", "",
                                    namesChild ? std::vector<EffectEmitter>{expected, odd}
                                               : std::vector<EffectEmitter>{expected}});
        // The whole saved text is compared, so a value read into a second written member as well
        // shows up here.
        EXPECT_EQ(Motewerk::formatEffect(effect), saved);
        // Guards the comparison above: if the writer left the key out, both sides would be equal
        // and prove nothing.
        EXPECT_NE(saved, Motewerk::formatEffect({"", "", {EffectEmitter()}}));
    }
}

// An editor holds a value to the table's range, so the range must be the format's own: its
// lowest value loads, and the whole number below it (where there is one) is refused.
TEST(EffectSchemaTest, TheRangesAreTheFormatsOwn) {
    // Only whole-number keys have a next value below their lowest.
    for (const EffectKey& key : listEmitterKeys()) {
        if (key.kind != EffectValueKind::Integer)
            continue;
        SCOPED_TRACE(key.path);
        const auto loads = [&](double value) {
            const std::vector<std::string> parts = split(key.path, ".");
            // The wider integer type is needed because the value below life.min's lowest is
            // -2147483649, outside 32 bits. Formatting the double directly would add decimals.
            std::string text = std::to_string(static_cast<long long>(value));
            // A life's upper bound counts only from a lower bound of 1 on.
            const std::string lifeFrom = key.path == std::string("life.max") ? "\"min\": 0, " : "";
            // The lower life bound has to go inside the same nested object as the upper one, so it
            // is added while wrapping: "life": {"min": 0, "max": ...}.
            for (std::size_t i = parts.size(); i-- > 1;)
                text = "{" + lifeFrom + "\"" + parts[i] + "\": " + text + "}";
            const std::string particles =
                key.path == std::string("particles") ? "" : "\"particles\": 50, ";
            Motewerk::Effect effect;
            Motewerk::EffectError error;
            return Motewerk::parseEffect(
                "{\"format\": \"glintkit-effect\", \"version\": " + std::to_string(key.version) +
                    ", \"emitters\": [{" + particles + "\"" + parts[0] + "\": " + text + "}]}",
                "t.json", &effect, &error);
        };
        EXPECT_TRUE(loads(key.lowest));
        EXPECT_FALSE(loads(key.lowest - 1));
    }
}

// The emitter table of docs/effect-files.md: its keys in the table's order, each with the
// type word of its kind and its default.
TEST(EffectSchemaTest, TheReferenceTableOfTheDocsListsEveryKeyWithItsTypeAndDefault) {
    const std::string docs = readText(std::string(GLINTKIT_DOCS_DIR) + "/effect-files.md");
    const std::size_t section = docs.find("### An emitter");
    ASSERT_NE(section, std::string::npos);
    // The table is taken to start at the first line after the heading that begins with a bar and
    // to end at the first blank line, so a blank line inside it would cut it short.
    const std::size_t tableStart = docs.find("\n|", section);
    const std::size_t tableEnd = docs.find("\n\n", tableStart);
    const std::vector<std::string> lines =
        split(docs.substr(tableStart + 1, tableEnd - tableStart - 1), "\n");
    ASSERT_GT(lines.size(), 2u);
    std::vector<std::string> documented;
    // Rows 0 and 1 are the header and the rule beneath it.
    for (std::size_t row = 2; row < lines.size(); ++row) {
        const std::vector<std::string> cells = split(lines[row], " | ");
        ASSERT_GE(cells.size(), 4u) << lines[row];
        // The first cell still has the row's opening "| ", which is cut off. One row may list
        // several keys, separated by commas.
        const std::vector<std::string> keys = split(cells[0].substr(2), ", ");
        // Whatever follows a colon in the default cell is explanation and is dropped before the
        // defaults are separated.
        std::vector<std::string> defaults = split(split(cells[3], ":")[0], ", ");
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::string path = trimmed(keys[k]);
            documented.push_back(path);
            const EffectKey* key = Motewerk::findEmitterKey(path);
            ASSERT_NE(key, nullptr) << path;
            SCOPED_TRACE(path);
            const char* type = key->kind == EffectValueKind::Text      ? "string"
                               : key->kind == EffectValueKind::Integer ? "integer"
                               : key->kind == EffectValueKind::Number  ? "number"
                               : key->kind == EffectValueKind::Stops   ? "stops"
                                                                       : "boolean";
            EXPECT_EQ(trimmed(cells[1]), type);
            // A single default counts for every key of the row; otherwise the row needs one for
            // each key, in the same order.
            const std::string fallback = trimmed(defaults[defaults.size() == 1 ? 0 : k]);
            // A required key has no default in the docs to compare, but its type has been checked
            // and its path counts in the order check.
            if (fallback == "required")
                continue;
            const std::vector<std::string> choices = Motewerk::listKeyChoices(*key);
            if (key->kind == EffectValueKind::Stops)
                EXPECT_EQ(fallback, "none");
            else if (key->kind == EffectValueKind::Text)
                EXPECT_EQ(fallback, "\"" + (choices.empty() ? "" : choices.front()) + "\"");
            else if (key->kind == EffectValueKind::Flag)
                EXPECT_EQ(fallback, key->defaultValue != 0.0 ? "true" : "false");
            else
                EXPECT_EQ(std::strtod(fallback.c_str(), nullptr), key->defaultValue) << fallback;
        }
    }
    std::vector<std::string> table;
    for (const EffectKey& key : listEmitterKeys())
        table.push_back(key.path);
    // Comparing the lists in order catches a missing key, a repeated one and a row out of place.
    EXPECT_EQ(documented, table);
}

TEST(EffectSchemaTest, TheFuzzingDictionaryHoldsEveryPartOfEveryKey) {
    const std::string dictionary = readText(GLINTKIT_FUZZ_DICTIONARY);
    for (const EffectKey& key : listEmitterKeys()) {
        std::vector<std::string> words = split(key.path, ".");
        for (const std::string& choice : Motewerk::listKeyChoices(key))
            words.push_back(choice);
        for (const std::string& part : words) {
            // Dictionary entries are quoted strings with escaped quotes inside, so for life this
            // looks for "\"life\"". The quotes on both sides keep a short word from matching
            // inside a longer one.
            EXPECT_NE(dictionary.find("\"\\\"" + part + "\\\"\""), std::string::npos)
                << part << " of " << key.path;
        }
    }
}

TEST(EffectSchemaTest, TheJsonForEditorsHasARowPerKey) {
    const std::string json = Motewerk::formatEmitterKeysAsJson();
    std::size_t rows = 0;
    // Moving on by one character after a match is enough to find the next one and not the same one
    // again.
    for (std::size_t at = 0; (at = json.find("\"path\":", at)) != std::string::npos; ++at)
        ++rows;
    EXPECT_EQ(rows, listEmitterKeys().size());
    // One row is spelled out to fix the order of the fields and the way numbers are written, such
    // as 40.0 for a whole number. The match ends after the label, so later fields are free to
    // change.
    EXPECT_NE(json.find("{\"path\":\"life.min\",\"member\":\"minLife\",\"kind\":\"integer\","
                        "\"default\":40.0,\"lowest\":-2147483648.0,\"highest\":2147483647.0,"
                        "\"unit\":\"frames\",\"label\":\"life min\""),
              std::string::npos)
        << json;
}

}  // namespace
