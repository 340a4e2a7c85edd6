// The implementations of the stb headers the kit uses, compiled once here (with warnings off for this file).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// The decoder's settings we never change and the failure text we never read need no copy per thread; thread-local
// storage in a library that hosts load and unload is one more thing to go wrong (the sanitizers' leak check reads
// the dynamic TLS of an unloaded library and crashes).
#define STBI_NO_THREAD_LOCALS
// Without thread-local storage the failure text would be one global that two instances decoding at once on two
// threads both write; it is never read, so it is never written.
#define STBI_NO_FAILURE_STRINGS
#include <stb/stb_image.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
