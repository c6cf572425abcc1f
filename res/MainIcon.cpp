// Icon group 101: the program's icon in two sizes (drawn by script/make-icons).
#include <iterator>

#include "res/Templates.h"

namespace {
const IconImageTemplate images[] = {
    {32, 32, 4, ":/res/kestrune2-32.png"},
    {16, 16, 8, ":/res/kestrune2-16.png"},
};
}  // namespace

const IconGroupTemplate mainIconTemplate = {images, static_cast<int>(std::size(images))};
