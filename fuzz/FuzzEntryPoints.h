#pragma once

#include <cstddef>
#include <cstdint>

// What each fuzz target does with one input, shared with the replay test so
// that both run exactly the same code. Every entry point feeds the bytes to
// the product's own readers; a refusal (a decode error, a refused picture, an
// import error, a store that is not ours) is a normal outcome. A broken
// promise of the product (a refusal without a message, a decoded object that
// cannot be read back) aborts, which the fuzzer reports as a crash. Each
// returns true when the product accepted the input (decoded the object or the
// picture, read the file, opened the store), false when it refused it.
namespace fuzz {

// Once per process, before the first input: the Qt application object that
// the image and SQL plug-ins need.
void prepare(int* argc, char*** argv);

// The bytes of stored rows, as the store keeps them: the first row is the
// object; each further row (after a kRowSeparator) is an object that the
// first may refer to, resolved as the store resolves depth 2.
bool storedObject(const uint8_t* data, size_t size);
// The first byte chooses how the picture arrives: a file the user picked
// (read through the file guard) or a stored picture of a given format.
bool schematicPicture(const uint8_t* data, size_t size);
// A CGATS file read and turned into the library and standards it would add.
bool cgatsImport(const uint8_t* data, size_t size);
// The bytes of a database file, opened read-only as a store; its trees and
// objects of every type are read.
bool storeFile(const uint8_t* data, size_t size);

// A job template file. The first byte chooses how the rest arrives: as the
// whole file, or (odd) as the content behind a header that is right for it,
// so that the fuzzer reaches the decoder past the checksum.
bool templateFile(const uint8_t* data, size_t size);

// Separates the rows of a storedObject input.
constexpr char kRowSeparator[] = "\n#member#\n";

} // namespace fuzz
