// The guard every exported entry of tessel and harrow runs its body in. Their callers are C-style
// hosts that cannot take an exception: a failed allocation, or any other exception on the way,
// becomes the entry's documented failure value instead of ending the host by std::terminate.
// Header only, so harrow's objects that do not link tessel use it too.
#pragma once

// body() or, when it throws, failure. Nothing is logged here: logging allocates, and the memory
// may be gone.
template <class R, class Body> R GuardedExport(R failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}
