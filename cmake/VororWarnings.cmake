# The warnings every target of the project compiles with: link
# voror_warnings (PRIVATE) to a target to apply them.
if(NOT TARGET voror_warnings)
  add_library(voror_warnings INTERFACE)
  target_compile_options(voror_warnings INTERFACE -Wall -Wextra)
endif()
