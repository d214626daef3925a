# The user guide: resources/User_guide.html with pictures of the program's own windows, rendered to
# doc/User_guide.pdf and doc/User_guide.html (the Help menu's web page) by two small build tools that
# run offscreen, without a display.
#  - render_window_pictures opens every registered window and does the guide's walk-through on the
#    demo genes with the real external programs, saving each window to doc/pictures/ (so the pictures
#    never fall behind the windows: any change of the window code takes them again);
#  - render_user_guide adds the table of contents and lays the page out on A4 with page numbers.
# Either fails the build when the guide and the program disagree (a window that does not open, a
# walk-through step that does not give its files, a picture the page names that was not taken).
# In a sanitizer build they run with the sanitizers but without the leak report at exit: they are
# build tools, and the tests are where leaks count.
file(GLOB PICTURE_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/buildtools/pictures/*.cpp
  ${CMAKE_SOURCE_DIR}/buildtools/pictures/*.h)
# Message boxes are answered by the tests' recording dialog service.
add_executable(render_window_pictures ${PICTURE_TOOL_SOURCES} tests/support/RecordingDialogs.cpp)
target_include_directories(render_window_pictures PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(render_window_pictures PRIVATE corvidane_gui)

add_executable(render_user_guide buildtools/RenderUserGuide.cpp)
target_link_libraries(render_user_guide PRIVATE Qt6::Gui)

file(GLOB_RECURSE GUIDE_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/data/*)
set(USER_GUIDE_SOURCE ${CMAKE_SOURCE_DIR}/resources/User_guide.html)
set(GUIDE_DIR ${CORVIDANE_PROGRAM_DIR}/doc)
set(PICTURE_LIST ${GUIDE_DIR}/pictures/pictures.txt)
add_custom_command(OUTPUT ${PICTURE_LIST}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:render_window_pictures> ${GUIDE_DIR}/pictures ${CMAKE_SOURCE_DIR}/resources
    ${CORVIDANE_PROGRAM_DIR}/tools ${CMAKE_BINARY_DIR}/guide
  DEPENDS render_window_pictures program_files ${GUIDE_DATA} ${CMAKE_SOURCE_DIR}/resources/Updates.txt
  COMMENT "Taking the user guide's pictures"
  VERBATIM)

set(USER_GUIDE_OUTPUTS ${GUIDE_DIR}/User_guide.pdf ${GUIDE_DIR}/User_guide.html ${GUIDE_DIR}/corvidane.png)
add_custom_command(OUTPUT ${USER_GUIDE_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GUIDE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/corvidane.png ${GUIDE_DIR}/corvidane.png
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:render_user_guide> ${USER_GUIDE_SOURCE} ${GUIDE_DIR}
  DEPENDS render_user_guide ${USER_GUIDE_SOURCE} ${CMAKE_SOURCE_DIR}/resources/corvidane.png ${PICTURE_LIST}
  COMMENT "Rendering the user guide"
  VERBATIM)
add_custom_target(user_guide ALL DEPENDS ${USER_GUIDE_OUTPUTS})
