# Per-target warning and sanitizer settings; nothing here touches global flags.

# Warnings for glintkit's own code.
function(glintkit_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(GLINTKIT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# AddressSanitizer and UndefinedBehaviorSanitizer, when GLINTKIT_SANITIZE is on. Every target
# of the build that runs code (library, tests, demo) takes them, so the runtime is the same.
function(glintkit_sanitize target)
  if(GLINTKIT_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                             -fno-sanitize-recover=undefined
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Both of the above.
function(glintkit_target_options target)
  glintkit_warnings(${target})
  glintkit_sanitize(${target})
endfunction()
