# Assembles the program folder: the executable, tools/ (links to the installed external programs),
# data/, doc/, Updates.txt and the logo.
find_program(MUSCLE3_PROGRAM muscle3 PATHS /usr/bin)
find_program(MAFFT_PROGRAM mafft PATHS /usr/bin)
find_program(PRANK_PROGRAM prank PATHS /usr/bin)
find_program(CODEML_PROGRAM codeml PATHS /usr/lib/paml/bin NO_DEFAULT_PATH)
find_program(PRIMER3_PROGRAM primer3_core PATHS /usr/bin)

# name in the program folder -> installed program (Debian's paths when not found at configure time)
set(CORVIDANE_TOOL_LINKS
  "tools/muscle|${MUSCLE3_PROGRAM}|/usr/bin/muscle3"
  "tools/mafft/mafft|${MAFFT_PROGRAM}|/usr/bin/mafft"
  "tools/prank/prank|${PRANK_PROGRAM}|/usr/bin/prank"
  "tools/paml/bin/codeml|${CODEML_PROGRAM}|/usr/lib/paml/bin/codeml"
  "tools/primer3/bin/primer3_core|${PRIMER3_PROGRAM}|/usr/bin/primer3_core")

set(link_commands)
foreach(entry ${CORVIDANE_TOOL_LINKS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 found)
  list(GET parts 2 fallback)
  if(NOT found OR found MATCHES "NOTFOUND$")
    set(found ${fallback})
  endif()
  get_filename_component(dir ${CORVIDANE_PROGRAM_DIR}/${name} DIRECTORY)
  list(APPEND link_commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${found} ${CORVIDANE_PROGRAM_DIR}/${name})
endforeach()

# The tool links, demo data and update history, which the guide's pictures need too.
add_custom_target(program_files
  ${link_commands}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVIDANE_PROGRAM_DIR}/data ${CORVIDANE_PROGRAM_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/resources/corvidane.png
    ${CORVIDANE_PROGRAM_DIR}/corvidane.png
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources/data ${CORVIDANE_PROGRAM_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/resources/Updates.txt
    ${CORVIDANE_PROGRAM_DIR}/Updates.txt
  COMMENT "Assembling the program folder"
  VERBATIM)
include(${CMAKE_CURRENT_LIST_DIR}/UserGuide.cmake)
add_custom_target(program_folder ALL)
add_dependencies(program_folder program_files user_guide)
add_dependencies(corvidane program_folder)
