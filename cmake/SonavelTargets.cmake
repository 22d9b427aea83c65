# Helpers shared by the folders' CMakeLists.
#
# The product's code builds into one core shared library (sonavel_core: platform/* and app/common),
# the shared libraries of the deliverables (vtsvcl3, vtGraCtl3, vtDb1 ...) over it, and the app
# libraries (static, position-independent) over those. Every library of the product shares one
# precompiled header, the core's; every test program shares the test support library's.

# The headers most sources include, the widgets' among them: parsing Qt's widget headers was over half
# of what compiling a window cost.
set(SONAVEL_PCH_HEADERS <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QVariant> <QtCore/QFile>
  <QtCore/QDir> <QtGui/QKeyEvent> <QtWidgets/QApplication> <QtWidgets/QLabel> <QtWidgets/QPushButton>
  <QtWidgets/QLineEdit> <QtWidgets/QComboBox> <vector> <string>)

# Shared libraries link with --no-undefined, except in the fuzz build: there the sanitizer and
# libFuzzer runtimes are linked into each program only, and the libraries call them from there.
if(SONAVEL_FUZZ)
  set(SONAVEL_NO_UNDEFINED "")
else()
  set(SONAVEL_NO_UNDEFINED -Wl,--no-undefined)
endif()

# sonavel_core_sources([LIBS <outside libs...>] [LATE <outside libs...>])
# Adds every .cpp and .h of the calling folder to the core library; LIBS are the outside libraries
# (Qt, SQLite ...) that the folder's code needs. LATE are outside libraries whose headers the
# folder's code includes but which it loads at their first use (platform/late): the folder's
# sources take their include folders and definitions, and the core does not link them.
function(sonavel_core_sources)
  cmake_parse_arguments(ARG "" "" "LIBS;LATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  target_sources(sonavel_core PRIVATE ${sources})
  if(ARG_LIBS)
    target_link_libraries(sonavel_core PUBLIC ${ARG_LIBS})
  endif()
  foreach(late IN LISTS ARG_LATE)
    set_property(SOURCE ${sources} TARGET_DIRECTORY sonavel_core APPEND PROPERTY INCLUDE_DIRECTORIES
                 $<TARGET_PROPERTY:${late},INTERFACE_INCLUDE_DIRECTORIES>)
    set_property(SOURCE ${sources} TARGET_DIRECTORY sonavel_core APPEND PROPERTY COMPILE_DEFINITIONS
                 $<TARGET_PROPERTY:${late},INTERFACE_COMPILE_DEFINITIONS>)
  endforeach()
endfunction()

# sonavel_reuse_pch(<target>): the target compiles with the core's precompiled header.
function(sonavel_reuse_pch target)
  target_precompile_headers(${target} REUSE_FROM sonavel_core)
endfunction()

# sonavel_shared_library(<target> [SOURCES <extra files...>] LIBS <libs...>)
# A shared library of every .cpp and .h in the calling folder (plus SOURCES), linked with
# --no-undefined so that everything it calls is in the libraries it names.
function(sonavel_shared_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} SHARED ${sources} ${ARG_SOURCES})
  # No <target>_EXPORTS macro: the precompiled header is shared with targets that lack it.
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  target_link_options(${target} PRIVATE ${SONAVEL_NO_UNDEFINED})
  sonavel_reuse_pch(${target})
endfunction()

# sonavel_static_library(<target> LIBS <libs...>)
# A static library of every .cpp and .h in the calling folder, built position-independent like
# the shared libraries (it shares their precompiled header). Headers are found from the source root.
function(sonavel_static_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  sonavel_reuse_pch(${target})
endfunction()

# sonavel_module(<target> SOURCES <files...> LIBS <libs...> FOR <library>)
# A part of the program loaded at its first use (platform/late, late::BesideCore): a shared
# library built into the core library's folder, linked with --no-undefined against LIBS only, and
# built whenever FOR (the library whose code loads it) is. It shares the core's precompiled header
# when it links the core.
function(sonavel_module target)
  cmake_parse_arguments(ARG "" "FOR" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/app)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  target_link_options(${target} PRIVATE ${SONAVEL_NO_UNDEFINED})
  if(sonavel_core IN_LIST ARG_LIBS)
    sonavel_reuse_pch(${target})
  endif()
  add_dependencies(${ARG_FOR} ${target})
endfunction()
