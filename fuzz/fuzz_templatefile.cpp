// libFuzzer target: see fuzz::templateFile.
#include "fuzz/FuzzEntryPoints.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::prepare(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each input goes to fuzz::templateFile as raw bytes with its length; libFuzzer expects 0
    // back.
    fuzz::templateFile(data, size);
    return 0;
}
