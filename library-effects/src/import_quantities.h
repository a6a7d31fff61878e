// The quantities of an imported file, flattened to one name each: a .pex element's attribute
// "value" is the element's name ("speed"), its other attributes follow it ("startColor" +
// "red" is "startColorRed", as a property list's key writes it). Names compare without case.
#ifndef GLINTKIT_EFFECTS_IMPORT_QUANTITIES_H
#define GLINTKIT_EFFECTS_IMPORT_QUANTITIES_H

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace Motewerk {
namespace detail {

struct ImportQuantity {
    std::string name;  // as the file writes it
    std::string key;   // name in lower case, what lookups compare
    int line = 0;
    bool isNumber = false;
    double number = 0.0;  // when isNumber
    std::string text;     // as written (a number's text too)
    mutable bool used = false;
};

class ImportQuantities {
  public:
    // Adds a quantity; a name seen before is kept as it was and reported by duplicates().
    void add(const std::string& name, int line, const std::string& text);

    // The quantity named key (lower case) and marks it used; null when the file lacks it.
    const ImportQuantity* find(const std::string& key) const;

    // The quantity's number, or fallback when the file lacks it or it is not a number.
    double number(const std::string& key, double fallback) const;

    const std::vector<ImportQuantity>& all() const { return items_; }
    const std::vector<ImportQuantity>& duplicates() const { return duplicates_; }

  private:
    std::vector<ImportQuantity> items_;
    std::vector<ImportQuantity> duplicates_;
    std::unordered_map<std::string, std::size_t> index_;  // key -> place in items_
};

// name in ASCII lower case.
std::string lowerCase(const std::string& name);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_IMPORT_QUANTITIES_H
