# Resources compiled into LumivoCore.
include(${CMAKE_CURRENT_LIST_DIR}/lang/texts.cmake)

# Style sheets, images, the "SE_FONT_E" and "Lumivo Mono" fonts and the program icon.
file(GLOB_RECURSE lumivo_look_files CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/stylesheet/*.qss ${CMAKE_CURRENT_LIST_DIR}/images/*.svg
     ${CMAKE_CURRENT_LIST_DIR}/images/*.png ${CMAKE_CURRENT_LIST_DIR}/font/*.ttf
     ${CMAKE_CURRENT_LIST_DIR}/icons/*.svg)
qt_add_resources(LumivoCore lumivo_look
  PREFIX /
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${lumivo_look_files}
  OPTIONS ${LUMIVO_RCC_OPTIONS})
include(${CMAKE_CURRENT_LIST_DIR}/lab.cmake)

