// Asks for memory before it is read: the listings stand all over tens of
// megabytes of held bytes, and each first look at one would wait for it.
#pragma once

namespace mg {

inline void prefetch(const void* at) {
#if defined(__GNUC__)
  __builtin_prefetch(at);
#else
  (void)at;
#endif
}

}  // namespace mg
