// Whether a test may limit the process's address space (setrlimit RLIMIT_AS, ulimit -v) to
// make memory run out: the address sanitizer reserves far more address space than any such
// limit leaves, so under it GLINTKIT_NO_ADDRESS_LIMIT is defined and those tests skip.
#ifndef GLINTKIT_TESTS_SUPPORT_ADDRESS_LIMIT_H
#define GLINTKIT_TESTS_SUPPORT_ADDRESS_LIMIT_H

#if defined(__SANITIZE_ADDRESS__)
#define GLINTKIT_NO_ADDRESS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLINTKIT_NO_ADDRESS_LIMIT 1
#endif
#endif

#endif  // GLINTKIT_TESTS_SUPPORT_ADDRESS_LIMIT_H
