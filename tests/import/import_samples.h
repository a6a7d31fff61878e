// Sample .pex and particle .plist files for the import's tests, written from the formats'
// public facts: a .pex is a particleEmitterConfig element with one element per quantity, a
// .plist a property list whose dict holds the same quantities as keys.
#ifndef GLINTKIT_TESTS_IMPORT_SAMPLES_H
#define GLINTKIT_TESTS_IMPORT_SAMPLES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace glintkit_test {

// A .pex file of the given elements, each a line such as <speed value="120"/>, one a line
// after the XML declaration and the root element's line (so element i is on line i + 3).
std::string pexFile(const std::vector<std::string>& elements);

// A .plist file of the given key and value elements (<real>2</real>, <true/>, ...), each pair
// on its own line after the four lines of the header.
std::string plistFile(const std::vector<std::pair<std::string, std::string>>& entries);

// A width x height PNG of one colour (R, G, B, A).
std::string solidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint8_t a);

// A width x height TIFF of one colour (R, G, B and an unassociated alpha), deflated.
std::string solidTiff(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                      std::uint8_t a);

// bytes gzip-compressed and base64-encoded, as textureImageData holds an image.
std::string gzipBase64(const std::string& bytes);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_IMPORT_SAMPLES_H
