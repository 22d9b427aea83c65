# Helpers shared by the folders' CMakeLists.

# sonavel_static_library(<target> [DIRECTORY <dir>] LIBS <libs...>)
# A static library of every .cpp in the calling folder, built position-independent so that
# the shared libraries of the deliverables can link it. Headers are found from the source root.
function(sonavel_static_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  target_precompile_headers(${target} PRIVATE <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <vector> <string>)
endfunction()
