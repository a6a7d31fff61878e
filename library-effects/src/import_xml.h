// The XML of an imported file, read with pugixml: no document type declaration is accepted
// (so no entity can be declared, let alone expanded; pugixml itself only knows the five
// predefined entities and character references), and every node knows its line.
#ifndef GLINTKIT_EFFECTS_IMPORT_XML_H
#define GLINTKIT_EFFECTS_IMPORT_XML_H

#include <glintkit/effects.h>

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace Motewerk {
namespace detail {

class ImportXml {
  public:
    // Parses text (UTF-8). \returns true; false with *error filled: a malformed file (at the
    // line and column where pugixml stopped) or one with a document type declaration.
    bool parse(const std::string& text, const std::string& fileName, EffectError* error);

    // The first element of the document.
    pugi::xml_node root() const { return document_.document_element(); }

    // The 1-based line a node starts on.
    int lineOf(const pugi::xml_node& node) const;

    // An error at the node's place.
    EffectError errorAt(const pugi::xml_node& node, const std::string& message) const;

    // A warning at the node's line ("FILE:LINE: warning: ...").
    EffectError warningAt(const pugi::xml_node& node, const std::string& message) const;

  private:
    // The offset of the '<' that begins the node.
    std::size_t startOf(const pugi::xml_node& node) const;

    std::string text_;
    std::string fileName_;
    std::vector<std::size_t> lineStarts_;  // the offset of each line's first byte
    pugi::xml_document document_;
};

// Whether two names are equal without regard to ASCII case.
bool sameName(const char* a, const char* b);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_IMPORT_XML_H
