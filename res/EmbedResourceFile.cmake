# cmake -DINPUT=file.res -DOUTPUT=file.cpp -P EmbedResourceFile.cmake
# Writes the compiled resource file as the byte array the layer reads.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from res/Kestrune2.rc by the build; do not edit.
#include \"platform/qt/module_resources.h\"

const unsigned char moduleResourceFile[] = {
    ${bytes}
};
const std::size_t moduleResourceFileSize = ${size};
")
