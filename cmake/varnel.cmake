# Shared build rules of our own targets.

if(VARNEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings are errors in our own code only; third-party headers come in as system includes.
# GCC 12's optimiser reports bounds, overlaps and overflows in inlined library code that are not
# there: those three are off in optimised builds, where alone they appear; every other warning
# still stops the build.
function(varnel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      "$<$<NOT:$<CONFIG:Debug>>:-Wno-array-bounds;-Wno-restrict;-Wno-stringop-overflow>")
  endif()
endfunction()

# Targets that must be built before the tests run (package programs, libraries, assets).
function(varnel_package_target target)
  set_property(GLOBAL APPEND PROPERTY VARNEL_PACKAGE_TARGETS ${target})
endfunction()

# A shared library of the package. A name it uses but does not link is a link failure, so a layer that
# reaches into one it does not depend on fails to build.
function(varnel_library target)
  add_library(${target} SHARED ${ARGN})
  varnel_warnings(${target})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
  varnel_package_target(${target})
endfunction()

# Sources of one area: every .cpp below the folder.
function(varnel_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Adds every folder below the current one that holds a CMakeLists.txt (one program or library each).
function(varnel_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(d ${children})
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
