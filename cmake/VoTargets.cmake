# Helpers shared by every area.
#
# vo_add_area(NAME DIRS dir... [DEPS lib...])
#   One static library per area, built from every .cpp below the listed
#   folders (relative to the calling CMakeLists). New files are picked up
#   on the next build without editing this list. An area without sources
#   yet is an interface library that passes its dependencies on.
function(vo_add_area name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp")
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# vo_add_test_suite(NAME DIRS dir... [EXCLUDE dir...] DEPS lib...)
#   One GoogleTest executable per area, from every .cpp below the folders,
#   leaving out the folders listed under EXCLUDE (suites of their own).
function(vo_add_test_suite name)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp")
    list(APPEND srcs ${found})
  endforeach()
  foreach(d IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${d}/")
  endforeach()
  # A suite whose folder holds no tests yet is left out until it does.
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} vo_test_support GTest::gtest)
  # The sanitizer build runs with the geometry heap pools off, so that every
  # geometry allocation is one the sanitizer sees.
  if(VO_SANITIZE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QX_GEHEAP_DISABLE=1")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# vo_uses_rapidjson(file...)
#   Sources that include rapidjson 1.1 (Debian 12): one of its templates
#   assigns to a const member, which clang 19 rejects even when the
#   template is never used; under clang 19 and later these files parse
#   templates only when they are used. Call it where the files' target is
#   made.
function(vo_uses_rapidjson)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 19)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS
                                "-fdelayed-template-parsing;-Wno-delayed-template-parsing-in-cxx20")
  endif()
endfunction()
