#pragma once

#include <string>

/// One small model, written in each form and version: a 40-point square around the origin that faces +z, textured with
/// "skin.png" and bound to the bone "hand". The bones are "root", "arm" at x 10 and "hand" at y 5 above that. The clip
/// "slide" moves the hand 100 to the right in a second; "lift", in versions that hold several, 100 up in two.
namespace engine::test {

/// Of version 0.<minor>.
std::string binaryModel(int minor);
/// The same content; the counterpart of minor 1 is called version 1.2.
std::string jsonModel(int minor);
/// A PNG of one colour.
std::string plainImage(int width, int height, unsigned char red, unsigned char green, unsigned char blue);

/// The text with the first `from` in it replaced. Throws when there is none.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

}  // namespace engine::test
