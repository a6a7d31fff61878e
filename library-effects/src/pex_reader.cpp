// Reading a .pex file's particleEmitterConfig into flat quantities.
#include <string>

#include "import_readers.h"

namespace Motewerk {
namespace detail {

namespace {

// The flat name of one attribute: "value" names the quantity itself, the texture's name and
// data take the names a property list gives them, any other attribute follows its element.
std::string flatName(const std::string& element, const std::string& attribute) {
    if (sameName(attribute.c_str(), "value"))
        return element;
    if (sameName(element.c_str(), "texture")) {
        if (sameName(attribute.c_str(), "name"))
            return "textureFileName";
        if (sameName(attribute.c_str(), "data"))
            return "textureImageData";
    }
    return element + attribute;
}

}  // namespace

bool readPexQuantities(const ImportXml& xml, ImportQuantities* quantities,
                       std::vector<EffectError>* warnings, EffectError* error) {
    const pugi::xml_node root = xml.root();
    if (!sameName(root.name(), "particleEmitterConfig")) {
        *error = xml.errorAt(root, std::string("the root element is <") + root.name() +
                                       ">, not <particleEmitterConfig>");
        return false;
    }
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        const std::string element = node.name();
        if (node.first_child().type() == pugi::node_element)
            warnings->push_back(
                xml.warningAt(node, "<" + element + "> holds elements, which are not read"));
        if (!node.first_attribute()) {
            warnings->push_back(
                xml.warningAt(node, "<" + element + "> has no attributes: nothing read"));
            continue;
        }
        const int line = xml.lineOf(node);
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            quantities->add(flatName(element, attribute.name()), line, attribute.value());
        }
    }
    return true;
}

}  // namespace detail
}  // namespace Motewerk
