# The user guide: resources/User_guide.html rendered to doc/User_guide.pdf with Qt's PDF writer by a
# small build tool (offscreen, no display needed), and the page itself with its picture, which the
# Help menu opens in the browser.
add_executable(render_user_guide buildtools/RenderUserGuide.cpp)
target_link_libraries(render_user_guide PRIVATE Qt6::Gui)

set(USER_GUIDE_SOURCE ${CMAKE_SOURCE_DIR}/resources/User_guide.html)
set(USER_GUIDE_OUTPUTS
  ${CORVIDANE_PROGRAM_DIR}/doc/User_guide.pdf
  ${CORVIDANE_PROGRAM_DIR}/doc/User_guide.html
  ${CORVIDANE_PROGRAM_DIR}/doc/corvidane.png)
add_custom_command(OUTPUT ${USER_GUIDE_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVIDANE_PROGRAM_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    $<TARGET_FILE:render_user_guide> ${USER_GUIDE_SOURCE} ${CORVIDANE_PROGRAM_DIR}/doc/User_guide.pdf
  COMMAND ${CMAKE_COMMAND} -E copy ${USER_GUIDE_SOURCE} ${CORVIDANE_PROGRAM_DIR}/doc/User_guide.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/corvidane.png ${CORVIDANE_PROGRAM_DIR}/doc/corvidane.png
  DEPENDS render_user_guide ${USER_GUIDE_SOURCE} ${CMAKE_SOURCE_DIR}/resources/corvidane.png
  COMMENT "Rendering the user guide"
  VERBATIM)
add_custom_target(user_guide ALL DEPENDS ${USER_GUIDE_OUTPUTS})
add_dependencies(program_folder user_guide)
