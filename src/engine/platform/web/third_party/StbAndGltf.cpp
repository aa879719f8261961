// The web build's own copy of the image and glTF readers (the desktop links Debian's); the glTF
// reader brings the image reader and writer with it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
