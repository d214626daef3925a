# A core file reaches other concerns only through its include root: an include that climbs out of
# its folder ("../") would pass by the direction the build enforces.
file(GLOB_RECURSE sources ${SOURCE_DIR}/model/*.h ${SOURCE_DIR}/model/*.cpp)
set(found "")
foreach(source ${sources})
  file(STRINGS ${source} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  if(climbing)
    string(APPEND found "${source}: ${climbing}\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "Relative includes in the core:\n${found}")
endif()
message(STATUS "no relative includes in ${SOURCE_DIR}/model")
