// Reading a particle .plist (an XML property list of one dict) into flat quantities.
#include <string>

#include "import_readers.h"

namespace Motewerk {
namespace detail {

namespace {

// Returns node itself when it is already an element, otherwise the next sibling that is one,
// passing over comments and other nodes between tags. The result is a null node when none is left.
pugi::xml_node nextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

// The value's text: numbers, strings and data as written, true as "1" and false as "0".
// \returns false for a type this reader does not take (dict, array, date).
bool valueText(const pugi::xml_node& value, std::string* text) {
    const char* type = value.name();
    if (sameName(type, "real") || sameName(type, "integer") || sameName(type, "string") ||
        sameName(type, "data")) {
        *text = value.text().get();
        return true;
    }
    // A boolean is carried by the element's name and has no text to read.
    if (sameName(type, "true") || sameName(type, "false")) {
        *text = sameName(type, "true") ? "1" : "0";
        return true;
    }
    return false;
}

}  // namespace

// Walks the dict as alternating key and value elements. A structural error ends the walk with
// false, and quantities added before it stay in place; a value of a type not taken only adds a
// warning and the walk goes on.
bool readPlistQuantities(const ImportXml& xml, ImportQuantities* quantities,
                         std::vector<EffectError>* warnings, EffectError* error) {
    const pugi::xml_node root = xml.root();
    if (!sameName(root.name(), "plist")) {
        *error = xml.errorAt(root,
                             std::string("the root element is <") + root.name() + ">, not <plist>");
        return false;
    }
    const pugi::xml_node dict = nextElement(root.first_child());
    if (!dict || !sameName(dict.name(), "dict")) {
        *error = dict ? xml.errorAt(dict, std::string("the property list holds <") + dict.name() +
                                              ">, not the <dict> of an emitter")
                      : xml.errorAt(root, "the property list holds no <dict>");
        return false;
    }
    for (pugi::xml_node key = nextElement(dict.first_child()); key;
         key = nextElement(key.next_sibling())) {
        if (!sameName(key.name(), "key")) {
            *error = xml.errorAt(key, std::string("<") + key.name() + "> where a <key> should be");
            return false;
        }
        const pugi::xml_node value = nextElement(key.next_sibling());
        const std::string name = key.text().get();
        // Two keys in a row mean the first lacks its value. Without this test the second key would
        // be taken as the value and every later pair would shift by one.
        if (!value || sameName(value.name(), "key")) {
            *error = xml.errorAt(key, "the key \"" + name + "\" has no value");
            return false;
        }
        std::string text;
        if (valueText(value, &text)) {
            // The line passed on is the key's, as in the warning below, so both point to the same
            // place in the file.
            quantities->add(name, xml.lineOf(key), text);
        } else {
            warnings->push_back(
                xml.warningAt(key, name + ": a <" + value.name() + "> value is not read"));
        }
        // Moves onto the value, so the loop's step to the next sibling lands on the following key.
        key = value;
    }
    return true;
}

}  // namespace detail
}  // namespace Motewerk
