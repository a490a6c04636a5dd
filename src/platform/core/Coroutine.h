#pragma once
// The coroutine library names in std, wherever they live: clang 14's libc++ (the web build's)
// has them only in <experimental/coroutine>, and its compiler looks for them there. Include
// this instead of <coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#if defined(__clang__)
// The compiler notes at every coroutine that this header is needed; that is known.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
