#pragma once
// Fresh memory and the kernel: on some virtual machines a page that is touched for the first time
// costs far more than the work done in it, and asking for many pages at once costs less than taking
// them one fault at a time.

#include <cstddef>

namespace strovex {

// Asks the kernel for the whole pages of a large piece of memory just allocated, in one call rather
// than one fault per page as it is filled. Only a hint: kernels without it leave the faults as they
// were, and small pieces are left alone.
void PopulatePages(void* bytes, std::size_t size);

}  // namespace strovex
