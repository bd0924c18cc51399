# Every header of the tree compiles alone, as the first and only line of a translation
# unit: none depends on what its includer happened to include before it.  Each becomes
# one source of an object library, built with the rest of the tree, so a header that
# leans on an earlier include fails the build.  The include paths and definitions are
# those of every library of the tree at once: the check is of the header's own includes.
file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/cli/*.h ${PROJECT_SOURCE_DIR}/model/*.h ${PROJECT_SOURCE_DIR}/profile/*.h
     ${PROJECT_SOURCE_DIR}/window/*.h ${PROJECT_SOURCE_DIR}/resources/*.h ${PROJECT_SOURCE_DIR}/platform/*.h
     ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/bench/*.h ${PROJECT_SOURCE_DIR}/fuzz/*.h)
# The headers of a display that this build leaves out cannot be compiled here.
if(NOT TARGET kf_x11)
  list(FILTER headers EXCLUDE REGEX "^(platform/x11|platform/choice|tests/x11)")
endif()
if(NOT TARGET kf_wayland_objects)
  list(FILTER headers EXCLUDE REGEX "^(platform/wayland|platform/choice/wayland|tests/wayland)")
endif()
set(sources)
foreach(header ${headers})
  string(MAKE_C_IDENTIFIER ${header} name)
  set(source ${CMAKE_BINARY_DIR}/tests/headers/alone/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
  list(APPEND sources ${source})
endforeach()
add_library(kf_headers_alone OBJECT ${sources})
foreach(library kf_window kf_cli kf_sim kf_display_choice kf_wayland_objects kf_x11 kf_x11_delivery kf_bitmap)
  if(TARGET ${library})
    target_link_libraries(kf_headers_alone PRIVATE ${library})
  endif()
endforeach()
target_link_libraries(kf_headers_alone PRIVATE GTest::gtest)
# What the test programs define for their fixtures.
target_compile_definitions(kf_headers_alone PRIVATE KF_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
