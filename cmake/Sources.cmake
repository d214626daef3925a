# corvidane_glob(OUT dir...): the .h and .cpp files under the given folders.
function(corvidane_glob out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Feature files named *Window(s), *Dialog or *Widget are Qt code; everything else must build without Qt.
function(corvidane_split_qt all plain qt)
  set(p ${${all}})
  set(q ${${all}})
  list(FILTER p EXCLUDE REGEX "(Window|Windows|Dialog|Widget)\\.(h|cpp)$")
  list(FILTER q INCLUDE REGEX "(Window|Windows|Dialog|Widget)\\.(h|cpp)$")
  set(${plain} ${p} PARENT_SCOPE)
  set(${qt} ${q} PARENT_SCOPE)
endfunction()
