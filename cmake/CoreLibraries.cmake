# The Qt-free core: one library per concern folder of model/. A concern sees its own headers and
# those of the concerns it depends on, nothing else: its include root holds a link to its own folder
# only, so an include against the stated direction does not build (as Qt does not build in the core).
function(corvidane_core_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "DEPENDS;LINK")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/model/${name}/*.cpp
    ${CMAKE_SOURCE_DIR}/model/${name}/*.h)
  set(root ${CMAKE_BINARY_DIR}/core_include/${name})
  file(MAKE_DIRECTORY ${root}/model)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/model/${name} ${root}/model/${name} SYMBOLIC)
  add_library(corvidane_${name} STATIC ${sources})
  target_include_directories(corvidane_${name} PUBLIC ${root})
  list(TRANSFORM ARG_DEPENDS PREPEND corvidane_)
  target_link_libraries(corvidane_${name} PUBLIC ${ARG_DEPENDS} ${ARG_LINK})
endfunction()

corvidane_core_library(basics LINK Threads::Threads)
corvidane_core_library(files DEPENDS basics)
corvidane_core_library(sequences DEPENDS files basics LINK Boost::regex)
corvidane_core_library(desktop DEPENDS files basics)
corvidane_core_library(runs DEPENDS sequences desktop files basics)
corvidane_core_library(network DEPENDS runs desktop files basics LINK Boost::regex CURL::libcurl)
corvidane_core_library(editortext DEPENDS runs sequences files basics)

# The whole core, for the layers above it.
add_library(corvidane_model INTERFACE)
target_link_libraries(corvidane_model INTERFACE corvidane_basics corvidane_files corvidane_sequences
  corvidane_desktop corvidane_runs corvidane_network corvidane_editortext)
