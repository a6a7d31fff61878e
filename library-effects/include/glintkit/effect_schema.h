// glintkit effects: the keys of an emitter in an effect file, one row each.
//
// The table is the one description of the format's emitter keys: the reader, the writer (its
// key order), the "did you mean" suggestions, the documented defaults (which EffectEmitter's
// member initialisers hold; a test keeps the two in step), the fuzzing dictionary and the
// editors' controls (the studio's and the playground's) all come from it. A new key is one
// row here and the code of its behaviour.
//
// Names: types are nouns (EffectKey), functions begin with a verb (findEmitterKey).
#ifndef GLINTKIT_EFFECT_SCHEMA_H
#define GLINTKIT_EFFECT_SCHEMA_H

#include <glintkit/effects.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Motewerk {

/// What a key's value is in a file.
enum class EffectValueKind {
    Text,     ///< a JSON string
    Integer,  ///< a whole JSON number that fits in 32 bits
    Number,   ///< any JSON number that fits in a float, rounded to the nearest float
    Flag,     ///< true or false
    /// Stops over the life axis (EffectStops): an array of arrays, each the stop's age (0 to
    /// 1, in order) followed by its value's components (EffectKey::components numbers, each
    /// within the row's lowest and highest). A file leaves the key out rather than give no
    /// stops; the default is no stops.
    Stops,
};

/// How an editor shows a key.
enum class EffectWidget {
    Field,          ///< a field of its own (keys under one object share one row in the studio)
    ColourChannel,  ///< one channel of a colour: "red.start", "green.start" and "blue.start"
                    ///< make the start colour's picker, the ".end" keys the end colour's
};

/// What an edit of a key needs of a playing effect.
enum class EffectEditNeeds {
    Nothing,    ///< a name: nothing plays differently
    Rebuild,    ///< the emitter built again
    ReloadAll,  ///< the whole effect loaded again (sprites)
};

/// One key of an emitter.
struct EffectKey {
    const char* path;    ///< as in a file, dotted below the emitter: "life.min"
    const char* member;  ///< the EffectEmitter member it maps to: "minLife", "origin.x"
    EffectValueKind kind;
    double defaultValue;  ///< the documented default (Flag: 0 or 1; Text: always "", or the
                          ///< first of choices)
    double lowest;        ///< the format's range: what a file may hold (Number: any float)
    double highest;
    const char* unit;     ///< "frames"; empty when the value has none
    const char* label;    ///< what editors call it: "life min"
    const char* meaning;  ///< one line
    double step;          ///< an editor's step (the page's number fields)
    float dragSpeed;      ///< change per pixel dragged in the studio
    EffectWidget widget;
    EffectEditNeeds edit;
    /// Where the value lives in an emitter: the member of the row's kind; null for the others.
    std::int32_t* (*integer)(EffectEmitter&);
    float* (*number)(EffectEmitter&);
    bool* (*flag)(EffectEmitter&);
    std::string* (*text)(EffectEmitter&);
    /// The format version that brought the key: 1, or 2 for the keys the effects layer acts
    /// on (an emitter's spawn area, spread, mirror, speed scale, acceleration and y drag). A
    /// file that holds a version-2 key says "version": 2; findFormatVersion tells which an
    /// effect needs.
    int version = 1;
    /// For a Text key that takes one of a few words: those words, separated by '|', the
    /// default first ("point|line|rectangle"); null for free text.
    const char* choices = nullptr;
    /// For a Stops key: where its stops live, and the numbers of a stop's value (1 for a
    /// curve, 3 for a colour gradient); lowest and highest hold each of those numbers.
    EffectStops* (*stops)(EffectEmitter&) = nullptr;
    int components = 0;
};

/// Every key of an emitter, in the order a saved file writes them. Valid for the life of the
/// program.
GLINTKIT_EFFECTS_API const std::vector<EffectKey>& listEmitterKeys();

/// The row of the key at path ("speed.max.y"), or null when path names none (an object such as
/// "speed", or no key at all).
GLINTKIT_EFFECTS_API const EffectKey* findEmitterKey(const std::string& path);

/// The keys an object of an emitter holds: "" for the emitter itself, then for instance
/// "speed" or "speed.min"; in table order, each once. Empty for a path that holds no object.
GLINTKIT_EFFECTS_API std::vector<std::string> listObjectKeys(const std::string& objectPath);

/// A numeric key's value in emitter as a double (exact for every Integer, Number and Flag);
/// 0 for a Text or Stops key.
GLINTKIT_EFFECTS_API double readKeyNumber(const EffectKey& key, const EffectEmitter& emitter);

/// Writes a number into a numeric key of *emitter: an Integer takes a whole number within 32
/// bits, a Number any finite value that fits in a float (rounded to float), a Flag 0 or 1.
/// \returns true; false with the reason in *why (when not null), *emitter unchanged (Text and
/// Stops keys take no number).
GLINTKIT_EFFECTS_API bool writeKeyNumber(const EffectKey& key, EffectEmitter* emitter, double value,
                                         std::string* why);

/// The words a Text key takes, the default first; empty for free text.
GLINTKIT_EFFECTS_API std::vector<std::string> listKeyChoices(const EffectKey& key);

/// Whether stops hold what a Stops key allows: at least one stop, each age finite, from 0 to
/// 1 and no lower than the one before, each of the first key.components numbers of a value
/// finite and within key.lowest and key.highest. \returns true; false with the reason in
/// *why (when not null) and the stop's place (from 0) in *stop (when not null).
GLINTKIT_EFFECTS_API bool checkStops(const EffectKey& key, const EffectStops& stops,
                                     std::string* why, std::size_t* stop);

/// The value of stops at age (clamped to 0 to 1): linear between the stops around it, the
/// first stop's value before it and the last's after. Stops of the same age make a step: at
/// that age the later one holds. Needs at least one stop.
GLINTKIT_EFFECTS_API std::array<float, 3> sampleStops(const EffectStops& stops, double age);

/// The format version an effect needs: 2 when any emitter holds a version-2 key away from its
/// default (a Stops key: any stops), or the effect has a duration or loops, else 1. When it
/// is 2 and firstKey is not null, *firstKey is that key's path ("spread", or "duration" at
/// the effect's top), for messages that name it.
GLINTKIT_EFFECTS_API int findFormatVersion(const Effect& effect, std::string* firstKey);

/// The same for one emitter.
GLINTKIT_EFFECTS_API int findEmitterVersion(const EffectEmitter& emitter, std::string* firstKey);

/// The table as JSON, for an editor in another language: an array of objects with the
/// members path, member, kind ("text", "integer", "number", "flag", "stops"), default,
/// lowest, highest, unit, label, meaning, step, widget ("field", "colour-channel"), edit
/// ("nothing", "rebuild", "reload-all"), version (1 or 2), choices (an array of words,
/// empty for free text and numbers) and components (the numbers of a stop's value; 0 for
/// other kinds).
GLINTKIT_EFFECTS_API std::string formatEmitterKeysAsJson();

}  // namespace Motewerk

#endif  // GLINTKIT_EFFECT_SCHEMA_H
