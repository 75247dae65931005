#pragma once

namespace vemi {

// How a store file is opened.
struct StoreOptions
{
    bool readOnly = false;
    // How long a write waits for another program's lock before it fails.
    int busyTimeoutMs = 5000;
    // Whether a missing store file is made anew; off for a file that existed
    // before, so that a removed store is reported, not replaced by an empty one.
    bool createMissing = true;
};

} // namespace vemi
