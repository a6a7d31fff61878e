/*
 * Loads XML text into a pugixml document and turns its nodes back into places in that text.
 * parse() must come first: it stores the text, the file name and the line starts that the other
 * methods read. startOf() finds a node's byte offset, from which lineOf() and errorAt() derive
 * their places; warningAt() builds on lineOf().
 */
#include "import_xml.h"

#include <algorithm>
#include <cstddef>

#include "text_place.h"

namespace Motewerk {
namespace detail {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool sameName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (lower(*a) != lower(*b))
            return false;
    }
    // Equal only if both names ended together: "ab" against "abc" stops with '\0' against 'c'.
    return *a == *b;
}

bool ImportXml::parse(const std::string& text, const std::string& fileName, EffectError* error) {
    text_ = text;
    fileName_ = fileName;
    lineStarts_.assign(1, 0);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '\n')
            lineStarts_.push_back(i + 1);
    }
    // parse_doctype keeps a declaration as a node, so that it can be refused; the default
    // flags would skip it silently.
    const unsigned flags = pugi::parse_default | pugi::parse_doctype;
    // load_buffer parses a copy of its own, so text_ stays unchanged, and with UTF-8 input
    // pugixml's offsets count the bytes of text_.
    const pugi::xml_parse_result result =
        document_.load_buffer(text_.data(), text_.size(), flags, pugi::encoding_utf8);
    if (!result) {
        const TextPlace place = placeOf(text_, static_cast<std::size_t>(result.offset));
        *error = EffectError{fileName_, place.line, place.column,
                             std::string("malformed XML: ") + result.description(),
                             EffectErrorKind::Invalid};
        return false;
    }
    for (pugi::xml_node node = document_.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) {
            *error = errorAt(node,
                             "a document type declaration is not read (it could declare "
                             "entities); remove it");
            return false;
        }
    }
    if (!root()) {
        *error =
            EffectError{fileName_, 0, 0, "the file holds no XML element", EffectErrorKind::Invalid};
        return false;
    }
    return true;
}

std::size_t ImportXml::startOf(const pugi::xml_node& node) const {
    // pugixml gives the offset of the node's name (or contents); its markup begins at the '<'
    // before it.
    const std::ptrdiff_t debug = node.offset_debug();
    // pugixml returns a negative offset when it has none, which becomes 0; the upper clamp keeps
    // the backward search inside the text.
    std::size_t offset = debug < 0 ? 0 : std::min(static_cast<std::size_t>(debug), text_.size());
    while (offset > 0 && (offset == text_.size() || text_[offset] != '<'))
        --offset;
    return offset;
}

int ImportXml::lineOf(const pugi::xml_node& node) const {
    const std::size_t offset = startOf(node);
    // The number of lines that start at or before the offset.
    const auto after =
        std::upper_bound(lineStarts_.begin(), lineStarts_.end(), static_cast<std::size_t>(offset));
    return static_cast<int>(after - lineStarts_.begin());
}

EffectError ImportXml::errorAt(const pugi::xml_node& node, const std::string& message) const {
    const TextPlace place = placeOf(text_, startOf(node));
    return EffectError{fileName_, place.line, place.column, message, EffectErrorKind::Invalid};
}

EffectError ImportXml::warningAt(const pugi::xml_node& node, const std::string& message) const {
    // Column 0 is passed because a warning names only the line.
    return EffectError{fileName_, lineOf(node), 0, message, EffectErrorKind::Warning};
}

}  // namespace detail
}  // namespace Motewerk
