/*
 * Keeps quantities in the order they are added and finds them by lower-case name. add() parses
 * each text as a number once, so lookups only read the result. find() marks what it returns as
 * used, also when number() calls it.
 */
#include "import_quantities.h"

#include <cmath>
#include <cstdlib>

namespace Motewerk {
namespace detail {

std::string lowerCase(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

namespace {

// A finite number written whole, with nothing after it but spaces.
bool readNumber(const std::string& text, double* value) {
    const char* start = text.c_str();
    char* end = nullptr;
    const double parsed = std::strtod(start, &end);
    if (end == start)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    // "12 " passes and "12px" does not; "1e999" overflows to infinity and is refused, as "inf" and
    // "nan" are.
    if (*end != '\0' || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

}  // namespace

void ImportQuantities::add(const std::string& name, int line, const std::string& text) {
    ImportQuantity quantity;
    quantity.name = name;
    quantity.key = lowerCase(name);
    quantity.line = line;
    quantity.text = text;
    quantity.isNumber = readNumber(text, &quantity.number);
    if (index_.count(quantity.key) != 0) {
        duplicates_.push_back(quantity);
        return;
    }
    // A position, not a pointer, because items_ may reallocate as it grows; size() before the push
    // is the new item's place.
    index_.emplace(quantity.key, items_.size());
    items_.push_back(quantity);
}

const ImportQuantity* ImportQuantities::find(const std::string& key) const {
    const auto found = index_.find(key);
    if (found == index_.end())
        return nullptr;
    const ImportQuantity& quantity = items_[found->second];
    quantity.used = true;
    return &quantity;
}

double ImportQuantities::number(const std::string& key, double fallback) const {
    const ImportQuantity* quantity = find(key);
    // A quantity whose text is not a number yields the fallback, yet find() has already marked it
    // used.
    return quantity != nullptr && quantity->isNumber ? quantity->number : fallback;
}

}  // namespace detail
}  // namespace Motewerk
